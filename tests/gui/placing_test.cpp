// SPDX-License-Identifier: GPL-3.0-or-later
// Placing a display to the pixel: the navigator, key nudges, typed positions,
// undo and redo, zoom with the wheel, the picture export, and putting back
// the game's shipped layout.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>
#include <filesystem>

#include "core/layout_patch.h"
#include "core/layout_restore.h"
#include "core/pcx_writer.h"
#include "demo/demo_game.h"
#include "gui/editor/cockpit_picture.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/navigator_window.h"
#include "gui/editor/tool_window.h"
#include "gui/gamelayout/set_default_dialog.h"
#include "gui/support/app_fixture.h"
#include "gui/support/windows.h"
#include "support/gp2_exe_standin.h"
#include "support/pcx_fixtures.h"

using namespace Pitwright;
using namespace Pitwright::Testing;
namespace fs = std::filesystem;

namespace {

// A cockpit picture open in the editor with a layout shown on it: every value
// 10 + its index, the LCD unit at SVGA Y 300 or VGA Y 150.
struct PlacingCockpit {
    // SVGA by default, so most tests place on the 640x480 picture. With each value 10 + its index,
    // gear1 starts at (11, 12) and rev1led at (13, 14), the starting points several tests compare
    // against.
    explicit PlacingCockpit(bool svga = true) {
        app.openPatternCockpit({2800, 2200}, layoutFrom(10, svga ? 300 : 150, 1), svga);
    }
    MainWindow& main() { return *app.main; }
    CockpitDocument& document() { return main().document(); }
    EditorWindow* editor() { return main().editorWindow(); }
    CockpitShape* shape(const char* name) { return editor()->shape(name); }
    const Instrument& instrument(const char* name) { return *instrumentByShapeName(name); }
    // Game pixels from the document, not the shape's widget position, which scales with the zoom:
    // at 200 % gear1 at (3, 22) sits at widget (6, 44).
    QPoint position(const char* name) { return document().position(instrument(name)); }
    // As a loader puts it, beyond the picture too.
    void place(const char* name, QPoint at) {
        const Instrument& display = instrument(name);
        // The LCD unit's X is left alone; it keeps the X the layout was shown with.
        if (!display.isDisplayUnit()) app.setLayoutValue(display.xIndex, at.x());
        app.setLayoutValue(display.yIndex, at.y());
    }
    void select(const char* name) { document().select(&instrument(name)); }
    // An index into the zoom box: 0 is 50 %, 1 is 100 % (the default), 2 is 200 %, 3 is 300 % and
    // 4 is 400 %.
    void zoomTo(int index) { main().zoomBox()->setCurrentIndex(index); }
    // Tests compare this count before and after an action to check how many undo steps it added.
    int steps() { return document().undoStack().count(); }
    NavigatorWindow* openNavigator() {
        // ShowNavigator toggles, so triggering it while the navigator is up would close it; the
        // menu item's tick decides whether to trigger.
        if (!main().command("Navigator1")->isChecked()) app.trigger(Commands::ShowNavigator);
        return navigator();
    }
    // Tests rely on this giving null once the navigator is switched off or closed.
    NavigatorWindow* navigator() { return main().findChild<NavigatorHost*>()->window(); }
    // Edit1 holds the X and Edit2 the Y of the selected display.
    QString box(const char* name) { return navigator()->findChild<QLineEdit*>(name)->text(); }
    // The text is set and then committed with Return, as a player would type it.
    void typeInto(const char* name, const QString& text) {
        QLineEdit* box = navigator()->findChild<QLineEdit*>(name);
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    AppFixture app;
};

void moveHeld(QWidget* widget, QPoint local) {
    // Reports no button changing but the left button held, which is how the moves of a drag look;
    // the event goes straight to the widget.
    QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(widget, &move);
}

// Pressing at (0, 0) grabs the shape's top-left corner, so that corner follows the pointer; the
// target is given in the picture's coordinates and mapped into the shape's.
void dragTo(CockpitShape* shape, QPoint corner) {
    QTest::mousePress(shape, Qt::LeftButton, {}, QPoint(0, 0));
    moveHeld(shape, shape->mapFromParent(corner));
    QTest::mouseRelease(shape, Qt::LeftButton, {}, shape->mapFromParent(corner));
}

void wheel(QWidget* widget, QPoint local, int angle, Qt::KeyboardModifiers modifiers) {
    // The angle goes in as a vertical angleDelta with no pixelDelta; 120 is one wheel notch.
    QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

SetDefaultDialog* setDefaultDialog() {
    // Found before any command opens it: the tests expect the dialog to exist already, hidden, and
    // to be shown by RestoreShippedLayout.
    return topLevelOfType<SetDefaultDialog>();
}

}  // namespace

// Each test builds its own fixture, so none depends on state left by another.
class PlacingTest : public QObject {
    Q_OBJECT
private slots:
    // zoom is a zoom box index and step is the navigator's step. The arrows are BitBtn1 up,
    // BitBtn2 left, BitBtn3 right and BitBtn4 down.
    void navigatorArrowStep_data() {
        QTest::addColumn<bool>("svga");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QPoint>("end");
        // The step counts in window pixels: 10 at 200 % moves 5 game pixels, 100 to 105.
        QTest::newRow("200 %, step 10, right")
            << true << 2 << "gear1" << QPoint(100, 50) << 10 << "BitBtn3" << 1 << QPoint(105, 50);
        // Three clicks of 3 at 200 % are 1.5 game pixels each and add up to 4.5, giving Y 54;
        // dropping or rounding each click on its own would give 53 or 56.
        QTest::newRow("200 %, odd steps add up")
            << true << 2 << "gear1" << QPoint(100, 50) << 3 << "BitBtn4" << 3 << QPoint(100, 54);
        QTest::newRow("step 0 moves nothing")
            << true << 1 << "gear1" << QPoint(100, 50) << 0 << "BitBtn1" << 1 << QPoint(100, 50);
        // The arrows stop where a drag stops: the whole display on the picture.
        QTest::newRow("stops at the left edge")
            << true << 1 << "rev1led" << QPoint(1, 50) << 4 << "BitBtn2" << 1 << QPoint(0, 50);
        // Two steps of 10 from 625 would reach 645; 629 is as far as rev1led's corner goes with
        // the display still on the 640-pixel picture.
        QTest::newRow("stops at the right edge")
            << true << 1 << "rev1led" << QPoint(625, 50) << 10 << "BitBtn3" << 2 << QPoint(629, 50);
        // 10 at 200 % is 5 pixels from 449, but 452 is the lowest corner that keeps gear1 whole on
        // the 480-line picture.
        QTest::newRow("stops at the bottom edge at 200 %")
            << true << 2 << "gear1" << QPoint(100, 449) << 10 << "BitBtn4" << 1 << QPoint(100, 452);
        // A display already past the limit is not pulled back by an arrow pointing outwards; it
        // just stays.
        QTest::newRow("beyond the edge: no further out")
            << true << 1 << "rev1led" << QPoint(635, 50) << 4 << "BitBtn3" << 1 << QPoint(635, 50);
        // Moving back counts from where the display stands: 635 less two steps of 4 is 627, with
        // no jump to 629 first.
        QTest::newRow("beyond the edge: back towards the picture")
            << true << 1 << "rev1led" << QPoint(635, 50) << 4 << "BitBtn2" << 2 << QPoint(627, 50);
        QTest::newRow("LCD unit: left does nothing")
            << true << 1 << "displayunit" << QPoint(230, 300) << 10 << "BitBtn2" << 1
            << QPoint(230, 300);
        QTest::newRow("LCD unit: right does nothing")
            << false << 2 << "displayunit" << QPoint(112, 150) << 10 << "BitBtn3" << 1
            << QPoint(112, 150);
        QTest::newRow("VGA LCD unit stops at line 126")
            << false << 1 << "displayunit" << QPoint(112, 130) << 10 << "BitBtn1" << 1
            << QPoint(112, 126);
        QTest::newRow("VGA LCD unit stops at line 126 at 300 %")
            << false << 3 << "displayunit" << QPoint(112, 128) << 10 << "BitBtn1" << 1
            << QPoint(112, 126);
        QTest::newRow("SVGA LCD unit stops at the top line it can be stored at")
            << true << 1 << "displayunit" << QPoint(230, 6) << 10 << "BitBtn1" << 1
            << QPoint(230, 2);
        // One line down from 379 is 380, which is not accepted; the unit goes on to 381.
        QTest::newRow("SVGA LCD unit: a step of 1 goes to the next storable line")
            << true << 1 << "displayunit" << QPoint(230, 379) << 1 << "BitBtn4" << 1
            << QPoint(230, 381);
    }
    void navigatorArrowStep() {
        QFETCH(bool, svga);
        QFETCH(int, zoom);
        QFETCH(QString, name);
        QFETCH(QPoint, start);
        QFETCH(int, step);
        QFETCH(QString, arrow);
        QFETCH(int, clicks);
        QFETCH(QPoint, end);
        PlacingCockpit cockpit(svga);
        // Shape names are taken as Latin-1 bytes for the fixture's char-pointer helpers.
        const QByteArray shapeName = name.toLatin1();
        // Placed before the zoom and the selection are set, as a loaded layout would be.
        cockpit.place(shapeName, start);
        cockpit.zoomTo(zoom);
        cockpit.select(shapeName);
        NavigatorWindow* navigator = cockpit.openNavigator();
        navigator->setStep(step);
        // Counted after setStep, so changing the step itself is not part of the compared count.
        const int stepsBefore = cockpit.steps();
        for (int i = 0; i < clicks; ++i) navigator->findChild<QToolButton*>(arrow)->click();

        QCOMPARE(cockpit.position(shapeName), end);
        QCOMPARE(cockpit.box("Edit1"), QString::number(end.x()));
        QCOMPARE(cockpit.box("Edit2"), QString::number(end.y()));
        // Status bar fields 3 and 5 show the selected display's X and Y.
        QCOMPARE(cockpit.main().statusText(3), QString::number(end.x()));
        QCOMPARE(cockpit.main().statusText(5), QString::number(end.y()));
        const CockpitLayout& layout = cockpit.app.layout();
        // The LCD unit's X is not checked in the layout, as place does not write it either.
        if (name != "displayunit") QCOMPARE(layout[cockpit.instrument(shapeName).xIndex], end.x());
        QCOMPARE(layout[cockpit.instrument(shapeName).yIndex], end.y());
        // A run of steps of one display is one undo step.
        QCOMPARE(cockpit.steps(), stepsBefore + (end == start ? 0 : 1));
    }

    // The Scalemode setting is the navigator's step, as the spin box's 7 shows.
    void navigatorWindowLife() {
        PlacingCockpit cockpit;
        cockpit.app.settings().writeInteger("Config", "Scalemode", 7);
        NavigatorWindow* navigator = cockpit.openNavigator();
        QVERIFY(navigator && navigator->isVisible());
        QCOMPARE(navigator->windowTitle(), QString("Navigator"));
        QCOMPARE(navigator->findChild<QSpinBox*>("SpinEdit1")->value(), 7);
        // 100 pixels, or as wide as its caption needs on a title bar that
        // also holds an icon and three boxes.
        QCOMPARE(navigator->width(), std::max(100, captionFittingWidth(*navigator)));
        QVERIFY(navigator->width() >= navigator->fontMetrics().horizontalAdvance("Navigator") +
                                          6 * navigator->fontMetrics().height());
        const QRect frame = cockpit.main().frameGeometry();
        // The navigator's right edge sits 20 pixels in from the main window's: a frame ending at X
        // 1399 with a 100-pixel navigator gives left 1280.
        QCOMPARE(navigator->frameGeometry().left(), frame.right() + 1 - navigator->width() - 20);
        // Its whole frame sits just above the status bar, overlapping nothing.
        QCOMPARE(navigator->frameGeometry().bottom() + 1,
                 cockpit.main().statusBar()->mapToGlobal(QPoint(0, 0)).y());

        // No display selected: the arrows do nothing.
        navigator->findChild<QToolButton*>("BitBtn3")->click();
        // gear1 stays at its starting (11, 12).
        QCOMPARE(cockpit.position("gear1"), QPoint(11, 12));

        // "All" keeps the one navigator.
        cockpit.app.trigger(Commands::ShowAllToolWindows);
        // The same window comes back, not a second navigator.
        QCOMPARE(cockpit.navigator(), navigator);

        // Switched off by the menu: the step is not kept.
        navigator->setStep(3);
        cockpit.app.trigger(Commands::ShowNavigator);
        QVERIFY(!cockpit.navigator());
        // Switching off through the menu leaves the stored 7, not the 3 just set.
        QCOMPARE(cockpit.app.settings().readInteger("Config", "Scalemode", 0), 7);
        // Closed by its close box: the step is kept and the item unticked.
        navigator = cockpit.openNavigator();
        // On reopening, the step is read back from the setting.
        QCOMPARE(navigator->step(), 7);
        navigator->setStep(42);
        navigator->close();
        QVERIFY(!cockpit.navigator());
        QVERIFY(!cockpit.main().command("Navigator1")->isChecked());
        // Closing by the close box stores the step and unticks the menu item.
        QCOMPARE(cockpit.app.settings().readInteger("Config", "Scalemode", 0), 42);
        QCOMPARE(cockpit.openNavigator()->step(), 42);
    }

    // VGA, where the 320x200 picture gives gear1 smaller limits than in SVGA.
    void typedPositions() {
        PlacingCockpit cockpit(false);
        cockpit.select("gear1");
        cockpit.openNavigator();
        const int stepsBefore = cockpit.steps();
        // Spaces around the number are accepted.
        cockpit.typeInto("Edit1", " 123 ");
        QCOMPARE(cockpit.position("gear1"), QPoint(123, 12));
        QCOMPARE(cockpit.shape("gear1")->pos(), QPoint(123, 12));
        // Beyond a limit the display goes as far as it may, and the box says so.
        cockpit.typeInto("Edit2", "-4");
        QCOMPARE(cockpit.position("gear1"), QPoint(123, 0));
        QCOMPARE(cockpit.box("Edit2"), QString("0"));
        // The box carries a tooltip once a typed value has been limited.
        QVERIFY(!cockpit.navigator()->findChild<QLineEdit*>("Edit2")->toolTip().isEmpty());
        cockpit.typeInto("Edit1", "99999999");
        // gear1 is 14 pixels wide in VGA, so 306 is the furthest X that keeps it whole.
        QCOMPARE(cockpit.position("gear1"), QPoint(320 - 14, 0));
        QCOMPARE(cockpit.box("Edit1"), QString("306"));
        cockpit.typeInto("Edit1", "123");
        // Four steps: X 123, Y 0, X 306 and X 123 again.
        QCOMPARE(cockpit.steps(), stepsBefore + 4);
        // Anything but a number is refused and the box shows the position again.
        for (const char* typed : {"abc", "12.5", ""}) {
            cockpit.typeInto("Edit1", typed);
            QCOMPARE(cockpit.box("Edit1"), QString("123"));
        }
        // Refused text adds no undo step.
        QCOMPARE(cockpit.steps(), stepsBefore + 4);
        // The LCD unit keeps its X and, in VGA, its line.
        cockpit.select("displayunit");
        cockpit.typeInto("Edit1", "50");
        // The LCD unit's X is refused and the box goes back to 112.
        QCOMPARE(cockpit.box("Edit1"), QString("112"));
        cockpit.typeInto("Edit2", "100");
        QCOMPARE(cockpit.position("displayunit"), QPoint(112, 126));
        cockpit.app.trigger(Commands::Undo);
        // One undo takes back the typed Y, since the refused X made no step.
        QCOMPARE(cockpit.position("displayunit"), QPoint(112, 150));
        QCOMPARE(cockpit.box("Edit2"), QString("150"));
    }

    // VGA at 200 %, showing that key nudges count game pixels whatever the zoom.
    void keyboardNudges() {
        PlacingCockpit cockpit(false);
        cockpit.zoomTo(2);
        EditorWindow* editor = cockpit.editor();
        // Nothing selected: the keys move nothing.
        QTest::keyClick(editor, Qt::Key_Right);
        QCOMPARE(cockpit.position("gear1"), QPoint(11, 12));

        cockpit.select("gear1");
        const int stepsBefore = cockpit.steps();
        QTest::keyClick(editor, Qt::Key_Right);
        QTest::keyClick(editor, Qt::Key_Right);
        QTest::keyClick(editor, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
        // Two Right presses add 2 (11 to 13), Shift+Down adds 10 (12 to 22) and Shift+Left takes
        // 10 (13 to 3).
        QCOMPARE(cockpit.position("gear1"), QPoint(3, 22));
        QCOMPARE(cockpit.shape("gear1")->pos(), QPoint(6, 44));
        QCOMPARE(cockpit.main().statusText(3), QString("3"));
        QCOMPARE(cockpit.main().statusText(5), QString("22"));
        // The four presses on one display make a single undo step.
        QCOMPARE(cockpit.steps(), stepsBefore + 1);
        // The undo item names the display that moved.
        QCOMPARE(cockpit.main().command("Undo1")->text(), QString("&Undo Move Gear Gauge"));

        cockpit.select("displayunit");
        QTest::keyClick(editor, Qt::Key_Left);
        QTest::keyClick(editor, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(editor, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(editor, Qt::Key_Up, Qt::ShiftModifier);
        // Left is ignored for the LCD unit; three Shift+Up from 150 would reach 120, so it stops
        // at 126.
        QCOMPARE(cockpit.position("displayunit"), QPoint(112, 126));

        // The first undo takes back the LCD unit's run and the second gear1's.
        cockpit.app.trigger(Commands::Undo);
        QCOMPARE(cockpit.position("displayunit"), QPoint(112, 150));
        cockpit.app.trigger(Commands::Undo);
        QCOMPARE(cockpit.position("gear1"), QPoint(11, 12));
        // The shape is back at (22, 24), twice (11, 12) at 200 %.
        QCOMPARE(cockpit.shape("gear1")->pos(), QPoint(22, 24));
    }

    void tabWalksThroughTheVisibleDisplays() {
        PlacingCockpit cockpit;
        EditorWindow* editor = cockpit.editor();
        // Gives -1 when nothing is selected.
        auto selectedLine = [&] {
            const Instrument* selected = cockpit.document().selected();
            return selected ? selected->listLine : -1;
        };
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(selectedLine(), 0);
        cockpit.document().setVisible(instrumentByListLine(1), false);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(selectedLine(), 2);
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(selectedLine(), 0);
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(selectedLine(), InstrumentCount - 1);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(selectedLine(), 0);
        // Status bar field 1 names the selected display.
        QCOMPARE(cockpit.main().statusText(1), QString("Gear Gauge"));
        // With every display hidden there is nothing to walk to.
        cockpit.app.trigger(Commands::HideAllDisplays);
        // Selection is cleared so that Tab starts from nothing.
        cockpit.document().select(nullptr);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(selectedLine(), -1);
    }

    void undoAndRedoGiveBackExactLayouts() {
        PlacingCockpit cockpit;
        QMenuBar* bar = cockpit.main().menuBar();
        QStringList menus;
        for (QAction* menu : bar->actions())
            if (menu->isVisible()) menus << menu->text();
        // Only visible menus are counted, and only the first four are compared.
        QCOMPARE(menus.mid(0, 4), QStringList({"&File", "&Edit", "&Mask", "&Options"}));
        QAction* undo = cockpit.main().command("Undo1");
        QAction* redo = cockpit.main().command("Redo1");
        QCOMPARE(undo->shortcut(), QKeySequence("Ctrl+Z"));
        QCOMPARE(redo->shortcuts(),
                 QList<QKeySequence>({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
        QVERIFY(!redo->isEnabled());
        QCOMPARE(redo->text(), QString("&Redo"));

        // Each step appends the layout after it, so index i is the layout after i steps.
        std::vector<CockpitLayout> layouts{cockpit.app.layout()};
        dragTo(cockpit.shape("rev1led"), QPoint(200, 120));
        layouts.push_back(cockpit.app.layout());
        QCOMPARE(undo->text(), QString("&Undo Move 1st Rev LED"));
        QTest::keyClick(cockpit.editor(), Qt::Key_Up);
        layouts.push_back(cockpit.app.layout());
        CockpitLayout loaded = demoLayout(CockpitResolution::SVGA);
        // 230 is the SVGA LCD unit X, as in the arrow rows.
        cockpit.document().showLayout(loaded, 230, "Load Mask from GP2");
        layouts.push_back(cockpit.app.layout());
        QCOMPARE(undo->text(), QString("&Undo Load Mask from GP2"));
        // Each step has to change the layout, or an undo that did nothing would still compare
        // equal.
        QVERIFY(layouts[1] != layouts[0] && layouts[2] != layouts[1] && layouts[3] != layouts[2]);

        // Undo three times, checking layouts 2, 1 and then 0.
        for (int i = 2; i >= 0; --i) {
            cockpit.app.trigger(Commands::Undo);
            QCOMPARE(cockpit.app.layout(), layouts[static_cast<std::size_t>(i)]);
        }
        QCOMPARE(redo->text(), QString("&Redo Move 1st Rev LED"));
        // Back at (13, 14): at the default 100 % the shape's position equals its game pixels.
        QCOMPARE(cockpit.shape("rev1led")->pos(), QPoint(13, 14));
        for (std::size_t i = 1; i <= 3; ++i) {
            cockpit.app.trigger(Commands::Redo);
            QCOMPARE(cockpit.app.layout(), layouts[i]);
        }
        QVERIFY(!redo->isEnabled());

        // Hiding is a step too; another picture starts a fresh history.
        cockpit.app.trigger(Commands::HideAllDisplays);
        // Hiding every display is named Clear Mask in the undo item.
        QCOMPARE(undo->text(), QString("&Undo Clear Mask"));
        cockpit.app.trigger(Commands::Undo);
        QVERIFY(cockpit.shape("gear1")->isVisible());
        cockpit.main().session().setPendingFileName(cockpit.app.path("cockpit.pcx"));
        // Opening a picture asks about the unsaved moves; Discard lets it go ahead.
        cockpit.app.prompts.answerChoice("&Discard");  // the moves are in no file
        cockpit.app.trigger(Commands::OpenPicture);
        // The new picture starts with an empty undo stack.
        QVERIFY(!undo->isEnabled());
        QCOMPARE(undo->text(), QString("&Undo"));
    }

    void ctrlWheelZoomsAroundThePointer() {
        PlacingCockpit cockpit;
        CockpitPicture* picture = cockpit.editor()->Image1();
        QWidget* viewport = cockpit.main().mdiArea()->viewport();
        const QPoint under(300, 200);
        const QPoint before = picture->mapTo(viewport, under);
        auto zoomIndex = [&] { return cockpit.main().zoom().ZoomIndex(); };

        // A plain wheel does not zoom: the index stays at 1.
        wheel(picture, under, 120, Qt::NoModifier);
        QCOMPARE(zoomIndex(), 1);
        wheel(picture, under, 120, Qt::ControlModifier);
        QCOMPARE(zoomIndex(), 2);
        // The picture pixel under the pointer keeps its place in the viewport; at 200 % it lies at
        // twice its local point.
        QCOMPARE(picture->mapTo(viewport, under * 2), before);

        // Over a shape too: gear1 (X, Y = 11, 12) grabbed 2 pixels in at 200 %
        // is game pixel (12, 13), which at 400 % lies 4 pixels in.
        CockpitShape* gear = cockpit.shape("gear1");
        const QPoint gearBefore = gear->mapTo(viewport, QPoint(2, 2));
        // 240 is two notches, taking the zoom from index 2 to 4.
        wheel(gear, QPoint(2, 2), 240, Qt::ControlModifier);
        QCOMPARE(zoomIndex(), 4);
        QCOMPARE(cockpit.main().zoomBox()->currentText(), QString("400%"));
        QCOMPARE(gear->mapTo(viewport, QPoint(4, 4)), gearBefore);

        // Half a notch waits for the other half; the list ends at 50 %.
        wheel(picture, under, -60, Qt::ControlModifier);
        QCOMPARE(zoomIndex(), 4);
        // The two halves add up to one notch, 4 to 3.
        wheel(picture, under, -60, Qt::ControlModifier);
        QCOMPARE(zoomIndex(), 3);
        // Six notches from 3 would go below the list, so the zoom stops at index 0, 50 %.
        wheel(picture, under, -720, Qt::ControlModifier);
        QCOMPARE(zoomIndex(), 0);
    }

    void exportPictureWritesThePngAsShown() {
        PlacingCockpit cockpit;
        QVERIFY(cockpit.main().command("ExportPicture1")->isEnabled());
        cockpit.zoomTo(2);
        const QString target = cockpit.app.path("design");
        // The name has no extension; .png is added, as the reader below expects.
        cockpit.app.prompts.answerFileDialog(target);
        cockpit.app.trigger(Commands::ExportPicture);
        QCOMPARE(cockpit.app.prompts.lastDialogTitle, QString("Export Picture"));
        // The dialog starts at the open picture's name with a .png extension.
        QCOMPARE(cockpit.app.prompts.lastDialogFolder, cockpit.app.path("cockpit.png"));
        QImageReader reader(target + ".png");
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        // The export is as shown: the 640x480 picture at 200 % gives 1280x960.
        QCOMPARE(image.size(), QSize(1280, 960));
        // gear1 at X, Y = 11, 12 has its red outline at window pixel (22, 24).
        QCOMPARE(image.pixelColor(22, 24), QColor(Qt::red));
        // Only the save dialog was shown; no error or confirmation.
        QCOMPARE(cockpit.app.prompts.shown, QStringList({"save: Export Picture"}));

        // The open cockpit picture is never overwritten.
        const QString picture = cockpit.app.path("cockpit.pcx");
        const auto pictureBytes = readWholeFile(picture.toStdString());
        cockpit.app.prompts.clear();
        cockpit.app.prompts.answerFileDialog(picture);
        cockpit.app.trigger(Commands::ExportPicture);
        // The save dialog and then an error.
        QCOMPARE(cockpit.app.prompts.shown.size(), 2);
        QVERIFY(cockpit.app.prompts.shown[1].startsWith("error: Unable to export the picture"));
        QVERIFY(readWholeFile(picture.toStdString()) == pictureBytes);

        cockpit.app.trigger(Commands::ClosePicture);
        // With no picture open there is nothing to export.
        QVERIFY(!cockpit.main().command("ExportPicture1")->isEnabled());
    }

    // A shipped GP2.EXE on a CD folder and the game's GP2.EXE, each holding both layouts; the
    // game's has three values moved.
    void setMaskToDefaultDialog() {
        AppFixture app;
        app.main->show();
        const fs::path root = app.path("disks").toStdString();
        fs::create_directories(root / "cd" / "gp2");
        fs::create_directories(root / "game");
        const fs::path shipped = root / "cd" / "gp2" / "Gp2.Exe";
        writeGp2ExeStandin(shipped, gp2ExeFullSize(), StandinFill::Pattern);
        const fs::path exe = root / "game" / "GP2.EXE";
        writeGp2ExeStandin(exe, gp2ExeFullSize(), StandinFill::Pattern);
        for (CockpitResolution r : {CockpitResolution::SVGA, CockpitResolution::VGA}) {
            QVERIFY(!writeLayoutToGameExe(shipped, r, demoLayout(r)));
            CockpitLayout moved = demoLayout(r);
            // Three values moved by 3 in each resolution give the "3 of 59 values differ" lines
            // below.
            moved[1] += 3;
            moved[2] += 3;
            moved[3] += 3;
            QVERIFY(!writeLayoutToGameExe(exe, r, moved));
        }
        app.settings().writeString("Paths", "GP2", exe.string());

        SetDefaultDialog* dialog = setDefaultDialog();
        // The dialog exists before the command shows it.
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QString("FormSetDefault"));
        app.trigger(Commands::RestoreShippedLayout);
        QVERIFY(dialog->isVisible());
        // The main window is disabled while the dialog is up.
        QVERIFY(!app.main->isEnabled());
        // No CD key: the game's own relative name, with the system's separator.
        QCOMPARE(dialog->sourcePath(), QString("GP2") + QDir::separator() + "GP2.EXE");
        dialog->findChild<QPushButton*>("ButtonCancel")->click();
        QVERIFY(!dialog->isVisible());
        QVERIFY(app.main->isEnabled());

        // The CD's GP2\GP2.EXE is found in the letter case the CD shows.
        app.settings().writeString("Paths", "CD", (root / "cd").string() + "/");
        app.trigger(Commands::RestoreShippedLayout);
        // The path is found with the CD's own lower-case gp2 and Gp2.Exe.
        QCOMPARE(dialog->sourcePath(), QString::fromStdString(shipped.string()));
        QCOMPARE(dialog->differencesText(),
                 QString("SVGA: 3 of 59 values differ\nVGA: 3 of 59 values differ"));

        const auto before = readWholeFile(exe);
        // Only the SVGA layout is restored, and no pictures.
        dialog->setMaskChoice(SetDefaultDialog::OnlySvga);
        dialog->setGraphicsChoice(SetDefaultDialog::NoGraphics);
        dialog->findChild<QPushButton*>("ButtonRestore")->click();
        // No prompt on success; the dialog closes itself.
        QVERIFY(app.prompts.shown.isEmpty());
        QVERIFY(!dialog->isVisible());
        QVERIFY(app.main->isEnabled());
        QCOMPARE(readGameExeLayout(exe, CockpitResolution::SVGA),
                 demoLayout(CockpitResolution::SVGA));
        // The VGA layout still holds the moved values.
        QVERIFY(readGameExeLayout(exe, CockpitResolution::VGA) !=
                demoLayout(CockpitResolution::VGA));
        QVERIFY(readWholeFile(exe) != before);

        // A source that cannot be read writes nothing and keeps the dialog open.
        app.trigger(Commands::RestoreShippedLayout);
        // Setting the source updates the differences text at once.
        dialog->setSourcePath(app.path("nowhere.exe"));
        QCOMPARE(dialog->differencesText(), QString("SVGA: the original GP2.EXE cannot be read\n"
                                                    "VGA: the original GP2.EXE cannot be read"));
        const auto afterFirst = readWholeFile(exe);
        dialog->findChild<QPushButton*>("ButtonRestore")->click();
        QCOMPARE(app.prompts.shown.size(), 1);
        QVERIFY(app.prompts.shown[0].startsWith("default error: "));
        QVERIFY(dialog->isVisible());
        // The failed restore wrote nothing.
        QVERIFY(readWholeFile(exe) == afterFirst);
        // The close box leaves it too.
        dialog->close();
        // Closing by the close box also re-enables the main window.
        QVERIFY(app.main->isEnabled());
    }

    // The default choices (both layouts, both pictures) on a game whose SVGA
    // picture is the player's own and a CD that holds no VGA picture.
    void setMaskToDefaultAsksBeforeReplacingThePlayersPicture() {
        AppFixture app;
        app.main->show();
        const fs::path root = app.path("disks").toStdString();
        // Upper-case GP2 and BITMAPS on the CD.
        const fs::path cdBitmaps = root / "cd" / "GP2" / "BITMAPS";
        const fs::path bitmaps = root / "game" / "BITMAPS";
        fs::create_directories(cdBitmaps);
        fs::create_directories(bitmaps);
        const fs::path exe = root / "game" / "GP2.EXE";
        for (const fs::path& file : {root / "cd" / "GP2" / "GP2.EXE", exe})
            writeGp2ExeStandin(file, gp2ExeFullSize(), StandinFill::Pattern);
        // Writes a 640x480 picture of one colour and returns its bytes for later comparison;
        // colours 1 and 2 make the shipped and the player's pictures differ.
        auto picture = [](const fs::path& path, std::uint8_t colour) {
            PcxPicture pcx = pcxPatternPicture(8, 1, 640, 480);
            std::fill(pcx.pixels.begin(), pcx.pixels.end(), colour);
            writePcxFile(path, pcx, TargetOwner::GameOperation);
            return readWholeFile(path);
        };
        const auto shipped = picture(cdBitmaps / "CPITHI.PCX", 1);
        const auto own = picture(bitmaps / "CPITHI.PCX", 2);
        app.settings().writeString("Paths", "GP2", exe.string());
        app.settings().writeString("Paths", "CD", (root / "cd").string() + "/");
        SetDefaultDialog* dialog = setDefaultDialog();
        const QString question =
            "confirm: The cockpit picture " +
            QString::fromStdString((bitmaps / "CPITHI.PCX").string()) +
            " differs from the original. Replace it? The old picture is kept as " +
            QString::fromStdString((bitmaps / "CPITHI.BAK").string()) + ".";
        // The CD has no CPITLOW.PCX, so the VGA picture is reported as not restored.
        const QString notFound =
            "information: The original layout was restored. These cockpit pictures were not "
            "found on the CD and were not restored: " +
            QString::fromStdString((cdBitmaps / "CPITLOW.PCX").string()) + " (not found).";

        app.trigger(Commands::RestoreShippedLayout);
        // Declining keeps the player's picture, but the layout is still restored and reported.
        app.prompts.answerConfirm(false);
        dialog->findChild<QPushButton*>("ButtonRestore")->click();
        QCOMPARE(app.prompts.shown, (QStringList{question, notFound}));
        QVERIFY(!dialog->isVisible());
        // The player's picture is unchanged.
        QCOMPARE(readWholeFile(bitmaps / "CPITHI.PCX"), own);

        app.prompts.clear();
        app.trigger(Commands::RestoreShippedLayout);
        // Accepting replaces the picture with the CD's and keeps the old one as CPITHI.BAK.
        app.prompts.answerConfirm(true);
        dialog->findChild<QPushButton*>("ButtonRestore")->click();
        QCOMPARE(app.prompts.shown, (QStringList{question, notFound}));
        QCOMPARE(readWholeFile(bitmaps / "CPITHI.PCX"), shipped);
        QCOMPARE(readWholeFile(bitmaps / "CPITHI.BAK"), own);
        // No prompt came that had no prepared answer.
        QVERIFY(app.prompts.unexpected.isEmpty());
    }
};

PITWRIGHT_GUI_TEST(PlacingTest)
#include "placing_test.moc"
