// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery file: kept while a layout has unsaved changes, gone after a
// save, an undo back or a clean exit, one per running copy, and offered back
// after a copy was killed in the middle of a drag.
#include "gui/document/layout_recovery.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUndoStack>
#include <csignal>

#include "core/game_picture.h"
#include "core/layout_patch.h"
#include "demo/demo_game.h"
#include "gui/app/main_window.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/editor_window.h"
#include "gui/settings/app_folders.h"
#include "gui/support/app_fixture.h"
#include "gui/support/drag.h"
#include "gui/support/files.h"
#include "support/gp2_exe_standin.h"

using namespace Pitwright;
using namespace Pitwright::Testing;
namespace fs = std::filesystem;

namespace {

// Set in the copy of the test program that is killed.
constexpr const char* ChildFolder = "PITWRIGHT_RECOVERY_TEST_FOLDER";
constexpr QPoint DragStep(5, 3);  // game pixels at 100 %, twice

const Instrument& displayNamed(const char* name) {
    return *instrumentByShapeName(name);
}

QStringList recoveryFiles() {
    return QDir(recoveryFolder()).entryList({"*.recovery"}, QDir::Files);
}

bool waitForRecoveryFiles(int count) {
    for (int waited = 0; waited < 10000 && recoveryFiles().size() < count; waited += 50)
        QTest::qWait(50);
    return recoveryFiles().size() >= count;
}

// The stand-in game under `folder`, configured in its ZLT.INI.
fs::path makeRecoveryGame(const QString& folder) {
    const fs::path game = (folder + "/game").toStdString();
    makeDemoGame(game);
    writeGp2ExeStandin(game / "GP2.EXE", DemoGameExeSize, StandinFill::Pattern);
    if (writeLayoutToGameExe(game / "GP2.EXE", CockpitResolution::SVGA,
                             demoLayout(CockpitResolution::SVGA)))
        QTest::qFail("no stand-in layout", __FILE__, __LINE__);
    return game;
}

QString gamePicture(const fs::path& game) {
    return QString::fromStdString(
        gamePicturePaths(game / "GP2.EXE", CockpitResolution::SVGA).picture.string());
}

// Opens the SVGA cockpit, loads GP2.EXE's layout, locks the gear gauge and
// hides the first warning LED.
void editTheCockpit(MainWindow& main, const fs::path& game) {
    main.show();
    IniFile(settingsFilePath()).writeString("Paths", "GP2", (game / "GP2.EXE").string());
    main.commands().trigger(Commands::OpenGameSvgaCockpit);
    main.commands().trigger(Commands::LoadLayoutFromGame);
    main.document().setLocked({&displayNamed("gear1")}, true);
    main.document().setVisible(displayNamed("warn1led"), false);
}

}  // namespace

class LayoutRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    // Run by killedMidDragComesBack in a process of its own: the edit it
    // is killed in. The drag is never released.
    void childDragsUntilKilled() {
        const QString folder = qEnvironmentVariable(ChildFolder);
        if (folder.isEmpty()) QSKIP("run by killedMidDragComesBack");
        ScriptedPrompts prompts;
        MainWindow main(prompts);
        main.createStartupWindows();
        editTheCockpit(main, (folder + "/game").toStdString());
        CockpitShape* rev = main.editorWindow()->shape("rev1led");
        const QPoint grab(1, 1);
        const QPoint start = rev->pos() + grab;
        QTest::mousePress(rev, Qt::LeftButton, {}, grab);
        moveHeld(rev, rev->mapFromParent(start + DragStep));
        moveHeld(rev, rev->mapFromParent(start + 2 * DragStep));
        QVERIFY(waitForRecoveryFiles(1));
        std::fputs("READY\n", stdout);
        std::fflush(stdout);
        QTest::qWait(60000);
    }

    void killedMidDragComesBack() {
        AppFixture app;
        const fs::path game = makeRecoveryGame(app.dir.path());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(ChildFolder, app.dir.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(environment);  // XDG_* are the fixture's
        child.start(QCoreApplication::applicationFilePath(),
                    {"layout_recovery_test", "childDragsUntilKilled"});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        for (int waited = 0; waited < 30000 && !said.contains("READY"); waited += 100) {
            child.waitForReadyRead(100);
            said += child.readAllStandardOutput();
        }
        QVERIFY2(said.contains("READY"), said.constData());
        child.kill();  // SIGKILL: no destructor, no clean exit
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(recoveryFiles().size(), 1);
        const QString left = recoveryFiles().constFirst();

        // The next start.
        app.createMainWindow();
        app.prompts.clear();  // the old window's plug-in count
        CockpitDocument& document = app.main->document();
        app.prompts.answerChoice("&Restore");
        app.main->offerLeftLayouts();
        QVERIFY2(app.prompts.shown.size() == 1, qPrintable(app.prompts.shown.join('\n')));
        QVERIFY2(QRegularExpression("^choose: Restore the unsaved layout of CPITHI\\.PCX from "
                                    "\\d\\d:\\d\\d\\? \\[&Restore\\|&Discard\\]$")
                     .match(app.prompts.shown.constFirst())
                     .hasMatch(),
                 qPrintable(app.prompts.shown.constFirst()));
        QCOMPARE(document.picturePath(), gamePicture(game));
        CockpitLayout expected = demoLayout(CockpitResolution::SVGA);
        expected[3] += 2 * DragStep.x();  // rev1led's X and Y
        expected[4] += 2 * DragStep.y();
        QCOMPARE(document.CurrentLayout(), expected);
        QVERIFY(!document.isVisible(displayNamed("warn1led")));
        QVERIFY(document.isVisible(displayNamed("gear1")));
        QVERIFY(document.isLocked(displayNamed("gear1")));
        QCOMPARE(document.selected(), &displayNamed("rev1led"));
        QVERIFY(document.isModified());
        QVERIFY(app.main->command("PatchGP21")->isEnabled());
        // Kept by this copy now, and the old file gone.
        QCOMPARE(recoveryFiles(),
                 QStringList{QFileInfo(app.main->layoutRecovery()->recoveryFilePath()).fileName()});
        QVERIFY(!recoveryFiles().contains(left));
        // One undo step.
        QCOMPARE(document.undoStack().count(), 1);
        app.trigger(Commands::Undo);
        QVERIFY(!document.isVisible(displayNamed("rev1led")));
        QVERIFY(!document.isLocked(displayNamed("gear1")));
        QVERIFY(app.prompts.unexpected.isEmpty());
    }

    // The file follows the changes: written a moment after one, gone after
    // an undo back, a save or a clean exit; two copies keep one each and
    // neither offers the other's.
    void theFileLastsAsLongAsTheChanges() {
        AppFixture app;
        const fs::path game = makeRecoveryGame(app.dir.path());
        editTheCockpit(*app.main, game);
        // Locks and hidden displays are no layout in a file: nothing to keep.
        QVERIFY(!app.main->document().isModified());
        QTest::qWait(LayoutRecovery::WriteDelayMs + 200);
        QVERIFY(recoveryFiles().isEmpty());

        const Instrument& rev = displayNamed("rev1led");
        app.main->document().moveInstrument(rev, QPoint(100, 100));
        QVERIFY(recoveryFiles().isEmpty());  // not at once: a moment later
        QVERIFY(waitForRecoveryFiles(1));
        app.trigger(Commands::Undo);
        QVERIFY(recoveryFiles().isEmpty());
        app.trigger(Commands::Redo);
        QVERIFY(waitForRecoveryFiles(1));
        const QString first = app.main->layoutRecovery()->recoveryFilePath();

        auto prompts = std::make_unique<ScriptedPrompts>();
        auto other = std::make_unique<MainWindow>(*prompts);
        other->createStartupWindows();
        editTheCockpit(*other, game);
        other->document().moveInstrument(rev, QPoint(110, 100));
        QVERIFY(waitForRecoveryFiles(2));
        const QString second = other->layoutRecovery()->recoveryFilePath();
        QVERIFY(second != first);
        other->offerLeftLayouts();
        app.main->offerLeftLayouts();
        QVERIFY(prompts->shown.isEmpty());
        QVERIFY(app.prompts.shown.isEmpty());

        // A patch saves the layout: its file goes.
        app.prompts.answerConfirm(true);
        app.trigger(Commands::PatchGame);
        QVERIFY(!QFileInfo::exists(first));
        // A clean exit takes the other's.
        prompts->answerChoice("&Discard");
        QVERIFY(other->close());
        QVERIFY(QFileInfo::exists(second));
        other.reset();
        QVERIFY(!QFileInfo::exists(second));
        QVERIFY(prompts->unexpected.isEmpty());
    }

    // Discard removes a left file; a picture changed since is said; a
    // picture that is gone keeps the file for the next start.
    void discardChangedAndMissingPictures() {
        AppFixture app;
        const fs::path game = makeRecoveryGame(app.dir.path());
        RecoveredLayout recovered;
        recovered.picturePath = gamePicture(game);
        recovered.pictureHash = "0123";  // not the picture's
        recovered.layout = demoLayout(CockpitResolution::SVGA);
        recovered.lcdUnitX = 230;
        recovered.layoutShown = true;
        recovered.visible.fill(true);
        recovered.written = QDateTime::currentDateTimeUtc();
        const QString file = recoveryFolder() + "4242-1.recovery";
        QDir().mkpath(recoveryFolder());
        writeFile(file, recoveryFileText(recovered));

        app.prompts.answerChoice("&Discard");
        app.main->offerLeftLayouts();
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!app.main->document().hasPicture());

        writeFile(file, recoveryFileText(recovered));
        app.prompts.clear();
        app.prompts.answerChoice("&Restore");
        app.main->offerLeftLayouts();
        QCOMPARE(app.prompts.shown.size(), 2);
        QVERIFY2(app.prompts.shown[1].startsWith("information: CPITHI.PCX has changed since "),
                 qPrintable(app.prompts.shown[1]));
        QCOMPARE(app.main->document().CurrentLayout(), recovered.layout);
        QVERIFY(!QFileInfo::exists(file));

        recovered.picturePath = app.path("gone.pcx");
        writeFile(file, recoveryFileText(recovered));
        app.prompts.clear();
        app.prompts.answerChoice("&Discard");  // the unsaved restored layout
        app.trigger(Commands::ClosePicture);
        app.prompts.clear();
        app.prompts.answerChoice("&Restore");
        app.main->offerLeftLayouts();
        QCOMPARE(app.prompts.shown.size(), 2);
        QCOMPARE(app.prompts.shown[1], "error: Unable to open " + app.path("gone.pcx") +
                                           "; the unsaved layout is kept for the next start.");
        QVERIFY(QFileInfo::exists(file));
    }
};

PITWRIGHT_GUI_TEST(LayoutRecoveryTest)
#include "layout_recovery_test.moc"
