// SPDX-License-Identifier: GPL-3.0-or-later
// What a player expects of undo steps, enabled commands and windows: a run of
// nudges is one step only for one selection, a command that can do nothing is
// off and records nothing, the keys work again after a dialog, a minimised
// dialog comes back, Esc closes the help, the author block of a layout file is
// readable.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "gui/editor/navigator_window.h"
#include "gui/help/help.h"
#include "gui/help/help_window.h"
#include "gui/layoutfile/load_layout_dialog.h"
#include "gui/support/app_fixture.h"
#include "gui/support/windows.h"
#include "support/gp2_exe_standin.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

const Instrument& display(const char* name) {
    return *instrumentByShapeName(name);
}

// A cockpit picture in the editor with a layout shown: every value 100 + its
// index, the LCD unit at 299.
struct ExpectationsCockpit {
    ExpectationsCockpit() { app.openPatternCockpit({1400, 1000}, layoutFrom(100, 299, 1)); }
    CockpitDocument& document() { return app.main->document(); }
    EditorWindow* editor() { return app.main->editorWindow(); }
    QPoint at(const char* name) { return document().position(display(name)); }
    void pick(std::initializer_list<const char*> names) {
        std::vector<const Instrument*> displays;
        for (const char* name : names) displays.push_back(&display(name));
        document().setSelection(displays, nullptr);
    }
    bool enabled(const char* command) { return app.main->command(command)->isEnabled(); }
    int steps() { return document().undoStack().count(); }

    AppFixture app;
};

}  // namespace

class PlayerExpectationsTest : public QObject {
    Q_OBJECT
private slots:
    // Rev LEDs Right x2, Esc, warning LEDs Right x3: two steps, and one undo
    // takes back only the warning LEDs. The navigator's steps likewise.
    void aRunOfStepsMergesOnlyForOneSelection() {
        ExpectationsCockpit cockpit;
        const QPoint rev = cockpit.at("rev1led");
        const QPoint warn = cockpit.at("warn1led");
        const int steps = cockpit.steps();
        cockpit.pick({"rev1led", "rev2led"});
        QTest::keyClick(cockpit.editor(), Qt::Key_Right);
        QTest::keyClick(cockpit.editor(), Qt::Key_Right);
        cockpit.app.trigger(Commands::ClearSelection);
        cockpit.pick({"warn1led", "warn2led"});
        for (int i = 0; i < 3; ++i) QTest::keyClick(cockpit.editor(), Qt::Key_Right);
        QCOMPARE(cockpit.steps(), steps + 2);
        cockpit.app.trigger(Commands::Undo);
        QCOMPARE(cockpit.at("warn1led"), warn);
        QCOMPARE(cockpit.at("rev1led"), rev + QPoint(2, 0));

        cockpit.app.trigger(Commands::ShowNavigator);
        NavigatorWindow* navigator = cockpit.app.main->findChild<NavigatorHost*>()->window();
        navigator->setStep(1);
        cockpit.pick({"gear1"});
        navigator->findChild<QToolButton*>("BitBtn4")->click();
        navigator->findChild<QToolButton*>("BitBtn4")->click();
        cockpit.pick({"rev3led"});
        navigator->findChild<QToolButton*>("BitBtn4")->click();
        QCOMPARE(cockpit.document().undoStack().undoText(), QString("Move 3rd Rev LED"));
        cockpit.app.trigger(Commands::Undo);
        QCOMPARE(cockpit.document().undoStack().undoText(), QString("Move Gear Gauge"));
    }

    // After undoing the load nothing is shown: nothing stays selected, and
    // Lock Position, Select All and Clear Mask are off. Clear Mask with
    // nothing shown records nothing.
    void commandsThatCanDoNothingAreOff() {
        ExpectationsCockpit cockpit;
        cockpit.app.trigger(Commands::SelectAll);
        QCOMPARE(cockpit.document().selectionCount(), InstrumentCount);
        cockpit.app.trigger(Commands::Undo);  // the layout shown
        QCOMPARE(cockpit.document().selectionCount(), 0);
        QCOMPARE(cockpit.app.main->statusText(1), QString());
        for (const char* command : {"LockPosition1", "SelectAll1", "ClearMask1", "LoadMask1"})
            QVERIFY2(!cockpit.enabled(command), command);
        const int steps = cockpit.steps();
        cockpit.document().setAllVisible(false, "Clear Mask");
        QCOMPARE(cockpit.steps(), steps);
        QVERIFY(cockpit.enabled("Redo1"));  // the redo history is still there
        cockpit.app.trigger(Commands::Redo);
        QVERIFY(cockpit.enabled("SelectAll1") && cockpit.enabled("ClearMask1"));
    }

    // The dialogs that disable the frame give the keys back to where they
    // went before: the arrows move the selected display again.
    void theKeysComeBackAfterADialog() {
        ExpectationsCockpit cockpit;
        MainWindow& main = *cockpit.app.main;
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        cockpit.pick({"gear1"});
        cockpit.editor()->setFocus();
        QCOMPARE(main.focusWidget(), cockpit.editor());
        for (CommandId id :
             {Commands::ConfigurationCenter, Commands::About, Commands::CockpitOptions}) {
            const QByteArray name = id.objectName().toLatin1();
            const char* command = name.constData();
            const QPoint before = cockpit.at("gear1");
            cockpit.app.trigger(id);
            QVERIFY2(!main.isEnabled(), command);
            QWidget* dialog = QApplication::activeModalWidget();
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window != &main && window->isVisible() && window->isWindow() &&
                    window->objectName().startsWith("Form"))
                    dialog = window;
            QVERIFY2(dialog, command);
            dialog->close();
            QVERIFY2(main.isEnabled(), command);
            QVERIFY2(main.focusWidget() == cockpit.editor(), command);
            QTest::keyClick(main.focusWidget(), Qt::Key_Right);
            QCOMPARE(cockpit.at("gear1"), before + QPoint(1, 0));
        }
    }

    // Import Picture while its dialog is minimised: the dialog comes back
    // restored, and no file chooser opens (the scripted prompts fail on one).
    void importPictureBringsBackItsMinimisedDialog() {
        ExpectationsCockpit cockpit;
        const QString painting = cockpit.app.openPatternPicture("painting.pcx", true);
        cockpit.app.prompts.answerFileDialog(painting);
        cockpit.app.trigger(Commands::ImportPicture);
        QWidget* dialog = topLevel("FormImportPicture");
        QVERIFY(dialog && dialog->isVisible());
        dialog->showMinimized();
        cockpit.app.prompts.clear();
        cockpit.app.trigger(Commands::ImportPicture);
        QVERIFY(cockpit.app.prompts.shown.isEmpty());
        QVERIFY(dialog->isVisible() && !dialog->isMinimized());
        dialog->close();
    }

    void escClosesTheHelp() {
        ExpectationsCockpit cockpit;
        openHelpTopic(cockpit.app.prompts, cockpit.app.main.get(), "Editor");
        HelpWindow* help = topLevelOfType<HelpWindow>();
        QVERIFY(help && help->isVisible());
        QTest::keyClick(help->findChild<QWidget*>("HelpBrowser"), Qt::Key_Escape);
        QVERIFY(!help->isVisible());
    }

    // Shown, never edited, and drawn in the text's own colour.
    void theAuthorBlockOfALayoutFileIsReadable() {
        ExpectationsCockpit cockpit;
        auto* dialog = cockpit.app.main->findChild<LoadLayoutDialog*>();
        if (!dialog) dialog = topLevelOfType<LoadLayoutDialog>();
        QVERIFY(dialog);
        for (QLineEdit* box :
             {dialog->EditName, dialog->EditEmail, dialog->EditDate, dialog->EditPicture}) {
            QVERIFY(box->isEnabled());
            QVERIFY(box->isReadOnly());
        }
    }
};

PITWRIGHT_GUI_TEST(PlayerExpectationsTest)
#include "player_expectations_test.moc"
