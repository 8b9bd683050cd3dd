// SPDX-License-Identifier: GPL-3.0-or-later
// Roads a player took that once went wrong: a layout file that cannot hold a
// value, readouts that kept another display's values, dialogs out of reach,
// Enter in the first-run dialog, the File menu's mnemonics.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/pcx_writer.h"
#include "gui/app/first_run_dialog.h"
#include "gui/editor/navigator_window.h"
#include "gui/layoutfile/save_layout_dialog.h"
#include "gui/support/app_fixture.h"
#include "gui/support/windows.h"
#include "support/pcx_fixtures.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

void openPicture(AppFixture& app, const QString& name) {
    const QString path = app.path(name);
    writePcxFile(path.toStdString(), pcxPatternPicture(8, 1, 640, 480), TargetOwner::GameOperation);
    app.main->session().setPendingFileName(path);
    app.trigger(Commands::OpenPicture);
}

CockpitLayout someLayout() {
    CockpitLayout layout;
    for (int index = 0; index < LayoutValueCount; ++index) layout[index] = 100 + index;
    layout[0] = 300;
    return layout;
}

}  // namespace

class PlayerRoadsTest : public QObject {
    Q_OBJECT
private slots:
    // A display put beyond the picture's left edge (no road of the editor
    // does, a loader can): the file cannot hold the value. The message names
    // the display and the value, and the dialog stays open with what was typed.
    void saveNamesTheValueAndKeepsTheDialog() {
        AppFixture app;
        openPicture(app, "c.pcx");
        app.showLayout(someLayout(), 230);
        app.setLayoutValue(1, -62);
        app.trigger(Commands::SaveLayoutFile);
        auto* save = topLevel<SaveLayoutDialog>("FormSaveToZLT");
        QVERIFY(save && save->isVisible());
        save->EditName->setText("Jo");
        save->EditEmail->setText("jo@example.org");
        app.prompts.clear();
        save->ButtonOK->click();
        QCOMPARE(app.prompts.shown,
                 QStringList{"error: Unable to write offsets to file\r\n\r\nGear Gauge X -62 lies "
                             "outside what the game can store (0 to 65535)."});
        QVERIFY(save->isVisible());
        QCOMPARE(save->EditName->text(), QString("Jo"));
        QCOMPARE(save->EditEmail->text(), QString("jo@example.org"));
    }

    // The status bar, the navigator's boxes and the Displays On/Off line show
    // the selected display or nothing: never one of a closed picture.
    void readoutsShowTheSelectionOrNothing() {
        AppFixture app;
        openPicture(app, "a.pcx");
        app.showLayout(someLayout(), 230);
        app.trigger(Commands::ShowNavigator);
        auto* navigator = topLevel<NavigatorWindow>("FormNavigator");
        QVERIFY(navigator);
        auto box = [&](const char* name) { return navigator->findChild<QLineEdit*>(name)->text(); };
        app.main->document().select(instrumentByShapeName("rev1led"));
        QCOMPARE(app.main->statusText(1), QString("1st Rev LED"));
        QCOMPARE(box("Edit1"), QString::number(someLayout()[3]));

        openPicture(app, "b.pcx");
        for (int panel : {1, 3, 5}) QCOMPARE(app.main->statusText(panel), QString());
        QCOMPARE(box("Edit1"), QString());
        QCOMPARE(box("Edit2"), QString());

        app.showLayout(someLayout(), 230);
        app.main->document().select(instrumentByShapeName("rev1led"));
        app.trigger(Commands::ClosePicture);
        QCOMPARE(app.main->document().selected(), nullptr);
        for (int panel : {1, 3, 5}) QCOMPARE(app.main->statusText(panel), QString());
        QCOMPARE(box("Edit1"), QString());
        // Without a picture nothing can be selected, whoever asks.
        app.main->document().select(instrumentByShapeName("gear1"));
        QCOMPARE(app.main->document().selected(), nullptr);
        QCOMPARE(app.main->statusText(1), QString());
    }

    // A dialog minimised and asked for again while the frame is disabled
    // comes back in front; nothing else could reach it.
    void aMinimisedDialogComesBack() {
        AppFixture app;
        app.main->show();
        app.trigger(Commands::ConfigurationCenter);
        QWidget* centre = topLevel("FormConfigurationCenter");
        QVERIFY(centre && centre->isVisible());
        centre->showMinimized();
        QVERIFY(centre->isMinimized());
        app.trigger(Commands::ConfigurationCenter);
        QVERIFY(!centre->isMinimized());
        QVERIFY(centre->isVisible());
    }

    // An error no command caught opens over the window in front (an
    // always-on-top dialog), not under it over the main window.
    void theDefaultErrorOpensOverTheWindowInFront() {
        AppFixture app;
        app.main->show();
        app.trigger(Commands::CockpitOptions);
        QWidget* options = topLevel("FormCockpitOptions");
        QVERIFY(options && options->isVisible());
        options->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(options));
        app.main->showDefaultError("Something failed");
        QCOMPARE(app.prompts.lastParent, options);
    }

    // Enter after typing the path presses OK, not Browse.
    void enterInTheFirstRunDialogPressesOk() {
        AppFixture app(false);
        FirstRunDialog* dialog = app.main->firstRunDialog();
        dialog->show();
        auto* path = dialog->findChild<QLineEdit*>("Edit1");
        path->setFocus();
        QTest::keyClicks(path, app.path("nowhere/GP2.EXE"));
        QTest::keyClick(path, Qt::Key_Return);
        QVERIFY(app.prompts.unexpected.isEmpty());  // no file dialog
        QCOMPARE(app.prompts.shown,
                 QStringList{"error: Can not find GP2.EXE in " + app.path("nowhere/")});
    }

    // No two items of the File menu share a mnemonic.
    void fileMenuMnemonicsAreUnique() {
        AppFixture app;
        QStringList letters;
        for (QAction* action : app.main->findChild<QMenu*>("File1")->actions()) {
            const QString text = action->text();
            const qsizetype amp = text.indexOf('&');
            if (action->isSeparator() || amp < 0 || amp + 1 >= text.size()) continue;
            const QString letter = text.mid(amp + 1, 1).toUpper();
            QVERIFY2(!letters.contains(letter), qPrintable(text));
            letters << letter;
        }
        QCOMPARE(app.main->command("ExportPicture1")->text(), QString("E&xport Picture..."));
    }
};

PITWRIGHT_GUI_TEST(PlayerRoadsTest)
#include "player_roads_test.moc"
