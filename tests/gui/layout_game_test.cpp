// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the layout from GP2.EXE onto the game's own cockpit picture,
// dragging a display and patching it back: the bytes in the file and the
// messages, on a stand-in game folder.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <filesystem>
#include <utility>

#include "core/game_exe_reader.h"
#include "core/layout_patch.h"
#include "demo/demo_game.h"
#include "gui/app/main_window.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/displays_window.h"
#include "gui/editor/editor_window.h"
#include "gui/support/app_fixture.h"
#include "gui/support/drag.h"
#include "support/gp2_exe_standin.h"

using namespace Pitwright;
using namespace Pitwright::Testing;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Expected prompt texts, each prefixed with its kind ("information", "confirm" or "error"); both
// success messages end in a space, so the whole string must match exactly.
const QString SvgaDone = "information: GP2 has successfully been patched with new SVGA layout ";
const QString VgaDone = "information: GP2 has successfully been patched with new VGA layout ";
const QString AskPatch = "confirm: Are you sure you want to patch GP2 with new cockpit layout?";
const QString UnablePatch = "error: Unable to patch GP2";
// Built with fromUtf8 so the acute accent in "Can´t" survives as one character.
const QString CantFind = QString::fromUtf8(
    "error: Can\u00b4t find GP2.EXE in configured directory. Please reconfigure.");

// Maps the data-row flag used across the tests to a resolution: true gives SVGA, false gives VGA.
CockpitResolution resolutionOf(bool svga) {
    return svga ? CockpitResolution::SVGA : CockpitResolution::VGA;
}

// Writes value as two bytes, low byte first, so 0xCDAB puts 0xAB at offset and 0xCD at offset + 1;
// the result stands for the value only when it lies in 0 to 65535. at() throws rather than writing
// past the end of the buffer.
void putWord(Bytes& bytes, std::uint32_t offset, int value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value % 256);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value / 256);
}

// A stand-in game folder whose GP2.EXE is patterned (so a stray write shows)
// and holds the demo layout in both resolutions, with the first damage part's
// X of both resolutions spoiled (so the patch must rewrite it), and the game's
// picture of the chosen resolution open in the editor.
struct GameOnScreen {
    explicit GameOnScreen(bool svga) : resolution(resolutionOf(svga)) {
        makeDemoGame(game());
        writeGp2ExeStandin(exe(), DemoGameExeSize, StandinFill::Pattern);
        for (CockpitResolution r : {CockpitResolution::SVGA, CockpitResolution::VGA}) {
            // A true result from writeLayoutToGameExe means the write failed, and the fixture
            // gives up.
            if (writeLayoutToGameExe(exe(), r, demoLayout(r)))
                QFAIL("cannot write the stand-in's layout");
            // The spoiled word is patched in memory and written back once for each resolution, so
            // both resolutions carry the bad damage-part X.
            Bytes bytes = readWholeFile(exe());
            putWord(bytes, GameExeLayoutTable::damageGaugeParts(r)[0].xOffset, 0xCDAB);
            writeWholeFile(exe(), bytes);
        }
        app.settings().writeString("Paths", "GP2", exe().string());
        app.main->resize(1400, 1000);
        app.main->show();
        // Opens the game's own cockpit picture for the chosen resolution, so the editor shows it
        // without a layout loaded yet.
        app.trigger(svga ? Commands::OpenGameSvgaCockpit : Commands::OpenGameVgaCockpit);
    }

    fs::path game() const { return app.path("game").toStdString(); }
    fs::path exe() const { return game() / "GP2.EXE"; }
    const CockpitLayout& layout() const { return app.layout(); }
    EditorWindow* editor() { return app.main->editorWindow(); }
    CockpitShape* shape(const char* name) { return editor()->shape(name); }
    // Looks a command up by its object name as it stands, such as "BitBtn2".
    bool enabled(const char* command) { return app.main->command(command)->isEnabled(); }
    // The answer is queued before the trigger because the confirm is asked while PatchGame runs.
    void exportLayout(bool yes) {
        app.prompts.answerConfirm(yes);
        app.trigger(Commands::PatchGame);
    }

    AppFixture app;
    CockpitResolution resolution;
};

}  // namespace

// Each slot builds its own GameOnScreen, so no state carries over from one test to the next.
class LayoutGameTest : public QObject {
    Q_OBJECT
private slots:
    // However an editor window appears, every shape stands where the layout
    // says: its value times the zoom, at its base size.
    void everyNewEditorWindowStandsOnTheLayout_data() {
        // "mask" loads the layout from GP2.EXE, "svga"/"vga" open the game's
        // picture, "close" closes it, "pcx" opens the SVGA picture as a file.
        QTest::addColumn<QStringList>("steps");
        // Each row starts from the SVGA picture opened by the fixture and ends by checking every
        // shape's geometry.
        QTest::newRow("same picture again") << QStringList{"mask", "svga"};
        QTest::newRow("same picture again at 200%")
            << QStringList{"mask", "zoom 2", "svga", "zoom 2"};
        QTest::newRow("VGA picture after SVGA") << QStringList{"mask", "vga"};
        QTest::newRow("From PCX File over an open window") << QStringList{"mask", "pcx"};
        QTest::newRow("From PCX File after Close File")
            << QStringList{"mask", "close", "pcx", "zoom 2"};
        // The second "mask" fails on the cut file, and "svga" then reopens the picture after that
        // failed load.
        QTest::newRow("after a failed load") << QStringList{"mask", "cut GP2.EXE", "mask", "svga"};
    }
    void everyNewEditorWindowStandsOnTheLayout() {
        QFETCH(QStringList, steps);
        GameOnScreen road(true);
        MainWindow& main = *road.app.main;
        for (const QString& step : steps) {
            if (step.startsWith("zoom ")) {
                // "zoom 2" picks index 2 in the zoom box; the number after the space is used as
                // the index.
                main.zoomBox()->setCurrentIndex(step.mid(5).toInt());
            } else if (step == "pcx") {
                // The pending file name is set first, so OpenPicture opens the game's SVGA picture
                // without asking for a file.
                main.session().setPendingFileName(
                    QString::fromStdString((road.game() / "BITMAPS" / "CPITHI.PCX").string()));
                road.app.trigger(Commands::OpenPicture);
            } else if (step == "cut GP2.EXE") {
                Bytes bytes = readWholeFile(road.exe());
                // Cuts GP2.EXE just before the SVGA table entry for value 20, so a later load
                // cannot read the whole table.
                bytes.resize(GameExeLayoutTable::offset(CockpitResolution::SVGA, 20));
                writeWholeFile(road.exe(), bytes);
            } else {
                const std::pair<const char*, CommandId> commands[] = {
                    {"mask", Commands::LoadLayoutFromGame},
                    {"svga", Commands::OpenGameSvgaCockpit},
                    {"vga", Commands::OpenGameVgaCockpit},
                    {"close", Commands::ClosePicture}};
                bool known = false;
                // A step names at most one command; an unknown step fails with the step text as
                // its message.
                for (const auto& [name, command] : commands)
                    if (step == name) {
                        road.app.trigger(command);
                        known = true;
                    }
                QVERIFY2(known, qPrintable(step));
            }
        }
        QVERIFY(road.editor());
        const ZoomScale scale = main.zoom().scale();
        const CockpitDocument& document = main.document();
        // A shape's rectangle is its document position and base size for the document's
        // resolution, each passed through the zoom scale. At 200% a shape at (230, 40) with base
        // 10 by 8 would span (460, 80, 20, 16).
        for (CockpitShape* shape : road.editor()->shapes()) {
            const Instrument& instrument = shape->instrument();
            const QPoint at = document.position(instrument);
            const PixelSize base = instrument.baseSize(document.resolution());
            QCOMPARE(shape->geometry(),
                     QRect(scale.toWindow(at.x()), scale.toWindow(at.y()),
                           scale.sizeToWindow(base.width), scale.sizeToWindow(base.height)));
        }
        // The layout is compared with the demo only in the rows without the cut.
        if (!steps.contains("cut GP2.EXE"))
            QCOMPARE(road.layout(), demoLayout(CockpitResolution::SVGA));
    }

    // A picture opened again shows no layout: nothing can be patched from it
    // until a layout is shown for it. Loading the mask again keeps the values
    // (never zeros), and the patch then writes only what moved.
    void reopeningThePictureKeepsTheLayoutForThePatch() {
        GameOnScreen road(true);
        road.app.trigger(Commands::LoadLayoutFromGame);
        road.app.trigger(Commands::OpenGameSvgaCockpit);
        // Reopening the picture leaves both commands disabled until a layout is shown for it
        // again.
        QVERIFY(!road.app.main->command("BitBtn2")->isEnabled());
        QVERIFY(!road.app.main->command("PatchGP21")->isEnabled());
        road.app.trigger(Commands::LoadLayoutFromGame);
        auto* list = road.app.main->displaysWindow()->findChild<QListWidget*>("RxCheckListBox1");
        // Unchecking and rechecking the list entry for rev1led makes it show again at the loaded
        // position.
        list->item(2)->setCheckState(Qt::Unchecked);  // "Rev 1"
        list->item(2)->setCheckState(Qt::Checked);
        const CockpitLayout shipped = demoLayout(CockpitResolution::SVGA);
        // Values 3 and 4 are rev1led's X and Y.
        QCOMPARE(road.shape("rev1led")->pos(), QPoint(shipped[3], shipped[4]));
        QVERIFY(road.shape("rev1led")->isVisible());

        // A drag by (4, 2) should change only values 3 and 4 in the file, plus the damage-part X
        // that the fixture spoiled.
        dragBy(road.shape("rev1led"), QPoint(4, 2));
        Bytes expected = readWholeFile(road.exe());
        putWord(expected, GameExeLayoutTable::offset(CockpitResolution::SVGA, 3), shipped[3] + 4);
        putWord(expected, GameExeLayoutTable::offset(CockpitResolution::SVGA, 4), shipped[4] + 2);
        const DamageGaugePart& part =
            GameExeLayoutTable::damageGaugeParts(CockpitResolution::SVGA)[0];
        // The patch writes the damage part's X as layout value 57 plus the part's xDistance, which
        // replaces the fixture's 0xCDAB.
        putWord(expected, part.xOffset, shipped[57] + part.xDistance);
        road.exportLayout(true);
        // The whole file is compared, so a write anywhere else would show in the patterned bytes.
        QVERIFY(readWholeFile(road.exe()) == expected);
    }

    void typicalRoad_data() {
        QTest::addColumn<bool>("svga");
        QTest::newRow("SVGA") << true;
        QTest::newRow("VGA") << false;
    }
    // Open the game's picture, load the layout, drag rev1led, export: only the
    // moved values and the damage parts change, the other resolution not at all.
    void typicalRoad() {
        QFETCH(bool, svga);
        GameOnScreen road(svga);
        QVERIFY(road.editor());
        QVERIFY(!road.enabled("BitBtn2"));
        // Shows an empty layout first, so the values compared below must come from the load.
        road.app.showLayout(CockpitLayout{}, 0);

        road.app.trigger(Commands::LoadLayoutFromGame);
        const CockpitLayout shipped = demoLayout(road.resolution);
        QCOMPARE(road.layout(), shipped);
        // The LCD unit's X is fixed per resolution, 230 in SVGA and 112 in VGA; only its Y comes
        // from layout value 0.
        QCOMPARE(road.app.main->document().LcdUnitX(), svga ? 230 : 112);
        QCOMPARE(road.shape("displayunit")->pos(), QPoint(svga ? 230 : 112, shipped[0]));
        QCOMPARE(road.shape("reddamageled")->pos(), QPoint(shipped[57], shipped[58]));
        for (CockpitShape* shape : road.editor()->shapes()) QVERIFY(shape->isVisible());
        QVERIFY(road.enabled("BitBtn2"));
        QVERIFY(road.enabled("PatchGP21"));
        QVERIFY(road.app.main->displaysWindow()->findChild<QWidget*>("Panel1")->isEnabled());
        // A successful load raises no prompt at all.
        QVERIFY(road.app.prompts.shown.isEmpty());

        dragBy(road.shape("rev1led"), QPoint(20, 10));
        // The drag adds its window offset straight to the values, so at this zoom one window pixel
        // moves a value by one.
        QCOMPARE(road.layout()[3], shipped[3] + 20);
        QCOMPARE(road.layout()[4], shipped[4] + 10);

        // The expected bytes start from the file as it is now, so the other resolution's table,
        // spoiled word included, must stay as it is.
        Bytes expected = readWholeFile(road.exe());
        putWord(expected, GameExeLayoutTable::offset(road.resolution, 3), shipped[3] + 20);
        putWord(expected, GameExeLayoutTable::offset(road.resolution, 4), shipped[4] + 10);
        const DamageGaugePart& part = GameExeLayoutTable::damageGaugeParts(road.resolution)[0];
        putWord(expected, part.xOffset, shipped[57] + part.xDistance);

        road.exportLayout(true);
        // With prompting on, the confirm comes first and the success message names the resolution.
        QCOMPARE(road.app.prompts.shown, QStringList({AskPatch, svga ? SvgaDone : VgaDone}));
        QVERIFY(readWholeFile(road.exe()) == expected);
    }

    void answeringNoWritesNothing() {
        GameOnScreen road(true);
        road.app.trigger(Commands::LoadLayoutFromGame);
        // A changed value gives the patch something to write, so the unchanged bytes prove that No
        // stopped it.
        road.app.setLayoutValue(1, road.layout()[1] + 7);
        const Bytes before = readWholeFile(road.exe());
        road.exportLayout(false);
        QCOMPARE(road.app.prompts.shown, QStringList({AskPatch}));
        QVERIFY(readWholeFile(road.exe()) == before);
    }

    void withoutPromptPatchesAtOnce() {
        GameOnScreen road(false);
        // With the Prompt option off, PatchGame writes at once without the confirm.
        road.app.settings().writeBool("Options", "Prompt", false);
        road.app.trigger(Commands::LoadLayoutFromGame);
        road.app.setLayoutValue(1, 33);
        road.app.trigger(Commands::PatchGame);
        QCOMPARE(road.app.prompts.shown, QStringList({VgaDone}));
        // Reading value 1 of the VGA table back through GameExeReader confirms that the patch
        // landed in that table.
        QCOMPARE(GameExeReader(road.exe()).value(CockpitResolution::VGA, 1), 33);
    }

    void failuresWriteNothing() {
        struct Fault {
            const char* what;
            void (*spoil)(GameOnScreen& road, const fs::path& exe);
            // Expected prompts, in order, for the patch attempt after the fault is applied.
            QStringList shown;  // <exe> stands for GP2.EXE's path
        };
        const Fault faults[] = {
            {"no file", [](GameOnScreen&, const fs::path& exe) { fs::remove(exe); }, {CantFind}},
            {"no path",
             [](GameOnScreen& road, const fs::path&) {
                 road.app.settings().writeString("Paths", "GP2", "");
             },
             {CantFind}},
            {"too short",
             [](GameOnScreen&, const fs::path& exe) {
                 const Bytes whole = readWholeFile(exe);
                 // Keeps only the first 1285470 bytes; the patch then fails after the confirm.
                 writeWholeFile(exe, Bytes(whole.begin(), whole.begin() + 1285470));
             },
             {AskPatch, UnablePatch}},
            {"write-protected",
             [](GameOnScreen&, const fs::path& exe) {
                 // Read-only for everyone, so opening for writing fails, and the message adds the
                 // file's path.
                 fs::permissions(
                     exe, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             },
             {AskPatch, UnablePatch + "\r\n\r\n<exe> is write-protected."}},
            {"a folder",
             [](GameOnScreen& road, const fs::path&) {
                 // The path then names a folder, which counts as not finding GP2.EXE.
                 road.app.settings().writeString("Paths", "GP2", road.game().string());
             },
             {CantFind}},
            {"shape off the picture",
             [](GameOnScreen& road, const fs::path&) { road.app.setLayoutValue(1, -3); },
             {AskPatch,
              "error: Gear Gauge X -3 lies outside what the game can store (0 to 65535)."}},
            {"LCD unit out of range",
             [](GameOnScreen& road, const fs::path&) { road.app.setLayoutValue(0, 600); },
             {AskPatch,
              "error: LCD Display Unit Y 600 lies outside what the game can store (0 to 537)."}},
        };
        for (const Fault& fault : faults) {
            GameOnScreen road(true);
            road.app.trigger(Commands::LoadLayoutFromGame);
            // Every round first moves value 3, so a patch that got through would change the file.
            road.app.setLayoutValue(3, road.layout()[3] + 5);
            const fs::path exe = road.exe();
            const bool hadFile = fs::exists(exe);
            fault.spoil(road, exe);
            const bool hasFile = fs::exists(exe);
            // The snapshot is taken after the fault is applied, so it is what the failed patch
            // must leave untouched; it is empty when the file is gone.
            const Bytes before = hasFile ? readWholeFile(exe) : Bytes{};

            QStringList shown = fault.shown;
            for (QString& line : shown) line.replace("<exe>", QString::fromStdString(exe.string()));
            // A Yes is queued only for faults that reach the confirm; the others fail before
            // asking.
            if (shown.first() == AskPatch) road.app.prompts.answerConfirm(true);
            road.app.trigger(Commands::PatchGame);
            QVERIFY2(road.app.prompts.shown == shown,
                     qPrintable(QString(fault.what) + ": " + road.app.prompts.shown.join(" | ")));
            // The file must have existed before the fault, and the patch must neither create nor
            // delete it.
            QVERIFY2(fs::exists(exe) == hasFile && hadFile, fault.what);
            if (hasFile) QVERIFY2(readWholeFile(exe) == before, fault.what);
            // Gives write access back to the folder and the file, undoing the write-protected
            // fault before the next round.
            fs::permissions(road.game(), fs::perms::owner_all);
            if (hasFile) fs::permissions(exe, fs::perms::owner_read | fs::perms::owner_write);
        }
    }

    // The backup is the file as it was before the program's first patch, and
    // a later patch leaves it alone.
    void thePatchBacksUpTheGameOnce() {
        GameOnScreen road(true);
        const fs::path backup = road.game() / "GP2.EXE.bak";
        fs::remove(backup);  // the fixture's own set-up patched the file
        road.app.trigger(Commands::LoadLayoutFromGame);
        const Bytes original = readWholeFile(road.exe());
        road.app.setLayoutValue(3, road.layout()[3] + 5);
        road.exportLayout(true);
        QVERIFY(fs::exists(backup));
        // The backup holds the bytes as they were before this patch, including the fixture's
        // spoiled damage-part X.
        QVERIFY(readWholeFile(backup) == original);
        const Bytes patchedOnce = readWholeFile(road.exe());
        QVERIFY(patchedOnce != original);

        road.app.setLayoutValue(3, road.layout()[3] + 5);
        road.exportLayout(true);
        // The second patch changes GP2.EXE again but leaves the backup as it was after the first.
        QVERIFY(readWholeFile(road.exe()) != patchedOnce);
        QVERIFY(readWholeFile(backup) == original);
        QCOMPARE(road.app.prompts.shown, QStringList({AskPatch, SvgaDone, AskPatch, SvgaDone}));
    }

    // A file without the game's identity values is written only when the
    // player says Yes to the question.
    void aForeignFileIsPatchedOnlyOnYes() {
        GameOnScreen road(true);
        road.app.trigger(Commands::LoadLayoutFromGame);
        road.app.setLayoutValue(3, road.layout()[3] + 5);
        Bytes foreign = readWholeFile(road.exe());
        foreign.at(1282428) ^= 0x01;  // the last of the four identity values
        writeWholeFile(road.exe(), foreign);
        fs::remove(road.game() / "GP2.EXE.bak");
        const QString question = "confirm: " + QString::fromStdString(road.exe().string()) +
                                 " does not look like the game's GP2.EXE (another program's "
                                 "file, or a damaged one); patch anyway?";

        // Answers are used in order: Yes to the patch question, then No to the foreign-file
        // question.
        road.app.prompts.answerConfirm(true);
        road.app.prompts.answerConfirm(false);
        road.app.trigger(Commands::PatchGame);
        QCOMPARE(road.app.prompts.shown, QStringList({AskPatch, question}));
        QVERIFY(readWholeFile(road.exe()) == foreign);
        // Saying No to the foreign file also means no backup is made.
        QVERIFY(!fs::exists(road.game() / "GP2.EXE.bak"));
        // The layout stays unsaved, because nothing was written.
        QVERIFY(road.app.main->document().isModified());

        // The shown prompts are cleared, so the second attempt's prompts are checked on their own.
        road.app.prompts.clear();
        road.app.prompts.answerConfirm(true);
        road.app.prompts.answerConfirm(true);
        road.app.trigger(Commands::PatchGame);
        QCOMPARE(road.app.prompts.shown, QStringList({AskPatch, question, SvgaDone}));
        QCOMPARE(GameExeReader(road.exe()).value(CockpitResolution::SVGA, 3),
                 demoLayout(CockpitResolution::SVGA)[3] + 5);
        // The backup is taken from the foreign file as it stood before this patch.
        QVERIFY(readWholeFile(road.game() / "GP2.EXE.bak") == foreign);
    }

    // A byte that does not read back as written is a failure, named, never a
    // success, and the layout stays unsaved.
    void aReadBackMismatchIsAFailure() {
        GameOnScreen road(true);
        road.app.trigger(Commands::LoadLayoutFromGame);
        road.app.setLayoutValue(3, road.layout()[3] + 5);
        const std::uint32_t spoiled = GameExeLayoutTable::offset(CockpitResolution::SVGA, 3);
        // The hook runs after the write and before the check, flipping every bit of value 3's low
        // byte, so the bytes on disk no longer match what was written.
        setGameExeReadBackHookForTesting([spoiled](const fs::path& exe) {
            Bytes bytes = readWholeFile(exe);
            bytes.at(spoiled) ^= 0xFF;
            writeWholeFile(exe, bytes);
        });
        road.exportLayout(true);
        // The hook is cleared at once, so no later patch sees the flipped byte.
        setGameExeReadBackHookForTesting({});
        QCOMPARE(road.app.prompts.shown.size(), 2);
        const QString failure = road.app.prompts.shown.last();
        // The failure names the first value that read back differently, here value 3 as "1st Rev
        // LED X".
        QVERIFY2(failure.startsWith(UnablePatch + "\r\n\r\n1st Rev LED X did not read back"),
                 qPrintable(failure));
        QVERIFY(road.app.main->document().isModified());
    }

    void loadWithoutAGameExe() {
        GameOnScreen road(true);
        // All shapes are hidden first, so the checks below can tell whether a load showed them.
        road.app.trigger(Commands::HideAllDisplays);
        for (CockpitShape* shape : road.editor()->shapes()) QVERIFY(!shape->isVisible());
        const CockpitLayout before = road.layout();

        // No path: nothing at all happens.
        road.app.settings().writeString("Paths", "GP2", "");
        // An empty path makes the load do nothing: no prompt, and the shapes stay hidden.
        road.app.trigger(Commands::LoadLayoutFromGame);
        QVERIFY(road.app.prompts.shown.isEmpty());
        QVERIFY(!road.editor()->shapes()[0]->isVisible());

        // A path without a file: the error, every shape shown, nothing enabled.
        road.app.settings().writeString("Paths", "GP2", (road.game() / "gone.exe").string());
        // A path to a missing file gives one error, shows every shape and keeps the layout as it
        // was.
        road.app.trigger(Commands::LoadLayoutFromGame);
        QCOMPARE(road.app.prompts.shown, QStringList({"error: Unable to load mask"}));
        for (CockpitShape* shape : road.editor()->shapes()) QVERIFY(shape->isVisible());
        QCOMPARE(road.layout(), before);
        QVERIFY(!road.enabled("BitBtn2"));
    }

    void clearMaskThenLoadShowsEveryShapeAgain() {
        GameOnScreen road(true);
        road.app.trigger(Commands::LoadLayoutFromGame);
        // Hiding all displays hides the shapes but keeps the loaded values.
        road.app.trigger(Commands::HideAllDisplays);
        for (CockpitShape* shape : road.editor()->shapes()) QVERIFY(!shape->isVisible());
        QCOMPARE(road.layout(), demoLayout(CockpitResolution::SVGA));
        // Loading again shows every shape at its loaded position and raises no prompt.
        road.app.trigger(Commands::LoadLayoutFromGame);
        for (CockpitShape* shape : road.editor()->shapes()) QVERIFY(shape->isVisible());
        QCOMPARE(road.shape("gear1")->pos(), QPoint(demoLayout(CockpitResolution::SVGA)[1],
                                                    demoLayout(CockpitResolution::SVGA)[2]));
        QVERIFY(road.app.prompts.shown.isEmpty());
    }
};

PITWRIGHT_GUI_TEST(LayoutGameTest)
#include "layout_game_test.moc"
