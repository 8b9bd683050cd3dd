// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration center: what "&OK" stores and in which order, what
// "&Cancel" keeps, the greyed placeholder, the editor following the new look,
// and the toolbar's colour box.
#include "gui/config/configuration_center.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "gui/app/main_window.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/editor_window.h"
#include "gui/settings/settings.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"
#include "gui/support/windows.h"
#include "gui/widgets/colour_box.h"
#include "support/file_size_limit.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// Finds the open configuration center among the top-level windows by its object name.
ConfigurationCenter* center() {
    return topLevel<ConfigurationCenter>("FormConfigurationCenter");
}

// Looks up a child of the currently open center by object name; the center must be open when this
// is called.
template <typename T>
T* control(const char* name) {
    return center()->findChild<T*>(name);
}

void press(const char* button) {
    control<QPushButton>(button)->click();
}

void chooseColour(const char* box, const QColor& colour) {
    selectColour(control<QComboBox>(box), colour);
}

// Section headers and key names of the settings file, in file order.
QStringList namesInOrder(const QString& path) {
    QStringList names;
    for (const QByteArray& line : fileBytes(path).split('\n')) {
        if (line.startsWith('['))
            names << QString::fromUtf8(line.trimmed());
        else if (line.contains('='))
            names << QString::fromUtf8(line.left(line.indexOf('=')));
    }
    return names;
}

QString settingsPath() {
    return QString::fromStdString(settingsFilePath().string());
}

}  // namespace

class ConfigurationCenterTest : public QObject {
    Q_OBJECT
private slots:
    // The center is modal: the main window must be disabled while it is open and enabled again
    // after OK.
    void okWritesEveryKeyInOrder() {
        AppFixture app;
        app.trigger(Commands::ConfigurationCenter);
        QVERIFY(center()->isVisible());
        QVERIFY(!app.main->isEnabled());

        control<QLineEdit>("GP2Path")->setText("/games/gp2/GP2.EXE");
        control<QLineEdit>("GraphicsPath")->setText("gimp");
        control<QLineEdit>("GP2EditPath")->setText("/games/gp2edit/GP2Edit.exe");
        control<QLineEdit>("EditName")->setText("Ann Driver");
        control<QLineEdit>("EditEmail")->setText("ann@example.org");
        control<QPlainTextEdit>("MemoComment")->setPlainText("first line\nsecond line");
        // Each click flips the box from its default. Given the defaults shown in
        // aCheckBoxChangesOnlyItsFlag, these four clicks store Mask 1 and Prompt, Userinfo and
        // Comment 0.
        control<QCheckBox>("CheckBoxMask")->click();
        control<QCheckBox>("CheckBoxPrompt")->click();
        control<QCheckBox>("CheckBoxUserinfo")->click();
        control<QCheckBox>("CheckBoxComment")->click();
        chooseColour("SelectedColour", Qt::blue);
        chooseColour("UnselectedColour", QColor(0, 128, 0));
        control<QRadioButton>("OutlineDotted")->click();
        control<QRadioButton>("BackgroundTransparent")->click();
        // The grid size starts at its default of 4 before it is changed to 8.
        QCOMPARE(control<QSpinBox>("SpinEditGridSize")->value(), 4);
        control<QSpinBox>("SpinEditGridSize")->setValue(8);
        press("ButtonOK");

        QVERIFY(!center()->isVisible());
        QVERIFY(app.main->isEnabled());
        // A successful OK shows no message at all.
        QCOMPARE(app.prompts.shown, QStringList());
        // Every key is new, so the file shows the order in which they were written.
        QCOMPARE(
            namesInOrder(settingsPath()),
            (QStringList{"[Config]", "OK",     "[Paths]",  "Application", "GP2",     "Graphics",
                         "GP2Edit",  "[User]", "Name",     "Email",       "Comment", "[Options]",
                         "Mask",     "Prompt", "Userinfo", "Comment",     "Color",   "BackColor",
                         "GridSize", "[Mask]", "Outline",  "Background"}));
        // Reads the file back through the settings object, so the values are checked as stored and
        // not as shown in the dialog.
        IniFile ini = app.settings();
        QCOMPARE(ini.readString("Paths", "GP2", "?"), std::string("/games/gp2/GP2.EXE"));
        QCOMPARE(ini.readString("Paths", "Graphics", "?"), std::string("gimp"));
        QCOMPARE(ini.readString("Paths", "GP2Edit", "?"),
                 std::string("/games/gp2edit/GP2Edit.exe"));
        QCOMPARE(ini.readString("User", "Name", "?"), std::string("Ann Driver"));
        QCOMPARE(ini.readString("User", "Email", "?"), std::string("ann@example.org"));
        QCOMPARE(ini.readString("User", "Comment", "?"), std::string("first line\nsecond line"));
        QCOMPARE(ini.readString("Options", "Mask", "?"), std::string("1"));
        QCOMPARE(ini.readString("Options", "Prompt", "?"), std::string("0"));
        QCOMPARE(ini.readString("Options", "Userinfo", "?"), std::string("0"));
        QCOMPARE(ini.readString("Options", "Comment", "?"), std::string("0"));
        // Colours as 0x00BBGGRR: blue 0xFF0000, green 0x008000.
        QCOMPARE(ini.readString("Options", "Color", "?"), std::string("16711680"));
        QCOMPARE(ini.readString("Options", "BackColor", "?"), std::string("32768"));
        QCOMPARE(ini.readString("Mask", "Outline", "?"), std::string("0"));
        QCOMPARE(ini.readString("Mask", "Background", "?"), std::string("0"));
        QCOMPARE(ini.readString("Options", "GridSize", "?"), std::string("8"));
        // The toolbar's box shows the selected colour.
        QCOMPARE(currentColour(app.main->colourBox()), QColor(Qt::blue));
    }

    // Cancel writes nothing: the settings file must be byte-for-byte the same as before the dialog
    // was opened.
    void cancelWritesNothingAndKeepsTheChanges() {
        AppFixture app;
        app.trigger(Commands::ConfigurationCenter);
        const QByteArray before = fileBytes(settingsPath());
        chooseColour("SelectedColour", Qt::yellow);
        control<QCheckBox>("CheckBoxComment")->click();
        control<QLineEdit>("EditName")->setText("Someone");
        press("ButtonCancel");
        QVERIFY(!center()->isVisible());
        QVERIFY(app.main->isEnabled());
        QCOMPARE(fileBytes(settingsPath()), before);

        // Reopening shows the cancelled edits still in place, including the center's Comment
        // member, which follows the unchecked box.
        app.trigger(Commands::ConfigurationCenter);
        QCOMPARE(currentColour(control<QComboBox>("SelectedColour")), QColor(Qt::yellow));
        QVERIFY(!control<QCheckBox>("CheckBoxComment")->isChecked());
        QVERIFY(!center()->Comment);
        QCOMPARE(control<QLineEdit>("EditName")->text(), QString("Someone"));
        // Esc leaves the same way.
        QTest::keyClick(center(), Qt::Key_Escape);
        QVERIFY(!center()->isVisible());
        QVERIFY(app.main->isEnabled());
        QCOMPARE(fileBytes(settingsPath()), before);
    }

    // Each box changes its own flag only; the others keep their defaults,
    // and a missing Mask/Background is offered (and stored) as what the
    // editor draws: "Transparent ", so OK leaves the outlines as they are.
    void aCheckBoxChangesOnlyItsFlag() {
        // Defaults on first open: a transparent background and solid outlines are preselected.
        AppFixture app;
        app.trigger(Commands::ConfigurationCenter);
        QVERIFY(control<QRadioButton>("BackgroundTransparent")->isChecked());
        QVERIFY(control<QRadioButton>("OutlineSolid")->isChecked());
        control<QCheckBox>("CheckBoxComment")->click();
        press("ButtonOK");
        IniFile ini = app.settings();
        QCOMPARE(ini.readString("Options", "Mask", "?"), std::string("0"));
        QCOMPARE(ini.readString("Options", "Prompt", "?"), std::string("1"));
        QCOMPARE(ini.readString("Options", "Userinfo", "?"), std::string("1"));
        QCOMPARE(ini.readString("Options", "Comment", "?"), std::string("0"));
        QCOMPARE(ini.readString("Options", "Color", "?"), std::string("255"));
        // The default solid outline is stored as 1 and the transparent background as 0, and
        // Settings::maskBackground reads that same 0.
        QCOMPARE(ini.readString("Mask", "Outline", "?"), std::string("1"));
        QCOMPARE(ini.readString("Mask", "Background", "?"), std::string("0"));
        QCOMPARE(Settings::maskBackground(), 0LL);
    }

    // The grid drags snap to: 4 picture pixels and snapping off unless the
    // file holds a value they can take; anything else reads as the default.
    void theGridSettingsFallBackOnBadValues_data() {
        // Raw strings for the two keys, and the values the getters must return for them.
        QTest::addColumn<QString>("snapToGrid");
        QTest::addColumn<QString>("gridSize");
        QTest::addColumn<bool>("snaps");
        QTest::addColumn<int>("size");
        // A null QString marks the row where neither key is written at all.
        QTest::newRow("missing") << QString() << QString() << false << 4;
        QTest::newRow("stored") << "1"
                                << "16" << true << 16;
        QTest::newRow("off, smallest") << "0"
                                       << "2" << false << 2;
        QTest::newRow("largest") << "1"
                                 << "64" << true << 64;
        QTest::newRow("neither 0 nor 1") << "2"
                                         << "1" << false << 4;
        QTest::newRow("too large") << "-1"
                                   << "65" << false << 4;
        QTest::newRow("not numbers") << "yes"
                                     << "four" << false << 4;
        // With SnapToGrid 1 snapping stays on, but a grid size of 0 falls back to 4. The rows show
        // 2 to 64 as the sizes that are kept.
        QTest::newRow("zero grid") << "1"
                                   << "0" << true << 4;
    }
    void theGridSettingsFallBackOnBadValues() {
        QFETCH(QString, snapToGrid);
        QFETCH(QString, gridSize);
        AppFixture app;
        // Both keys are written together for every row except the one with missing keys.
        if (!snapToGrid.isNull()) {
            app.settings().writeString("Options", "SnapToGrid", snapToGrid.toStdString());
            app.settings().writeString("Options", "GridSize", gridSize.toStdString());
        }
        // QTEST compares each getter against the named data column.
        QTEST(Settings::snapToGrid(), "snaps");
        QTEST(Settings::gridSize(), "size");
    }

    // The three path boxes are empty and show only the placeholder, and OK must store empty
    // strings, not the placeholder text.
    void thePlaceholderIsNeverStored() {
        AppFixture app;
        app.trigger(Commands::ConfigurationCenter);
        for (const char* name : {"GP2Path", "GraphicsPath", "GP2EditPath"}) {
            QCOMPARE(control<QLineEdit>(name)->text(), QString());
            QCOMPARE(control<QLineEdit>(name)->placeholderText(),
                     QString("No entry, please configure"));
        }
        press("ButtonOK");
        IniFile ini = app.settings();
        for (const char* key : {"GP2", "Graphics", "GP2Edit"})
            QCOMPARE(ini.readString("Paths", key, "?"), std::string());
    }

    // On a first start the center is filled before the first-run dialog
    // stores the game's path.
    void aGamePathStoredLaterIsShownAndKept() {
        AppFixture app(false);
        // The path is set through Settings after the fixture starts but before the center opens;
        // the center must show it, and OK must keep it.
        Settings::setGameExe("/games/gp2/GP2.EXE");
        app.trigger(Commands::ConfigurationCenter);
        QCOMPARE(control<QLineEdit>("GP2Path")->text(), QString("/games/gp2/GP2.EXE"));
        press("ButtonOK");
        QCOMPARE(Settings::gameExe(), QString("/games/gp2/GP2.EXE"));
    }

    void browsingFillsTheBox() {
        AppFixture app;
        app.trigger(Commands::ConfigurationCenter);
        // The dialog answer is queued before the click; the prompts helper records the dialog's
        // title and filter for the checks that follow.
        app.prompts.answerFileDialog("/games/gp2/GP2.EXE");
        control<QToolButton>("GP2PathBrowse")->click();
        QCOMPARE(control<QLineEdit>("GP2Path")->text(), QString("/games/gp2/GP2.EXE"));
        QCOMPARE(app.prompts.lastDialogTitle, QString("Browse to GP2.EXE"));
        QCOMPARE(app.prompts.lastDialogFilter, QString("GP2.EXE|GP2.EXE"));
        app.prompts.answerFileDialog("");  // cancelled: the box keeps its text
        control<QToolButton>("GP2PathBrowse")->click();
        QCOMPARE(control<QLineEdit>("GP2Path")->text(), QString("/games/gp2/GP2.EXE"));
        QVERIFY(app.prompts.unexpected.isEmpty());
    }

    // With a picture open, "&OK" makes the editor take the new look at once.
    void okRedrawsTheOpenEditor() {
        AppFixture app;
        // Opening a picture creates the editor whose shapes must follow the new look.
        app.openPatternPicture("cockpit.pcx");
        EditorWindow* editor = app.main->editorWindow();
        QVERIFY(editor);
        CockpitShape* shape = editor->shape("gear1");
        // With the default transparent background, the shape has no brush before the change.
        QCOMPARE(shape->brushStyle(), Qt::NoBrush);

        app.trigger(Commands::ConfigurationCenter);
        chooseColour("UnselectedColour", Qt::blue);
        control<QRadioButton>("OutlineDotted")->click();
        control<QRadioButton>("BackgroundSolid")->click();
        press("ButtonOK");
        // The unselected colour drives the outline pen and, once the background is solid, the
        // brush colour as well.
        QCOMPARE(shape->penColor(), QColor(Qt::blue));
        QCOMPARE(shape->penStyle(), Qt::DotLine);
        QCOMPARE(shape->brushStyle(), Qt::SolidPattern);
        QCOMPARE(shape->brushColor(), QColor(Qt::blue));
    }

    // The Launch page: the DOSBox a launch would use, the CD folder and image
    // from their dialogs, the speed; only what changed is written.
    void theLaunchPageStoresTheCdAndTheSpeed() {
        AppFixture app;
        // PATH is pointed at an empty folder, so no emulator program is found; a script named
        // dosbox-x is then written there, and the label must show its full path.
        const QByteArray oldPath = qgetenv("PATH");
        const QString bin = app.path("bin");
        qputenv("PATH", bin.toLocal8Bit());
        app.trigger(Commands::ConfigurationCenter);
        QCOMPARE(control<QLabel>("LabelDosBox")->text(),
                 QString("DOSBox: none found; install it with apt install dosbox"));
        press("ButtonCancel");
        writeFile(bin + "/dosbox-x", "#!/bin/sh\n", true);
        app.trigger(Commands::ConfigurationCenter);
        QCOMPARE(control<QLabel>("LabelDosBox")->text(), "DOSBox: " + bin + "/dosbox-x");
        // PATH is restored before the rest of the test.
        qputenv("PATH", oldPath);

        QCOMPARE(control<QComboBox>("ComboCycles")->currentText(), QString("DOSBox decides"));
        app.prompts.answerFileDialog("/media/GP2 CD");
        control<QToolButton>("CDPathBrowse")->click();
        // Choosing a folder is logged as a prompt line that includes the dialog's title.
        QCOMPARE(app.prompts.shown.last(), QString("folder: Browse to the game's CD"));
        app.prompts.answerFileDialog("/images/gp2.cue");
        control<QToolButton>("CDImagePathBrowse")->click();
        QCOMPARE(app.prompts.lastDialogFilter,
                 QString("CD images (*.iso *.cue)|*.iso;*.cue|All files (*)|*"));
        control<QComboBox>("ComboCycles")->setCurrentText("max");
        press("ButtonOK");
        IniFile ini = app.settings();
        QCOMPARE(ini.readString("Paths", "CD", "?"), std::string("/media/GP2 CD"));
        QCOMPARE(ini.readString("Launch", "CDImage", "?"), std::string("/images/gp2.cue"));
        QCOMPARE(ini.readString("Launch", "Cycles", "?"), std::string("max"));

        // A number, then back to "DOSBox decides", which stores nothing.
        app.trigger(Commands::ConfigurationCenter);
        // A typed number is kept as the cycles value as it was entered.
        control<QComboBox>("ComboCycles")->setEditText("45000");
        press("ButtonOK");
        QCOMPARE(app.settings().readString("Launch", "Cycles", "?"), std::string("45000"));
        app.trigger(Commands::ConfigurationCenter);
        // Index 0 is the "decides" choice; after OK the key reads back empty, not as the default
        // "?".
        control<QComboBox>("ComboCycles")->setCurrentIndex(0);
        press("ButtonOK");
        QCOMPARE(app.settings().readString("Launch", "Cycles", "?"), std::string());
        QVERIFY(app.prompts.unexpected.isEmpty());
    }

    // A speed DOSBox does not take keeps the dialog open on the Launch page.
    void aSpeedDosBoxDoesNotTakeIsRefused() {
        // The speed is validated before anything is written: the name edit is not saved either,
        // the error lists the accepted forms, and the dialog switches to the Launch page.
        AppFixture app;
        app.trigger(Commands::ConfigurationCenter);
        const QByteArray before = fileBytes(settingsPath());
        control<QLineEdit>("EditName")->setText("Someone");
        control<QComboBox>("ComboCycles")->setEditText("fast");
        press("ButtonOK");
        QCOMPARE(
            app.prompts.shown,
            QStringList{"error: The CPU speed \"fast\" is not one DOSBox takes: choose "
                        "\"DOSBox decides\", \"max\", \"auto\" or a number of cycles from 1 to "
                        "2000000."});
        QVERIFY(center()->isVisible());
        QCOMPARE(control<QTabWidget>("PageControl1")->currentWidget()->objectName(),
                 QString("LaunchPage"));
        QCOMPARE(fileBytes(settingsPath()), before);
        press("ButtonCancel");
    }

    // A refused write stops the command in the default error box; the dialog
    // stays open and the main window disabled until the user leaves.
    void aRefusedWriteLeavesTheDialogOpen() {
        AppFixture app;
        app.trigger(Commands::ConfigurationCenter);
        // A folder created at the settings path makes the write fail.
        QFile::remove(settingsPath());
        QVERIFY(QDir().mkpath(settingsPath()));  // a folder where the file should be
        press("ButtonOK");
        QCOMPARE(app.prompts.shown,
                 QStringList{"default error: Unable to write to ZLT.INI. No setting was changed."});
        // After the failed write, the dialog stays open and the main window stays disabled until
        // Cancel.
        QVERIFY(center()->isVisible());
        QVERIFY(!app.main->isEnabled());
        press("ButtonCancel");
        QVERIFY(app.main->isEnabled());
    }

    // OK writes every setting in one write: when the disk fills part-way,
    // ZLT.INI keeps every byte it had (it once kept the first new settings
    // beside the old ones) and the player is told.
    void aFailedWriteLeavesTheOldFileWhole() {
        AppFixture app;
        app.trigger(Commands::ConfigurationCenter);
        const QByteArray before = fileBytes(settingsPath());
        // The game path comes first and fits; the comment does not.
        control<QLineEdit>("GP2Path")->setText("C:\\G\\GP2.EXE");
        control<QLineEdit>("EditName")->setText("Someone");
        control<QPlainTextEdit>("MemoComment")->setPlainText(QString(400, 'x'));
        {
            // The process may grow files to only 40 bytes more than the old file: enough for the
            // new game path, but not for the 400-character comment. The limit object lives only
            // inside the braces, so the second OK runs without it.
            const FileSizeLimit full(static_cast<rlim_t>(before.size()) + 40);
            press("ButtonOK");
        }
        QCOMPARE(app.prompts.shown,
                 QStringList{"default error: Unable to write to ZLT.INI. No setting was changed."});
        // The failed OK leaves the old file exactly as it was, not partly rewritten.
        QCOMPARE(fileBytes(settingsPath()), before);
        QVERIFY(center()->isVisible());
        QCOMPARE(control<QLineEdit>("EditName")->text(), QString("Someone"));

        // With room, one OK writes them all, and an OK that changes nothing
        // leaves the file untouched.
        press("ButtonOK");
        QVERIFY(!center()->isVisible());
        QCOMPARE(Settings::gameExe(), QString("C:\\G\\GP2.EXE"));
        QCOMPARE(Settings::userComment(), QString(400, 'x'));
        const QByteArray written = fileBytes(settingsPath());
        // The modification time is kept so that an OK which changes nothing can be shown to skip
        // the write altogether.
        const QDateTime modified = QFileInfo(settingsPath()).lastModified();
        app.trigger(Commands::ConfigurationCenter);
        // The 20 ms wait gives any rewrite a later timestamp, so an unneeded write would show up
        // in the time check.
        QTest::qWait(20);
        press("ButtonOK");
        QCOMPARE(fileBytes(settingsPath()), written);
        QCOMPARE(QFileInfo(settingsPath()).lastModified(), modified);
    }
};

PITWRIGHT_GUI_TEST(ConfigurationCenterTest)
#include "configuration_center_test.moc"
