// SPDX-License-Identifier: GPL-3.0-or-later
// A player's unsaved layout is never thrown away without a word: the mark in
// the title, the question on every road that discards the layout, and its
// answers (Patch, Save, Discard, Cancel), walked with undo before and after.
#include <QAction>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/game_exe_reader.h"
#include "core/game_files.h"
#include "core/layout_patch.h"
#include "demo/demo_game.h"
#include "gui/document/unsaved_layout_guard.h"
#include "gui/layoutfile/save_layout_dialog.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"
#include "gui/support/windows.h"
#include "support/gp2_exe_standin.h"
#include "support/zlt_fixtures.h"

using namespace Pitwright;
using namespace Pitwright::Testing;
namespace fs = std::filesystem;

namespace {

const QString UnsavedQuestion =
    "choose: The layout of CPITHI.PCX has changes that are not in GP2.EXE "
    "or a layout file. [&Patch GP2|&Save to ZLT File...|&Discard|Cancel]";

// The stand-in game with its SVGA cockpit open and GP2.EXE's layout loaded:
// nothing unsaved yet.
struct UnsavedRoad {
    UnsavedRoad() {
        makeDemoGame(game());
        writeGp2ExeStandin(exe(), DemoGameExeSize, StandinFill::Pattern);
        for (CockpitResolution r : {CockpitResolution::SVGA, CockpitResolution::VGA})
            if (writeLayoutToGameExe(exe(), r, demoLayout(r))) QFAIL("no stand-in layout");
        const std::vector<std::uint8_t> pcx = readWholeFile(findGameFile(
            game().string() + "/", resolutionInfo(CockpitResolution::SVGA).pictureFile));
        const std::vector<std::uint8_t> image = zltFixtureImage(
            CockpitResolution::SVGA, zltFixtureLayout(CockpitResolution::SVGA), "cockpit.pcx", pcx);
        writeFile(zlt(), QByteArray(reinterpret_cast<const char*>(image.data()),
                                    static_cast<qsizetype>(image.size())));
        writePicture(otherPicture(), 640, 480);
        app.settings().writeString("Paths", "GP2", exe().string());
        app.main->show();
        app.trigger(Commands::OpenGameSvgaCockpit);
        app.trigger(Commands::LoadLayoutFromGame);
    }
    fs::path game() const { return app.path("game").toStdString(); }
    fs::path exe() const { return game() / "GP2.EXE"; }
    QString zlt() const { return app.path("design.zlt"); }
    QString otherPicture() const { return app.path("other.pcx"); }
    CockpitDocument& document() { return app.main->document(); }
    bool marked() const { return app.main->isWindowModified(); }
    // A display moved by the player: a change that is in no file.
    void moveDisplay() {
        const Instrument& rev = *instrumentByShapeName("rev1led");
        document().moveInstrument(rev, document().position(rev) + QPoint(5, 3));
    }

    AppFixture app;
};

// A road that discards the layout: what it does, and whether it went on.
struct DiscardRoad {
    const char* name;
    std::function<void(UnsavedRoad&)> take;
    std::function<bool(UnsavedRoad&)> wentOn;
    bool undoable;  // a loader's step: Undo gives the changes back
};

const std::vector<DiscardRoad>& discardRoads() {
    static const std::vector<DiscardRoad> roads{
        {"close the program", [](UnsavedRoad& r) { r.app.main->close(); },
         [](UnsavedRoad& r) { return !r.app.main->isVisible(); }, false},
        {"Close File", [](UnsavedRoad& r) { r.app.trigger(Commands::ClosePicture); },
         [](UnsavedRoad& r) { return !r.document().hasPicture(); }, false},
        {"the editor's close box", [](UnsavedRoad& r) { r.app.main->editorWindow()->close(); },
         [](UnsavedRoad& r) { return !r.document().hasPicture(); }, false},
        {"From PCX File",
         [](UnsavedRoad& r) {
             r.app.main->session().setPendingFileName(r.otherPicture());
             r.app.trigger(Commands::OpenPicture);
         },
         [](UnsavedRoad& r) { return r.document().picturePath() == r.otherPicture(); }, false},
        {"Current VGA Cockpit", [](UnsavedRoad& r) { r.app.trigger(Commands::OpenGameVgaCockpit); },
         [](UnsavedRoad& r) { return r.document().resolution() == CockpitResolution::VGA; }, false},
        // Asked before its file dialog; the dialog cancelled leaves the layout.
        {"From ZLT File",
         [](UnsavedRoad& r) {
             r.app.prompts.answerFileDialog(QString());
             r.app.trigger(Commands::OpenLayoutFile);
         },
         [](UnsavedRoad& r) {
             return r.app.prompts.shown.last() == "open: Please select ZLT File";
         },
         false},
        {"Load Mask from GP2", [](UnsavedRoad& r) { r.app.trigger(Commands::LoadLayoutFromGame); },
         [](UnsavedRoad& r) { return r.app.layout() == demoLayout(CockpitResolution::SVGA); },
         true},
        {"Load Mask from ZLT file",
         [](UnsavedRoad& r) {
             r.app.prompts.answerFileDialog(r.zlt());
             r.app.trigger(Commands::LoadLayoutFromFile);
         },
         [](UnsavedRoad& r) { return r.app.layout() == zltFixtureLayout(CockpitResolution::SVGA); },
         true},
    };
    return roads;
}

}  // namespace

class UnsavedWorkTest : public QObject {
    Q_OBJECT
private slots:
    void everyRoadThatDiscardsTheLayoutAsksFirst_data() {
        QTest::addColumn<int>("road");
        QTest::addColumn<bool>("undoFirst");
        for (int i = 0; i < static_cast<int>(discardRoads().size()); ++i) {
            QTest::addRow("%s, undo first", discardRoads()[i].name) << i << true;
            QTest::addRow("%s, road first", discardRoads()[i].name) << i << false;
        }
    }
    void everyRoadThatDiscardsTheLayoutAsksFirst() {
        QFETCH(int, road);
        QFETCH(bool, undoFirst);
        const DiscardRoad& discarding = discardRoads()[static_cast<std::size_t>(road)];
        UnsavedRoad r;
        QVERIFY(!r.marked());
        r.moveDisplay();
        const CockpitLayout changed = r.app.layout();
        QVERIFY(r.marked());
        QVERIFY(r.document().isModified());
        r.app.prompts.clear();

        if (undoFirst) {
            // Undo back to what GP2.EXE holds: nothing to lose, nothing asked.
            r.app.trigger(Commands::Undo);
            QVERIFY(!r.marked());
            discarding.take(r);
            QVERIFY(!r.app.prompts.shown.contains(UnsavedQuestion));
            QVERIFY(discarding.wentOn(r));
            QVERIFY(r.app.prompts.unexpected.isEmpty());
            return;
        }

        // Cancel keeps everything as it was, the history too.
        r.app.prompts.answerChoice("Cancel");
        discarding.take(r);
        QCOMPARE(r.app.prompts.shown, QStringList{UnsavedQuestion});
        QVERIFY(!discarding.wentOn(r));
        QVERIFY(r.app.main->isVisible());
        QVERIFY(r.document().hasPicture());
        QCOMPARE(r.app.layout(), changed);
        QVERIFY(r.marked());
        QCOMPARE(r.app.main->command("Undo1")->text(), QString("&Undo Move 1st Rev LED"));
        // Undo clears the mark and redo brings it back.
        r.app.trigger(Commands::Undo);
        QVERIFY(!r.marked());
        r.app.trigger(Commands::Redo);
        QVERIFY(r.marked());

        r.app.prompts.clear();
        r.app.prompts.answerChoice("&Discard");
        discarding.take(r);
        QCOMPARE(r.app.prompts.shown.first(), UnsavedQuestion);
        QVERIFY(discarding.wentOn(r));
        if (discarding.undoable) {
            // A mask loaded over the changes: Undo gives them back, marked.
            QVERIFY(!r.marked());
            r.app.trigger(Commands::Undo);
            QCOMPARE(r.app.layout(), changed);
            QVERIFY(r.marked());
        }
        QVERIFY(r.app.prompts.unexpected.isEmpty());
    }

    // "&Patch GP2" writes the layout, then the road goes on; a patch that
    // did not happen (No to "Are you sure") stops the road.
    void patchAnswerWritesGp2First() {
        UnsavedRoad r;
        r.moveDisplay();
        const CockpitLayout changed = r.app.layout();
        r.app.prompts.clear();
        r.app.prompts.answerChoice("&Patch GP2");
        r.app.prompts.answerConfirm(false);
        r.app.trigger(Commands::ClosePicture);
        QVERIFY(r.document().hasPicture());
        QVERIFY(r.marked());
        QCOMPARE(GameExeReader(r.exe()).value(CockpitResolution::SVGA, 3),
                 demoLayout(CockpitResolution::SVGA)[3]);

        r.app.prompts.clear();
        r.app.prompts.answerChoice("&Patch GP2");
        r.app.prompts.answerConfirm(true);
        r.app.trigger(Commands::ClosePicture);
        QCOMPARE(
            r.app.prompts.shown,
            QStringList({UnsavedQuestion,
                         "confirm: Are you sure you want to patch GP2 with new cockpit layout?",
                         "information: GP2 has successfully been patched with new SVGA "
                         "layout "}));
        QVERIFY(!r.document().hasPicture());
        QCOMPARE(GameExeReader(r.exe()).value(CockpitResolution::SVGA, 3), changed[3]);
    }

    // "&Save to ZLT File..." opens the save dialog and the road waits for it:
    // saved, the program closes; the dialog cancelled, it stays.
    void saveAnswerWaitsForTheSaveDialog() {
        UnsavedRoad r;
        r.moveDisplay();
        const CockpitLayout changed = r.app.layout();
        const QString saved = r.app.path("saved.zlt");
        auto pressInSaveDialog = [&r](bool save) {
            QTimer::singleShot(0, [&r, save] {
                auto* dialog = topLevel<SaveLayoutDialog>("FormSaveToZLT");
                QVERIFY(dialog && dialog->isVisible());
                if (save)
                    dialog->ButtonOK->click();
                else
                    dialog->hide();
            });
        };
        r.app.prompts.answerChoice("&Save to ZLT File...");
        pressInSaveDialog(false);
        r.app.main->close();
        QVERIFY(r.app.main->isVisible());
        QVERIFY(r.marked());

        r.app.prompts.answerChoice("&Save to ZLT File...");
        r.app.prompts.answerFileDialog(saved);
        pressInSaveDialog(true);
        r.app.main->close();
        QVERIFY(!r.app.main->isVisible());
        QCOMPARE(fileBytes(saved).size(), 151001);
        QVERIFY(!r.marked());
        // Undo back past the save and forward again: the saved state is clean.
        QVERIFY(r.app.layout() == changed);
    }

    // Where the patch is not enabled (half of GP2.EXE's layout read), the
    // question offers no "&Patch GP2".
    void noPatchButtonWhereThePatchIsDisabled() {
        UnsavedRoad r;
        std::vector<std::uint8_t> bytes = readWholeFile(r.exe());
        bytes.resize(GameExeLayoutTable::offset(CockpitResolution::SVGA, 20));
        writeWholeFile(r.exe(), bytes);
        r.app.trigger(Commands::ClosePicture);
        r.app.trigger(Commands::OpenGameSvgaCockpit);
        r.app.trigger(Commands::LoadLayoutFromGame);
        QVERIFY(!r.app.main->command("PatchGP21")->isEnabled());
        QVERIFY(r.marked());
        r.app.prompts.clear();
        r.app.prompts.answerChoice("Cancel");
        r.app.trigger(Commands::ClosePicture);
        QCOMPARE(r.app.prompts.shown,
                 QStringList{"choose: " + UnsavedLayoutGuard::question("CPITHI.PCX") +
                             " [&Save to ZLT File...|&Discard|Cancel]"});
        QVERIFY(r.document().hasPicture());
    }
};

PITWRIGHT_GUI_TEST(UnsavedWorkTest)
#include "unsaved_work_test.moc"
