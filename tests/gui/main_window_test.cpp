// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <utility>

#include "gui/app/about_box.h"
#include "gui/app/first_run_dialog.h"
#include "gui/app/startup.h"
#include "gui/document/recent_files.h"
#include "gui/document/session.h"
#include "gui/files/native_path.h"
#include "gui/settings/app_folders.h"
#include "gui/support/app_fixture.h"
#include "gui/widgets/colour_box.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// Creates an empty file at the path, or empties one that is there. QFile closes it when it goes
// out of scope, and a failed open is recorded as a test failure.
void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Returns the texts of the "File1" menu items whose object names begin with "RecentFile", in menu
// order. Tests use them to check both how many entries there are and their "&1 " to "&4 "
// prefixes.
QStringList recentCaptions(MainWindow& main) {
    QStringList captions;
    for (QAction* action : main.findChild<QMenu*>("File1")->actions())
        if (action->objectName().startsWith("RecentFile")) captions << action->text();
    return captions;
}

// Counts the separators that follow "DirectPatch1" in the "File1" menu. With no recent files the
// count is 1; with one entry it is 2, so the recent list's own separator shows up as the
// difference. If "DirectPatch1" were not in the menu, indexOf would give -1 and the whole menu
// would be counted.
int separatorsBeforeExit(MainWindow& main) {
    int count = 0;
    const QList<QAction*> actions = main.findChild<QMenu*>("File1")->actions();
    for (int i = actions.indexOf(main.command("DirectPatch1")) + 1; i < actions.size(); ++i)
        if (actions[i]->isSeparator()) ++count;
    return count;
}

}  // namespace

// Each slot builds its own AppFixture. Its ScriptedPrompts record every message as "kind: text" in
// prompts.shown, and the tests compare against those strings.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void frameHasItsNamesAndTexts() {
        AppFixture app;
        MainWindow& main = *app.main;
        // "[*]" is Qt's placeholder for the modified marker: the title shows it only while the
        // window is marked modified.
        QCOMPARE(main.windowTitle(), QString("Pitwright 1.4[*]"));
        QCOMPARE(main.command("FromPCXFile1")->text(), QString("From PC&X File"));
        QCOMPARE(main.command("All1")->shortcut(), QKeySequence("Ctrl+A"));
        QCOMPARE(main.command("BitBtn6")->toolTip(), QString("Set view to 100%"));
        // Every toolbar button can be seen and pressed: inside the bar, none
        // covering another.
        main.resize(1200, 800);
        // The window is given a fixed size before it is shown, so the toolbar is laid out at a
        // known width when button geometries are compared.
        main.show();
        const QList<QToolButton*> buttons = main.toolbar()->findChildren<QToolButton*>();
        QVERIFY(buttons.size() > 10);
        // Hidden buttons are skipped in both loops, so only what can be seen must fit. Each
        // visible button must lie inside the toolbar's rectangle and must not intersect any other
        // visible button.
        for (QToolButton* button : buttons) {
            if (!button->isVisible()) continue;
            QVERIFY2(main.toolbar()->rect().contains(button->geometry()),
                     qPrintable(button->objectName()));
            for (QToolButton* other : buttons)
                if (other != button && other->isVisible())
                    QVERIFY2(!button->geometry().intersects(other->geometry()),
                             qPrintable(button->objectName() + " covers " + other->objectName()));
        }
        QVERIFY(main.findChild<QToolButton*>("BitBtn2")->isVisible());
        QCOMPARE(main.zoomBox()->currentText(), QString("100%"));
        QCOMPARE(main.zoomBox()->count(), 5);
        QCOMPARE(currentColour(main.colourBox()), QColor(Qt::red));
        QCOMPARE(main.statusText(0), QString("Selected Gauge:"));
        QCOMPARE(main.statusText(4), QString("Position Y:"));
        // Panel 1 is at least as wide as asked, and every display's name fits it.
        auto* panel1 = main.findChild<QLabel*>("StatusPanel1");
        QVERIFY(panel1->width() >= 150);
        // Half the width of an 'x' (integer division, so 7 px gives 3) is allowed as a margin.
        // Each hint plus that margin must fit inside the label's contents rectangle.
        const int indent = panel1->fontMetrics().horizontalAdvance('x') / 2;
        for (int line = 0; line < InstrumentCount; ++line) {
            // The hint is built from its data pointer and explicit size, so its buffer need not
            // end in a null.
            const QString hint = QString::fromLatin1(instrumentByListLine(line).hint.data(),
                                                     int(instrumentByListLine(line).hint.size()));
            QVERIFY2(panel1->fontMetrics().horizontalAdvance(hint) + indent <=
                         panel1->contentsRect().width(),
                     qPrintable(hint));
        }
        QVERIFY(main.findChild<QMenu*>("Edit1")->menuAction()->isVisible());
        QVERIFY(!main.findChild<QMenu*>("Mask1")->menuAction()->isVisible());
        QVERIFY(main.command("ButtonPatchSVGA"));
        QVERIFY(main.command("loadzlt"));
        // Paths/Application is written at every start, with its trailing separator.
        const std::string folder = app.settings().readString("Paths", "Application", "");
        QVERIFY(!folder.empty() && folder.back() == '/');
    }

    // A toolbar button that does what a menu item does is a view of that
    // item's one action: its tooltip is the button's hint, a press runs the
    // menu's command once, and both are enabled together.
    void toolbarButtonsShowTheMenuCommands() {
        AppFixture app;
        MainWindow& main = *app.main;
        const std::pair<const char*, const char*> views[] = {
            {"BitBtn3", "LoadMask1"},        {"BitBtn11", "ArrangeCockpits1"},
            {"Button1", "LoadMaskfromGP21"}, {"BitBtn2", "PatchGP21"},
            {"BitBtn7", "ClearMask1"},       {"BitBtn10", "PlayGP21"},
            {"BitBtn5", "LaunchGP2Edit1"},   {"BitBtn4", "Help2"},
        };
        // For each pair, the toolbar button must have a default action whose object name is the
        // menu item's. main.command(button) must also resolve to that same action, so looking up
        // either name reaches one QAction.
        for (const auto& [button, item] : views) {
            auto* view = main.toolbar()->findChild<QToolButton*>(button);
            QVERIFY2(view && view->defaultAction(), button);
            QCOMPARE(view->defaultAction()->objectName(), QString(item));
            QCOMPARE(main.command(button), view->defaultAction());
        }
        QCOMPARE(main.command("BitBtn2")->toolTip(), QString("Export mask to GP2"));
        QCOMPARE(main.command("PatchGP21")->text(), QString("&Patch GP2"));
        // The graphics program's button has its own enabled rule and presses
        // the menu's command.
        auto* graphics = main.toolbar()->findChild<QToolButton*>("BitBtn8");
        // One click must trigger the menu's action exactly once. With no graphics program
        // configured, the only prompt is the launch error.
        QSignalSpy pressed(main.command(Commands::LaunchGraphicsProgram), &QAction::triggered);
        graphics->click();
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(
            app.prompts.shown,
            QStringList{"error: Unable to launch graphics program. Please configure correctly."});
    }

    void commandStatesFollowTheEvents() {
        AppFixture app;
        MainWindow& main = *app.main;
        // Looks the name up as an action first, then falls back to a widget of that name. Names
        // such as "ComboBox1" and "Navigator1" are checked this way.
        auto enabled = [&](const char* name) {
            if (QAction* action = main.command(name)) return action->isEnabled();
            return main.findChild<QWidget*>(name)->isEnabled();
        };
        QVERIFY(!enabled("BitBtn3"));
        QVERIFY(enabled("BitBtn8"));
        QVERIFY(!enabled("ComboBox1"));
        QVERIFY(!enabled("PatchGP21"));
        QVERIFY(enabled("Navigator1"));

        main.session().setLastPicture("c.pcx");
        // A blank 640x480 indexed picture at SVGA with no layout is open. This picture-only state
        // enables the zoom box and loading a mask from GP2, but not export, patch or saving.
        main.document().openPicture(QImage(640, 480, QImage::Format_Indexed8), "c.pcx",
                                    CockpitResolution::SVGA);
        QVERIFY(enabled("ComboBox1"));
        QVERIFY(enabled("LoadMaskfromGP21"));
        QVERIFY(!enabled("BitBtn2"));
        QVERIFY(!enabled("PatchGP21"));
        // No layout shown yet: nothing to save into a layout file (it would be all zeros).
        QVERIFY(!enabled("BitBtn3"));
        QVERIFY(!enabled("LoadMask1"));

        // Showing even a default-constructed layout is enough to enable export, patch and save.
        main.document().showLayout(CockpitLayout{}, 230, "layout");
        QVERIFY(enabled("BitBtn2"));
        QVERIFY(enabled("PatchGP21"));
        QVERIFY(enabled("BitBtn3"));
        QVERIFY(enabled("LoadMask1"));

        // A display is selected before the picture is closed. The check then shows that closing
        // clears status panels 1 and 3, while panel 2 keeps its "Position X:" caption.
        main.document().select(&instrumentByNumber(1));
        main.document().closePicture();
        for (const char* name :
             {"BitBtn2", "BitBtn3", "BitBtn8", "ComboBox1", "PatchGP21", "FileOpenItem"})
            QVERIFY2(!enabled(name), name);
        // The menu item stays enabled while its toolbar button is off.
        QVERIFY(enabled("LaunchGraphicsProgram1"));
        QVERIFY(!main.document().hasPicture());
        QCOMPARE(main.statusText(1), QString());
        QCOMPARE(main.statusText(3), QString());
        QCOMPARE(main.statusText(2), QString("Position X:"));
    }

    void recentFilesKeepFourNewestFirstAndSaveAtExit() {
        AppFixture app;
        // All five files are created on disk before any is added to the list.
        for (const char* name : {"a.zlt", "b.pcx", "c.zlt", "d.pcx", "e.zlt"})
            touch(app.path(name));
        for (const char* name : {"a.zlt", "b.pcx", "c.zlt", "d.pcx"})
            app.main->session().addRecentFile(app.path(name));
        // Order before this call, newest first: d, c, b, a. Moving a to the top gives a, d, c, b,
        // still four entries.
        app.main->session().addRecentFile(app.path("a.zlt"));  // listed already: moves to the top
        QCOMPARE(app.main->session().RecentFiles().size(), 4);
        QCOMPARE(app.main->session().RecentFiles().front(), app.path("a.zlt"));
        // From a, d, c, b, adding e pushes out b and gives e, a, d, c.
        app.main->session().addRecentFile(app.path("e.zlt"));  // a fifth file pushes the oldest out
        QCOMPARE(app.main->session().RecentFiles(),
                 QStringList(
                     {app.path("e.zlt"), app.path("a.zlt"), app.path("d.pcx"), app.path("c.zlt")}));
        const QStringList captions = recentCaptions(*app.main);
        QCOMPARE(captions.size(), 4);
        QVERIFY(captions[0].startsWith("&1 "));
        QVERIFY(captions[3].startsWith("&4 "));

        // After the window is destroyed, the "MRU Items" section holds keys F0 to F3, newest
        // first.
        app.main.reset();  // the list is saved when the main window goes
        const auto saved = app.settings().readSectionValues("MRU Items");
        QCOMPARE(int(saved.size()), 4);
        QCOMPARE(QString::fromStdString(saved[0].first), QString("F0"));
        QCOMPARE(QString::fromStdString(saved[0].second), app.path("e.zlt"));
        QCOMPARE(QString::fromStdString(saved[3].first), QString("F3"));
    }

    // Names are compared as the file system compares them: on Linux two names
    // in other letters are two files, and each entry opens its own.
    void recentFilesDifferingOnlyInCaseFollowTheFileSystem() {
        AppFixture app;
        Session& session = app.main->session();
        // The sequence is lower, upper, then lower again. Case-sensitively, the third call moves
        // a.pcx back to the top, giving a.pcx then A.PCX. Case-insensitively, all three calls name
        // one entry.
        session.addRecentFile("/x/a.pcx");
        session.addRecentFile("/x/A.PCX");
        session.addRecentFile("/x/a.pcx");
        if (fileNameCaseSensitivity() == Qt::CaseSensitive) {
            QCOMPARE(session.RecentFiles(), QStringList({"/x/a.pcx", "/x/A.PCX"}));
            // The action's data holds the full path it opens, separate from its numbered caption.
            QCOMPARE(app.main->findChild<QAction*>("RecentFile2")->data().toString(),
                     QString("/x/A.PCX"));
        } else {
            QCOMPARE(session.RecentFiles(), QStringList({"/x/a.pcx"}));
        }
#ifdef Q_OS_LINUX
        // On Linux this also pins the file system as case sensitive, so the else branch never runs
        // there.
        QCOMPARE(fileNameCaseSensitivity(), Qt::CaseSensitive);
#endif
    }

    void recentFilesDropVanishedEntriesWhenFirstShown() {
        AppFixture app;
        // Destroying the window now, before the settings are written, keeps its exit from
        // overwriting the entries written next.
        app.main.reset();  // its exit would rewrite the list
        touch(app.path("kept.zlt"));
        IniFile settings = app.settings();
        settings.writeString("MRU Items", "F0", app.path("gone.zlt").toStdString());
        settings.writeString("MRU Items", "F1", app.path("kept.zlt").toStdString());
        app.createMainWindow();
        // Both entries are still loaded before the window is shown; the missing file is dropped
        // only when the window is first shown.
        QCOMPARE(app.main->session().RecentFiles().size(), 2);
        app.main->show();
        QCOMPARE(app.main->session().RecentFiles(), QStringList{app.path("kept.zlt")});
        QCOMPARE(recentCaptions(*app.main).size(), 1);
        QCOMPARE(separatorsBeforeExit(*app.main), 2);  // the list's own and the one before "&Exit"
    }

    // A file name that is not UTF-8 stays in the list, opens as itself and is
    // written back byte for byte at exit.
    void recentFileWithANameThatIsNotUtf8() {
        AppFixture app;
        app.main.reset();
        // The name is built as raw bytes and the file is created with fopen. That way the byte in
        // it is never decoded through a QString.
        const std::string name = app.path("caf").toStdString() + "\xe9.pcx";  // Latin-1, not UTF-8
        std::FILE* created = std::fopen(name.c_str(), "wb");
        QVERIFY(created);
        std::fclose(created);
        app.settings().writeString("MRU Items", "F0", name);
        app.createMainWindow();
        app.main->show();
        QCOMPARE(app.main->session().RecentFiles().size(), 1);
        QCOMPARE(recentCaptions(*app.main).size(), 1);
        app.main.reset();
        // Comparing std::string values checks that the name comes back byte for byte.
        QCOMPARE(app.settings().readString("MRU Items", "F0", ""), name);
    }

    void plugInsMenuAndExitMessageWithoutPlugIns() {
        AppFixture app;
        const QList<QAction*> items = app.main->findChild<QMenu*>("Plugins1")->actions();
        // With no plug-ins the menu holds a single disabled placeholder item.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0]->text(), QString("No plugins found"));
        QVERIFY(!items[0]->isEnabled());
        app.main.reset();
        // Destroying the window shows the plug-in count as a plain message, here 0.
        QCOMPARE(app.prompts.shown, QStringList{"plain: 0"});
    }

    // pitwright --no-plugins starts without the plug-ins that are there.
    void noPluginsStartsWithoutThePlayersPlugIns() {
        AppFixture app;
        // QFile::copy does not overwrite, so this relies on the fixture's fresh plugins folder.
        // The owner-only read, write and execute permissions let the copied library be loaded.
        const QString plugin = pluginsFolder() + "example.so";
        QVERIFY(QFile::copy(EXAMPLE_PLUGIN, plugin));
        QFile::setPermissions(
            plugin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        auto pluginCaptions = [&] {
            QStringList captions;
            for (QAction* item : app.main->findChild<QMenu*>("Plugins1")->actions())
                captions << item->text();
            return captions;
        };
        // Assigning a new window replaces and destroys the previous one. Built with false as its
        // third argument, the window lists only the placeholder; the default construction lists
        // two items for the one copied plug-in.
        app.main = std::make_unique<MainWindow>(app.prompts, nullptr, false);
        QCOMPARE(pluginCaptions(), QStringList{"No plugins found"});
        app.main = std::make_unique<MainWindow>(app.prompts);
        QCOMPARE(pluginCaptions().size(), 2);
        QVERIFY(!pluginCaptions().contains("No plugins found"));
    }

    void startArguments() {
        struct Case {
            std::vector<std::string> arguments;
            QString file;
            bool plugins;
        };
        const std::vector<Case> cases{
            {{"pitwright"}, QString(), true},
            {{"pitwright", "design.zlt"}, "design.zlt", true},
            {{"pitwright", "--no-plugins"}, QString(), false},
            {{"pitwright", "--no-plugins", "d\xE9.zlt"}, pathFromNative("d\xE9.zlt"), false},
            {{"pitwright", "design.zlt", "--no-plugins"}, "design.zlt", false},
        };
        for (const Case& c : cases) {
            std::vector<char*> argv;
            // parseStartArguments takes char*, so writable copies must outlive the call. The
            // trailing null is not counted: for {"pitwright", "design.zlt"} argv has 3 slots and
            // argc is 2.
            std::vector<std::string> copies = c.arguments;
            for (std::string& argument : copies) argv.push_back(argument.data());
            argv.push_back(nullptr);  // as main() gets it
            const StartArguments start =
                parseStartArguments(static_cast<int>(argv.size()) - 1, argv.data());
            QCOMPARE(start.file, c.file);
            QCOMPARE(start.plugins, c.plugins);
        }
    }

    // Run from anywhere, the program keeps its files in the player's folders.
    void theProgramNeverWritesBesideItself() {
        const QString own = QCoreApplication::applicationDirPath();
        // An empty one an earlier version of the program made goes first.
        QDir().rmdir(own + "/temp");
        AppFixture app;
        // The fixture points the data and cache locations into its own folder, so these paths fall
        // under app.path().
        QCOMPARE(pluginsFolder(), app.path("data") + "/Pitwright/plugins/");
        QCOMPARE(tempFolder(), app.path("cache") + "/Pitwright/temp/");
        QVERIFY(QDir(pluginsFolder()).exists());
        QVERIFY(!QFileInfo::exists(own + "/temp"));
        // Read: beside the program in the build tree, the package's library
        // folder, the player's own.
        const QStringList folders = pluginSearchFolders();
        // The search order is beside the binary, then the package's plugin folder, then the
        // player's plugins folder.
        QCOMPARE(folders.size(), 3);
        QCOMPARE(folders[0], own + "/plugins/");
        QVERIFY2(folders[1].endsWith("/pitwright/plugins/"), qPrintable(folders[1]));
        QCOMPARE(folders[2], pluginsFolder());
    }

    void emptyRecentListAddsNoSeparator() {
        AppFixture app;
        // With no recent files, only the separator before "&Exit" follows "DirectPatch1".
        QCOMPARE(separatorsBeforeExit(*app.main), 1);
    }

    // A pending file serves one command: an entry that no loader opens must
    // not be left for the next "From PC&X File" to open without asking.
    void recentEntryOfAnotherKindOpensNothing() {
        AppFixture app;
        touch(app.path("notes.txt"));
        app.main->session().addRecentFile(app.path("notes.txt"));
        // Triggering a .txt entry must clear the pending name without showing any message.
        app.trigger("RecentFile1");
        QCOMPARE(app.main->session().PendingFileName(), QString());
        QVERIFY(app.prompts.shown.isEmpty());
    }

    void recentCaptionShowsAnAmpersandAsItIs() {
        AppFixture app;
        app.main->session().addRecentFile("/R&D/a.zlt");
        // The path's '&' is doubled so the menu shows it literally; the single '&' of the "&1 "
        // prefix stays as the entry's accelerator.
        QCOMPARE(recentCaptions(*app.main), QStringList{"&1 /R&&D/a.zlt"});
    }

    void firstRunDialogStoresAnExistingFile() {
        AppFixture app(false);
        MainWindow& main = *app.main;
        main.show();
        std::unique_ptr<SplashWindow> splash(startUp(main, QString(), {0, 0}));
        // startUp hands back the splash window, and the unique_ptr owns and deletes it.
        QCOMPARE(splash->ProgressBar1->value(), 11);
        QVERIFY(!main.isEnabled());
        splash->finishStartup();
        FirstRunDialog* dialog = main.firstRunDialog();
        QVERIFY(dialog->isVisible());
        QVERIFY(!main.isEnabled());  // the first-run dialog must be answered first
        QVERIFY(!splash->isVisible());

        auto* edit = dialog->findChild<QLineEdit*>("Edit1");
        auto* ok = dialog->findChild<QPushButton*>("ButtonOK");
        QVERIFY(!ok->isEnabled());
        // Typing and then clearing leaves OK enabled even with empty text. Pressing it then
        // reports an empty folder.
        QTest::keyClicks(edit, "x");
        edit->clear();
        QVERIFY(ok->isEnabled());
        ok->click();
        QCOMPARE(app.prompts.shown, QStringList{"error: Can not find GP2.EXE in "});
        edit->setText(app.path("missing") + "/GP2.EXE");
        ok->click();
        // The error names the folder part of the entered path with its trailing '/'. The settings
        // keep no GP2 path while the check fails, so the "none" default comes back.
        QCOMPARE(app.prompts.shown.last(),
                 "error: Can not find GP2.EXE in " + app.path("missing") + "/");
        QVERIFY(dialog->isVisible());
        QCOMPARE(app.settings().readString("Paths", "GP2", "none"), std::string("none"));

        // Any existing file is accepted, not only one named GP2.EXE, and Config/OK is then stored
        // as true.
        touch(app.path("anything.bin"));  // any existing file is accepted
        edit->setText(app.path("anything.bin"));
        ok->click();
        QVERIFY(!dialog->isVisible());
        QVERIFY(main.isVisible());
        QCOMPARE(QString::fromStdString(app.settings().readString("Paths", "GP2", "")),
                 app.path("anything.bin"));
        QVERIFY(app.settings().readBool("Config", "OK", false));
    }

    void leavingTheFirstRunDialogEndsTheProgram() {
        AppFixture app(false);
        app.main->show();
        app.main->showDialog(app.main->firstRunDialog());
        // Cancelling hides the main window and leaves Config/OK unset, so the default false is
        // read.
        app.main->firstRunDialog()->findChild<QPushButton*>("ButtonCancel")->click();
        QVERIFY(!app.main->isVisible());
        QCOMPARE(app.settings().readBool("Config", "OK", false), false);
    }

    void closingTheMainWindowEndsTheLoopWhileTheFirstRunDialogIsOpen() {
        AppFixture app(false);
        app.main->show();
        app.main->showDialog(app.main->firstRunDialog());
        app.main->setEnabled(true);  // as the splash step leaves it
        endProgramWhenClosed(*app.main);
        bool timedOut = false;
        // If closing the window does not end the event loop within 3 s, the guard quits the loop
        // and sets timedOut, so the test fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::quit();
        });
        guard.start(3000);
        // The close is queued with a zero timer so it runs inside the loop that exec() starts.
        QTimer::singleShot(0, app.main.get(), [&] { app.main->close(); });
        QApplication::exec();
        QVERIFY(!timedOut);
        QVERIFY(!app.main->isVisible());
    }

    void splashStepOpensTheArgumentAsLayoutFile() {
        AppFixture app;
        int opened = 0;
        // Counts triggers of the "From ZLT File" command to show the splash step runs it exactly
        // once.
        QObject::connect(app.main->command("FromZLTFile1"), &QAction::triggered, [&] { ++opened; });
        const QString picture = app.path("cockpit.pcx");
        std::unique_ptr<SplashWindow> splash(startUp(*app.main, picture, {0, 0}));
        splash->finishStartup();
        QCOMPARE(opened, 1);
        // Read as a layout file, without a question, and not left pending.
        QCOMPARE(app.prompts.shown, QStringList{"error: Unable to open " + picture});
        QVERIFY(app.main->session().PendingFileName().isEmpty());
        QVERIFY(!app.main->firstRunDialog()->isVisible());
    }

    void viewMenuTogglesTheToolbar() {
        AppFixture app;
        app.main->show();
        QVERIFY(app.main->toolbar()->isVisible());
        // ShowToolbar toggles the toolbar off and unchecks "Toolbar1". ShowAllToolWindows brings
        // it back and checks "Toolbar1" and "DisplaySelection1".
        app.trigger(Commands::ShowToolbar);
        QVERIFY(!app.main->toolbar()->isVisible());
        QVERIFY(!app.main->command("Toolbar1")->isChecked());
        app.trigger(Commands::ShowAllToolWindows);
        QVERIFY(app.main->toolbar()->isVisible());
        QVERIFY(app.main->command("Toolbar1")->isChecked());
        QVERIFY(app.main->command("DisplaySelection1")->isChecked());
    }

    void aboutBoxFollowsTheDialogConvention() {
        AppFixture app;
        app.main->show();
        app.trigger(Commands::About);
        QWidget* about = app.main->aboutBox();
        QVERIFY(about->isVisible());
        // While the about box is open the main window is disabled; its "Button1" closes it and
        // enables the main window again.
        QVERIFY(!app.main->isEnabled());
        about->findChild<QPushButton*>("Button1")->click();
        QVERIFY(app.main->isEnabled());
    }

    void unexpectedErrorsGetAFullStop() {
        AppFixture app;
        // A full stop is added only when the text lacks one, so "Done." is shown unchanged.
        app.main->showDefaultError("Unable to write to ZLT.INI");
        app.main->showDefaultError("Done.");
        QCOMPARE(app.prompts.shown, QStringList({"default error: Unable to write to ZLT.INI.",
                                                 "default error: Done."}));
    }
};

PITWRIGHT_GUI_TEST(MainWindowTest)
#include "main_window_test.moc"
