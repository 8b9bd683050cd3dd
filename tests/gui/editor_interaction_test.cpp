// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include "gui/app/main_window.h"
#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/document/session.h"
#include "gui/editor/cockpit_picture.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/displays_window.h"
#include "gui/editor/editor_window.h"
#include "gui/editor/zoom_level.h"
#include "gui/support/app_fixture.h"
#include "gui/support/drag.h"
#include "gui/widgets/colour_box.h"
#include "support/gp2_exe_standin.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// A cockpit picture open in the editor, with a layout shown on it the way the
// layout loaders show one: values, LCD X, all shapes visible, Zoom.
struct InteractionCockpit {
    // The middle argument to layoutFrom sets the display unit's Y, 300 on SVGA and 150 on VGA,
    // which the geometry and drag checks below rely on; at 100% the picture is 640×480 or 320×200.
    explicit InteractionCockpit(bool svga) {
        app.openPatternCockpit({2800, 2200}, layoutFrom(10, svga ? 300 : 150, 1), svga);
    }
    MainWindow& main() { return *app.main; }
    const CockpitLayout& layout() { return app.layout(); }
    // Null when the document has no selected instrument, so tests can check that nothing is
    // picked.
    CockpitShape* selectedShape() {
        const Instrument* selected = app.main->document().selected();
        return selected ? editor()->shape(*selected) : nullptr;
    }
    EditorWindow* editor() { return app.main->editorWindow(); }
    CockpitShape* shape(const char* name) { return editor()->shape(name); }
    // Zooms through the toolbar combo box, taking the same path as a user's choice.
    void zoomTo(int index) { main().zoomBox()->setCurrentIndex(index); }

    AppFixture app;
};

// Status panels 1, 3 and 5 hold the picked display's name, X and Y, as the checks below read them.
QStringList positionPanels(MainWindow& main) {
    return {main.statusText(1), main.statusText(3), main.statusText(5)};
}

}  // namespace

class EditorInteractionTest : public QObject {
    Q_OBJECT
private slots:
    // One child shape per instrument, stacked in catalogue order from rev1led to displayunit;
    // tooltips and hints come from the catalogue, and a display can have a hint without a tooltip.
    void shapesComeFromTheCatalogue() {
        InteractionCockpit cockpit(true);
        QObjectList stack = cockpit.editor()->Image1()->children();
        QCOMPARE(stack.size(), InstrumentCount);
        QCOMPARE(stack.first()->objectName(), QString("rev1led"));
        QCOMPARE(stack.last()->objectName(), QString("displayunit"));
        QCOMPARE(cockpit.shape("warn4led")->toolTip(), QString("1st Warning LED"));
        QCOMPARE(cockpit.shape("oppstrengthled")->toolTip(), QString());
        QCOMPARE(cockpit.shape("oppstrengthled")->hint(), QString("Opposition strength"));
        // Default look: red, solid, not filled.
        CockpitShape* gear = cockpit.shape("gear1");
        QCOMPARE(gear->penColor(), QColor(Qt::red));
        QCOMPARE(gear->penStyle(), Qt::SolidLine);
        QCOMPARE(gear->brushStyle(), Qt::NoBrush);
        // At 100% window pixels equal game pixels: the LCD stands at X 230, Y 300, 187 by 90.
        QCOMPARE(cockpit.shape("displayunit")->geometry(), QRect(230, 300, 187, 90));
    }

    // Each geometry is the 100% one scaled and truncated: at SVGA 50% gear1 at 11, 12 goes to 5, 6
    // and the LCD's width 187 to 93; VGA shows the LCD at 112, 150, 94 by 38, so 50% gives 56, 75,
    // 47, 19.
    void zoomThroughAllSteps_data() {
        QTest::addColumn<bool>("svga");
        QTest::addColumn<int>("index");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QRect>("gear");  // gear1 at X, Y = 11, 12
        QTest::addColumn<QRect>("lcd");
        QTest::newRow("SVGA 50%") << true << 0 << QSize(320, 240) << QRect(5, 6, 10, 14)
                                  << QRect(115, 150, 93, 45);
        QTest::newRow("SVGA 300%")
            << true << 3 << QSize(1920, 1440) << QRect(33, 36, 63, 84) << QRect(690, 900, 561, 270);
        QTest::newRow("SVGA 400%") << true << 4 << QSize(2560, 1920) << QRect(44, 48, 84, 112)
                                   << QRect(920, 1200, 748, 360);
        QTest::newRow("VGA 50%") << false << 0 << QSize(160, 100) << QRect(5, 6, 7, 5)
                                 << QRect(56, 75, 47, 19);
        QTest::newRow("VGA 200%") << false << 2 << QSize(640, 400) << QRect(22, 24, 28, 22)
                                  << QRect(224, 300, 188, 76);
    }
    void zoomThroughAllSteps() {
        QFETCH(bool, svga);
        QFETCH(int, index);
        QFETCH(QSize, area);
        QFETCH(QRect, gear);
        QFETCH(QRect, lcd);
        InteractionCockpit cockpit(svga);
        cockpit.zoomTo(index);
        QCOMPARE(cockpit.main().zoom().ZoomIndex(), index);
        QCOMPARE(cockpit.editor()->Image1()->size(), area);
        QCOMPARE(cockpit.editor()->widget()->size(), area);
        QCOMPARE(cockpit.shape("gear1")->geometry(), gear);
        QCOMPARE(cockpit.shape("displayunit")->geometry(), lcd);
        // 50% and 100% both report factor 1; above that the factor equals the index.
        QCOMPARE(cockpit.main().zoom().ZoomFactor(), index <= 1 ? 1 : index);
        // Each game pixel is a crisp block of the zoom.
        const QImage picture =
            cockpit.editor()->Image1()->image().convertToFormat(QImage::Format_RGB32);
        const QImage shown = cockpit.editor()->Image1()->grab(QRect(QPoint(0, 0), area)).toImage();
        // At 50% one window pixel shows every second game pixel, so test points are rounded down
        // to even game coordinates and halved: 101 becomes 100 and lands on window pixel 50.
        const int factor = index == 0 ? 1 : index;
        const int step = index == 0 ? 2 : 1;
        // Checks the diagonal of each factor-sized block; at 300% game pixel 300, 4 fills window
        // pixels 900 to 902 and 12 to 14.
        for (QPoint game : {QPoint(300 / step * step, 4), QPoint(101 / step * step, 190)})
            for (int d = 0; d < factor; ++d)
                QCOMPARE(shown.pixel(game.x() * factor / step + d, game.y() * factor / step + d),
                         picture.pixel(game));
        // Back to 100 % with "1:1".
        cockpit.app.trigger(Commands::ShowActualSize);
        QCOMPARE(cockpit.main().zoomBox()->currentText(), QString("100%"));
        // "1:1" restores the picture's own size and gear1's unscaled position.
        QCOMPARE(cockpit.editor()->Image1()->size(), svga ? QSize(640, 480) : QSize(320, 200));
        QCOMPARE(cockpit.shape("gear1")->geometry().topLeft(), QPoint(11, 12));
    }

    void zoomModeClicksStepThroughTheList() {
        InteractionCockpit cockpit(true);
        CockpitPicture* picture = cockpit.editor()->Image1();
        cockpit.app.trigger(Commands::ZoomPointer);
        // The zoom pointer is a bitmap cursor with its hot spot at the top-left corner.
        QCOMPARE(picture->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(picture->cursor().hotSpot(), QPoint(0, 0));
        QStringList seen;
        for (int click = 0; click < 4; ++click) {
            QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(2, 2));
            seen << cockpit.main().zoomBox()->currentText();
        }
        // Starting at 100%, left clicks step up the list and stop at 400%; right clicks step down
        // and stop at 50%.
        QCOMPARE(seen, QStringList({"200%", "300%", "400%", "400%"}));
        seen.clear();
        for (int click = 0; click < 5; ++click) {
            QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(2, 2));
            seen << cockpit.main().zoomBox()->currentText();
        }
        QCOMPARE(seen, QStringList({"300%", "200%", "100%", "50%", "50%"}));
        // SVGA at 50% is 640×480 halved.
        QCOMPARE(picture->size(), QSize(320, 240));
        cockpit.app.trigger(Commands::DefaultPointer);
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(2, 2));
        // With the default pointer a click no longer zooms.
        QCOMPARE(cockpit.main().zoomBox()->currentText(), QString("50%"));
    }

    void outlineLookFromTheSettings() {
        InteractionCockpit cockpit(true);
        CockpitShape* gear = cockpit.shape("gear1");
        // BackColor is 0x00BBGGRR, so 0xFF0000 is blue.
        cockpit.app.settings().writeInteger("Options", "BackColor", 0xFF0000);  // blue
        cockpit.app.settings().writeInteger("Mask", "Outline", 2);
        cockpit.app.settings().writeInteger("Mask", "Background", 5);
        // The store is written first and the look is read only after setvalues applies it.
        cockpit.editor()->setvalues();
        QCOMPARE(gear->penColor(), QColor(Qt::blue));
        QCOMPARE(gear->penStyle(), Qt::SolidLine);
        QCOMPARE(gear->brushStyle(), Qt::NoBrush);
        // Outline 0 gives a dotted pen and Background 1 a solid fill in the BackColor, where 2 and
        // 5 above left the default solid, unfilled look.
        cockpit.app.settings().writeInteger("Mask", "Outline", 0);
        cockpit.app.settings().writeInteger("Mask", "Background", 1);
        cockpit.editor()->setvalues();
        QCOMPARE(gear->penStyle(), Qt::DotLine);
        QCOMPARE(gear->brushStyle(), Qt::SolidPattern);
        QCOMPARE(gear->brushColor(), QColor(Qt::blue));
    }

    void pickingHighlightsAndTheColourBoxIsStored() {
        InteractionCockpit cockpit(true);
        MainWindow& main = cockpit.main();
        selectColour(main.colourBox(), QColor(Qt::green));
        // The choice is stored as 0x00BBGGRR; pure green reads 0x00FF00 in either byte order.
        QCOMPARE(cockpit.app.settings().readInteger("Options", "Color", 0), 0x00FF00);
        drag(cockpit.shape("warn1led"), QPoint(2, 2), {});
        // Pressing warn1led picks it: its name shows as "4th Warning LED" with X 21 and Y 22, it
        // takes the chosen colour, moves to the top of the stack and becomes row 6 of the displays
        // list.
        QCOMPARE(positionPanels(main), QStringList({"4th Warning LED", "21", "22"}));
        QCOMPARE(cockpit.shape("warn1led")->penColor(), QColor(Qt::green));
        QCOMPARE(cockpit.editor()->Image1()->children().last(), cockpit.shape("warn1led"));
        QCOMPARE(main.displaysWindow()->findChild<QListWidget*>("RxCheckListBox1")->currentRow(),
                 6);
        // A new colour shows at the next pick; the previous shape goes back.
        selectColour(main.colourBox(), QColor(Qt::yellow));
        QCOMPARE(cockpit.shape("warn1led")->penColor(), QColor(Qt::green));
        drag(cockpit.shape("gear1"), QPoint(1, 1), {});
        // Picking gear1 returns warn1led to the default red and gives gear1 the new yellow.
        QCOMPARE(cockpit.shape("warn1led")->penColor(), QColor(Qt::red));
        QCOMPARE(cockpit.shape("gear1")->penColor(), QColor(Qt::yellow));
        // A pick reads no settings: what another program wrote into ZLT.INI
        // shows once the settings are applied again ("setvalues").
        cockpit.app.settings().writeInteger("Options", "Color", 0xFF0000);
        drag(cockpit.shape("warn1led"), QPoint(2, 2), {});
        // The stored blue is ignored here: the pick reuses the yellow held since the last
        // colour-box choice.
        QCOMPARE(cockpit.shape("warn1led")->penColor(), QColor(Qt::yellow));
        cockpit.app.trigger(Commands::ReapplyMaskLook);
        drag(cockpit.shape("gear1"), QPoint(1, 1), {});
        // After ReapplyMaskLook the stored blue is in effect for the next pick.
        QCOMPARE(cockpit.shape("gear1")->penColor(), QColor(Qt::blue));
    }

    // Stored game pixels are window pixels divided by the zoom and truncated: 301, 302 at 300%
    // both give 100; at 50% each window pixel is two game pixels, so 101, 60 store 202, 120.
    void draggingStoresGamePixels_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QPoint>("corner");  // where the dragged corner ends, window pixels
        QTest::addColumn<QPoint>("stored");
        QTest::newRow("100%") << 1 << QPoint(401, 121) << QPoint(401, 121);
        QTest::newRow("200%") << 2 << QPoint(401, 121) << QPoint(200, 60);
        QTest::newRow("300% truncates") << 3 << QPoint(301, 302) << QPoint(100, 100);
        QTest::newRow("50% two game pixels each") << 0 << QPoint(101, 60) << QPoint(202, 120);
    }
    void draggingStoresGamePixels() {
        QFETCH(int, index);
        QFETCH(QPoint, corner);
        QFETCH(QPoint, stored);
        InteractionCockpit cockpit(true);
        cockpit.zoomTo(index);
        const CockpitLayout before = cockpit.layout();
        CockpitShape* rev1 = cockpit.shape("rev1led");
        const QPoint grab(3, 4);
        // The pointer starts over the shape at the grab offset; the last point of the path puts
        // the shape's corner exactly on the target.
        const QPoint start = rev1->pos() + grab;
        // Down and right in small steps: the shape follows the pointer all the way.
        QList<QPoint> path;
        // Ten straight-line steps; midway points are truncated by the division by 10, but step 10
        // reaches corner + grab exactly.
        for (int step = 1; step <= 10; ++step) path << start + (corner + grab - start) * step / 10;
        drag(rev1, grab, path);
        // The shape stays where dropped in window pixels, even at 300% where 301 is not a multiple
        // of 3.
        QCOMPARE(rev1->pos(), corner);
        CockpitLayout expected = before;
        expected[3] = stored.x();
        expected[4] = stored.y();
        QCOMPARE(cockpit.layout(), expected);  // odd values elsewhere survive, also at 50 %
        // The readouts show the stored game values, not the window position.
        QCOMPARE(
            positionPanels(cockpit.main()),
            QStringList({"1st Rev LED", QString::number(stored.x()), QString::number(stored.y())}));
    }

    void dragStopsAtThePictureEdges() {
        InteractionCockpit cockpit(true);
        CockpitShape* gear = cockpit.shape("gear1");
        // Over another shape the drag goes on; a pointer past the picture's
        // edge takes the display as far as the edge, not further.
        drag(gear, QPoint(1, 1),
             {cockpit.shape("displayunit")->pos() + QPoint(5, 5), QPoint(700, 100)});
        // The whole gauge stays on the picture: 640 - 21.
        QCOMPARE(gear->pos(), QPoint(619, 99));
        // Grabbed at 10, 10 and dropped with the pointer at 5, 5, the corner would be at -5, -5;
        // it stops at 0, 0 and X 0 is stored.
        drag(gear, QPoint(10, 10), {QPoint(5, 5)});
        QCOMPARE(gear->pos(), QPoint(0, 0));
        QCOMPARE(cockpit.layout()[1], 0);
        // A value of another display is left untouched by the move.
        QCOMPARE(cockpit.layout()[57], 67);  // the others keep theirs
    }

    // A drag step repaints only the shape's old and new place; what the window
    // shows afterwards must still be exactly a full repaint of the picture: no
    // outline left behind, none missing, the picture intact around it.
    void dragStepsLeaveTheWindowAsAFullRepaintWould() {
        InteractionCockpit cockpit(true);
        cockpit.zoomTo(2);
        // Lets the first paint finish before the press, so later repaints are only those the drag
        // causes.
        QApplication::processEvents();
        CockpitShape* gear = cockpit.shape("gear1");
        CockpitPicture* picture = cockpit.editor()->Image1();
        const QPoint grab(2, 3);
        QTest::mousePress(gear, Qt::LeftButton, {}, grab);
        QPoint pointer = gear->pos() + grab;
        for (const QPoint step :
             {QPoint(8, 3), QPoint(8, 3), QPoint(-3, 9), QPoint(40, -20), QPoint(1, 0)}) {
            pointer += step;
            moveHeld(gear, gear->mapFromParent(pointer));
            // Each step is painted before the next, as in a real drag.
            QApplication::processEvents();
        }
        QTest::mouseRelease(gear, Qt::LeftButton, {}, gear->mapFromParent(pointer));
        QApplication::processEvents();
        QCOMPARE(gear->pos(), pointer - grab);
        // The screen grab is what the window shows after the partial repaints; picture->grab
        // renders the picture afresh, so the two must match pixel for pixel.
        const QPoint origin = picture->mapTo(&cockpit.main(), QPoint(0, 0));
        const QImage shown = cockpit.main()
                                 .screen()
                                 ->grabWindow(cockpit.main().winId(), origin.x(), origin.y(),
                                              picture->width(), picture->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage full = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), full.size());
        QVERIFY(shown == full);
    }

    // The position readouts draw numbers their own quick way; they must look
    // exactly as a label with the same text would.
    void positionReadoutsLookLikeLabels() {
        InteractionCockpit cockpit(true);
        // StatusPanel3 shows status text 3, the X readout.
        auto* panel = cockpit.main().findChild<QLabel*>("StatusPanel3");
        QVERIFY(panel);
        for (const QString& text :
             {QString("0"), QString("1234567890"), QString("-56"), QString("Position X:")}) {
            cockpit.main().setStatusText(3, text);
            QLabel label(text);
            // The label copies the panel's frame, size, font, palette and background fill, so only
            // the way of drawing differs.
            label.setFrameStyle(panel->frameStyle());
            label.setFixedSize(panel->size());
            label.setFont(panel->font());
            label.setPalette(panel->palette());
            label.setAutoFillBackground(true);
            const QImage expected = label.grab().toImage();
            const QImage shown = panel->grab().toImage();
            QVERIFY2(shown == expected, qPrintable(text));
        }
    }

    void displayUnitMovesOnlyVertically_data() {
        QTest::addColumn<bool>("svga");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("loadedY");
        QTest::addColumn<int>("pointerY");  // window pixels, grabbed at its top edge
        QTest::addColumn<int>("top");       // window pixels
        QTest::addColumn<int>("stored");
        QTest::newRow("VGA 100% stops at line 126") << false << 1 << 150 << 100 << 126 << 126;
        QTest::newRow("VGA 300% stops at 378") << false << 3 << 150 << 30 << 378 << 126;
        QTest::newRow("VGA 100% below the limit") << false << 1 << 150 << 160 << 160 << 160;
        QTest::newRow("VGA loaded above drops to 126") << false << 1 << 20 << 10 << 126 << 126;
        // SVGA Y 0 and 1 come back from a layout file as 322: 2 is its top.
        QTest::newRow("SVGA up to 2") << true << 1 << 300 << 0 << 2 << 2;
        QTest::newRow("SVGA 200%") << true << 2 << 300 << 401 << 401 << 200;
    }
    void displayUnitMovesOnlyVertically() {
        QFETCH(bool, svga);
        QFETCH(int, index);
        QFETCH(int, loadedY);
        QFETCH(int, pointerY);
        QFETCH(int, top);
        QFETCH(int, stored);
        InteractionCockpit cockpit(svga);
        // Sets the LCD's stored Y before zooming, so the loaded-above case starts at 20.
        cockpit.app.setLayoutValue(0, loadedY);
        cockpit.zoomTo(index);
        CockpitShape* lcd = cockpit.shape("displayunit");
        const int left = lcd->x();
        // Grabbed on its top edge; the second point moves 56 pixels right, which must not move it
        // sideways.
        drag(lcd, QPoint(4, 0), {QPoint(left + 4, pointerY), QPoint(left + 60, pointerY)});
        QCOMPARE(lcd->pos(), QPoint(left, top));
        QCOMPARE(cockpit.layout()[0], stored);
        // The LCD X stays at the layout's value, 230 on SVGA and 112 on VGA.
        QCOMPARE(cockpit.main().document().LcdUnitX(), svga ? 230 : 112);
        QCOMPARE(positionPanels(cockpit.main()),
                 QStringList({"LCD Display Unit", svga ? "230" : "112", QString::number(stored)}));
    }

    void displaysOnOffHidesAndShows() {
        InteractionCockpit cockpit(false);
        MainWindow& main = cockpit.main();
        DisplaysWindow* window = main.displaysWindow();
        auto* list = window->findChild<QListWidget*>("RxCheckListBox1");
        QCOMPARE(list->count(), InstrumentCount);
        // Row 11 is the LCD, labelled "LCD Displayunit" here and "LCD Display Unit" in the status
        // bar.
        QCOMPARE(list->item(11)->text(), QString("LCD Displayunit"));
        QVERIFY(window->findChild<QWidget*>("Panel1")->isEnabled());
        CockpitShape* lcd = cockpit.shape("displayunit");

        // Unticking hides the LCD and leaves nothing selected.
        list->item(11)->setCheckState(Qt::Unchecked);
        QVERIFY(!lcd->isVisible());
        QVERIFY(!cockpit.selectedShape());
        // Ticking shows, selects and names it.
        list->item(11)->setCheckState(Qt::Checked);
        QVERIFY(lcd->isVisible());
        QCOMPARE(cockpit.selectedShape(), lcd);
        QCOMPARE(main.statusText(1), QString("LCD Display Unit"));

        // Emitting itemClicked directly stands in for a click on row 6, which picks warn1led.
        emit list->itemClicked(list->item(6));
        QCOMPARE(cockpit.selectedShape(), cockpit.shape("warn1led"));
        QCOMPARE(main.statusText(1), QString("4th Warning LED"));

        // Button2 hides every display and unticks its row, yet the selection stays on warn1led.
        window->findChild<QPushButton*>("Button2")->click();
        for (CockpitShape* shape : cockpit.editor()->shapes()) QVERIFY(!shape->isVisible());
        QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(cockpit.selectedShape(), cockpit.shape("warn1led"));
        // A hidden shape cannot be grabbed: the press lands on the picture.
        const QPoint gear = cockpit.shape("gear1")->pos();
        QTest::mousePress(cockpit.editor()->Image1(), Qt::LeftButton, {}, gear + QPoint(1, 1));
        QTest::mouseRelease(cockpit.editor()->Image1(), Qt::LeftButton, {}, gear + QPoint(1, 1));
        QCOMPARE(cockpit.selectedShape(), cockpit.shape("warn1led"));
        // Button1 shows every display again.
        window->findChild<QPushButton*>("Button1")->click();
        for (CockpitShape* shape : cockpit.editor()->shapes()) QVERIFY(shape->isVisible());

        // With the mouse: unticking a line leaves no shape selected, even one
        // that was picked by the same click; ticking it selects and highlights it.
        cockpit.app.trigger(Commands::ShowDisplaySelection);
        QApplication::processEvents();
        clickTickBox(list, 0);
        QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
        QVERIFY(!cockpit.shape("gear1")->isVisible());
        QVERIFY(!cockpit.selectedShape());
        clickTickBox(list, 0);
        QVERIFY(cockpit.shape("gear1")->isVisible());
        QCOMPARE(cockpit.selectedShape(), cockpit.shape("gear1"));
        QCOMPARE(main.statusText(1), QString("Gear Gauge"));
        cockpit.app.trigger(Commands::ShowDisplaySelection);

        // Its close box hides it and unticks the View menu item.
        QAction* item = main.command("DisplaySelection1");
        // Triggering the menu action shows the window and ticks the item.
        item->trigger();
        QVERIFY(window->isVisible() && item->isChecked());
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(!item->isChecked());

        // With no picture open the window's Panel1 is disabled, where it was enabled with one.
        cockpit.app.trigger(Commands::ClosePicture);
        QVERIFY(!window->findChild<QWidget*>("Panel1")->isEnabled());
    }
};

PITWRIGHT_GUI_TEST(EditorInteractionTest)
#include "editor_interaction_test.moc"
