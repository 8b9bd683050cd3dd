// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor shows is what the game gets: every display is pushed to
// the limits of the picture by every road a player has (drag, arrow keys,
// the navigator's arrows and boxes, align, distribute, the grid, loads), in
// both resolutions; each time the layout is patched into a stand-in GP2.EXE
// and written into a layout file, and both read back exactly what the
// document shows.
//
// The limits are worked out by hand: a display's corner from 0 to the picture
// (640x480, 320x200) less its size; the LCD unit keeps its X, and its Y runs
// from SVGA 2 (the coded byte 1; byte 0 reads back from a layout file as 322)
// and VGA 126 (its top line) to the last line its byte gives back above the
// picture's bottom: SVGA 389 (480 - 90 is 390, which byte 185 reads back as
// 389), VGA 162 (200 - 38).
#include <QAction>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "core/game_exe_reader.h"
#include "core/layout_patch.h"
#include "core/layout_value_text.h"
#include "core/zlt_file.h"
#include "demo/demo_game.h"
#include "gui/app/main_window.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/editor_window.h"
#include "gui/editor/navigator_window.h"
#include "gui/support/app_fixture.h"
#include "gui/support/drag.h"
#include "support/gp2_exe_standin.h"

using namespace Pitwright;
using namespace Pitwright::Testing;
namespace fs = std::filesystem;

namespace {

// The game's own picture of the resolution open over a stand-in game, the
// demo layout loaded from its GP2.EXE; patches go out without a question.
struct RoadsCockpit {
    explicit RoadsCockpit(bool svga)
        : resolution(svga ? CockpitResolution::SVGA : CockpitResolution::VGA) {
        makeDemoGame(game());
        writeGp2ExeStandin(exe(), DemoGameExeSize, StandinFill::Pattern);
        for (CockpitResolution r : {CockpitResolution::SVGA, CockpitResolution::VGA})
            if (writeLayoutToGameExe(exe(), r, demoLayout(r)))
                QFAIL("cannot write the stand-in's layout");
        app.settings().writeString("Paths", "GP2", exe().string());
        app.settings().writeBool("Options", "Prompt", false);
        app.main->resize(1400, 1000);
        app.main->show();
        app.trigger(svga ? Commands::OpenGameSvgaCockpit : Commands::OpenGameVgaCockpit);
        app.trigger(Commands::LoadLayoutFromGame);
    }

    fs::path game() const { return app.path("game").toStdString(); }
    fs::path exe() const { return game() / "GP2.EXE"; }
    CockpitDocument& document() { return app.main->document(); }
    EditorWindow* editor() { return app.main->editorWindow(); }
    PixelSize picture() const { return resolutionInfo(resolution).pictureSize; }

    // The corners a display can reach: top left and bottom right.
    QPoint lowest(const Instrument& instrument) const {
        if (instrument.isDisplayUnit())
            return {document_().LcdUnitX(), resolution == CockpitResolution::SVGA ? 2 : 126};
        return {0, 0};
    }
    QPoint highest(const Instrument& instrument) const {
        if (instrument.isDisplayUnit())
            return {document_().LcdUnitX(), resolution == CockpitResolution::SVGA ? 389 : 162};
        const PixelSize size = instrument.baseSize(resolution);
        return {picture().width - size.width, picture().height - size.height};
    }
    const CockpitDocument& document_() const { return app.main->document(); }

    // Patches the layout shown and writes it into a layout file: both read
    // back what the document holds.
    void verifyReadBack(const QString& road) {
        app.prompts.clear();
        app.trigger(Commands::PatchGame);
        QVERIFY2(app.prompts.shown.size() == 1 &&
                     app.prompts.shown[0].startsWith("information: GP2 has successfully"),
                 qPrintable(road + ": " + app.prompts.shown.join(" | ")));
        const CockpitLayout shown = document().CurrentLayout();
        const CockpitLayout patched = readGameExeLayout(exe(), resolution);
        for (int index = 0; index < LayoutValueCount; ++index)
            QVERIFY2(patched[index] == shown[index],
                     qPrintable(QString("%1: GP2.EXE gives %2 = %3, the editor shows %4")
                                    .arg(road)
                                    .arg(QString::fromStdString(layoutValueName(index)))
                                    .arg(patched[index])
                                    .arg(shown[index])));
        ZltFileContents file;
        file.resolution = resolution;
        file.layout = shown;
        const CockpitLayout filed = parseZltImage(composeZltImage(file)).layout;
        for (int index = 0; index < LayoutValueCount; ++index)
            QVERIFY2(filed[index] == shown[index],
                     qPrintable(QString("%1: a layout file gives %2 = %3, the editor shows %4")
                                    .arg(road)
                                    .arg(QString::fromStdString(layoutValueName(index)))
                                    .arg(filed[index])
                                    .arg(shown[index])));
        // Loading it back from the game shows the same layout.
        app.trigger(Commands::LoadLayoutFromGame);
        QVERIFY2(document().CurrentLayout() == shown, qPrintable(road + ": load"));
    }

    // Every display stands at its lowest (or highest) corner.
    void verifyCorners(const QString& road, bool high) {
        for (int number = 0; number < InstrumentCount; ++number) {
            const Instrument& instrument = instrumentByNumber(number);
            const QPoint expected = high ? highest(instrument) : lowest(instrument);
            const QPoint at = document().position(instrument);
            QVERIFY2(at == expected, qPrintable(QString("%1: %2 at %3,%4, expected %5,%6")
                                                    .arg(road)
                                                    .arg(instrument.shapeName.data())
                                                    .arg(at.x())
                                                    .arg(at.y())
                                                    .arg(expected.x())
                                                    .arg(expected.y())));
        }
    }

    // Every display put near the middle, so each road has a way to go.
    void centre() {
        document().select(nullptr);
        for (int number = 0; number < InstrumentCount; ++number)
            document().moveInstrument(instrumentByNumber(number),
                                      {picture().width / 3, picture().height / 3});
    }

    AppFixture app;
    CockpitResolution resolution;
};

void press(QWidget* widget, Qt::Key key, int times) {
    for (int i = 0; i < times; ++i) QTest::keyClick(widget, key, Qt::ShiftModifier);
}

}  // namespace

class PlacingRoadsTest : public QObject {
    Q_OBJECT
private slots:
    void everyRoadGivesTheGameWhatTheEditorShows_data() {
        QTest::addColumn<bool>("svga");
        QTest::newRow("SVGA") << true;
        QTest::newRow("VGA") << false;
    }
    void everyRoadGivesTheGameWhatTheEditorShows() {
        QFETCH(bool, svga);
        RoadsCockpit cockpit(svga);
        CockpitDocument& document = cockpit.document();
        const PixelSize picture = cockpit.picture();
        const int keyPresses = picture.width / 10 + 2;

        // Loads: a layout with every display at its limits, both corners.
        for (const bool high : {false, true}) {
            CockpitLayout layout = document.CurrentLayout();
            for (int number = 0; number < InstrumentCount; ++number) {
                const Instrument& instrument = instrumentByNumber(number);
                const QPoint at = high ? cockpit.highest(instrument) : cockpit.lowest(instrument);
                if (!instrument.isDisplayUnit()) layout[instrument.xIndex] = at.x();
                layout[instrument.yIndex] = at.y();
            }
            document.showLayout(layout, document.LcdUnitX(), "Load");
            cockpit.verifyCorners("load", high);
            cockpit.verifyReadBack("load");
        }

        // Arrow keys, one display at a time, Shift for ten pixels a press.
        for (const bool high : {false, true}) {
            cockpit.centre();
            for (int number = 0; number < InstrumentCount; ++number) {
                document.select(&instrumentByNumber(number));
                press(cockpit.editor(), high ? Qt::Key_Right : Qt::Key_Left, keyPresses);
                press(cockpit.editor(), high ? Qt::Key_Down : Qt::Key_Up, keyPresses);
            }
            cockpit.verifyCorners("keys", high);
            cockpit.verifyReadBack("keys");
        }

        // Drags past the picture's edges, with and without the grid.
        for (const bool snap : {false, true}) {
            cockpit.app.settings().writeBool("Config", "SnapToGrid", snap);
            cockpit.app.settings().writeInteger("Config", "GridSize", 7);
            for (const bool high : {false, true}) {
                cockpit.centre();
                const QPoint beyond =
                    high ? QPoint(picture.width + 50, picture.height + 50) : QPoint(-50, -50);
                for (int number = 0; number < InstrumentCount; ++number) {
                    CockpitShape* shape = cockpit.editor()->shape(instrumentByNumber(number));
                    drag(shape, QPoint(0, 0), {shape->pos() + QPoint(3, 3), beyond});
                }
                const QString road = snap ? "snapped drag" : "drag";
                cockpit.verifyCorners(road, high);
                cockpit.verifyReadBack(road);
            }
        }
        cockpit.app.settings().writeBool("Config", "SnapToGrid", false);

        // The navigator: its arrows to the top left, numbers far beyond the
        // bottom right typed into its boxes.
        cockpit.app.trigger(Commands::ShowNavigator);
        NavigatorWindow* navigator = cockpit.app.main->findChild<NavigatorHost*>()->window();
        QVERIFY(navigator);
        navigator->setStep(99);
        cockpit.centre();
        for (int number = 0; number < InstrumentCount; ++number) {
            document.select(&instrumentByNumber(number));
            for (int i = 0; i < 8; ++i) {
                navigator->findChild<QToolButton*>("BitBtn2")->click();
                navigator->findChild<QToolButton*>("BitBtn1")->click();
            }
        }
        cockpit.verifyCorners("navigator arrows", false);
        cockpit.verifyReadBack("navigator arrows");
        cockpit.centre();
        for (int number = 0; number < InstrumentCount; ++number) {
            document.select(&instrumentByNumber(number));
            for (const char* name : {"Edit1", "Edit2"}) {
                QLineEdit* box = navigator->findChild<QLineEdit*>(name);
                box->setText("99999");
                QTest::keyClick(box, Qt::Key_Return);
            }
            // The box shows where the display stands, not the number typed.
            const QPoint at = document.position(instrumentByNumber(number));
            QCOMPARE(navigator->findChild<QLineEdit*>("Edit2")->text(), QString::number(at.y()));
        }
        cockpit.verifyCorners("navigator boxes", true);
        cockpit.verifyReadBack("navigator boxes");

        // Align to a primary display at a corner: each display goes as far
        // as it can along that edge.
        for (const bool high : {false, true}) {
            cockpit.centre();
            const Instrument& gear = *instrumentByShapeName("gear1");
            document.moveInstrument(gear, high ? cockpit.highest(gear) : cockpit.lowest(gear));
            document.selectAllVisible();
            document.setSelection(document.selection(), &gear);
            cockpit.app.trigger(high ? Commands::AlignRight : Commands::AlignLeft);
            cockpit.app.trigger(high ? Commands::AlignBottom : Commands::AlignTop);
            cockpit.verifyCorners("align", high);
            cockpit.verifyReadBack("align");
        }

        // Distribute between the two corners: everything stays on the
        // picture and storable.
        cockpit.centre();
        document.moveInstrument(*instrumentByShapeName("gear1"), {0, 0});
        document.moveInstrument(*instrumentByShapeName("rev1led"),
                                cockpit.highest(*instrumentByShapeName("rev1led")));
        document.selectAllVisible();
        cockpit.app.trigger(Commands::DistributeHorizontally);
        cockpit.app.trigger(Commands::DistributeVertically);
        cockpit.verifyReadBack("distribute");

        // A group goes as far as its first display can, and the group's LCD
        // unit lands on a storable line.
        for (const bool high : {false, true}) {
            cockpit.centre();
            document.selectAllVisible();
            press(cockpit.editor(), high ? Qt::Key_Right : Qt::Key_Left, keyPresses);
            press(cockpit.editor(), high ? Qt::Key_Down : Qt::Key_Up, keyPresses);
            cockpit.verifyReadBack("group keys");
        }
    }
};

PITWRIGHT_GUI_TEST(PlacingRoadsTest)
#include "placing_roads_test.moc"
