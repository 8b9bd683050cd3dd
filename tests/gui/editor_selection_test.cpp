// SPDX-License-Identifier: GPL-3.0-or-later
// Several displays at once in the editor: Ctrl+click, the rubber band, a
// group moved by drag, keys and navigator, locked displays holding, snapping
// to the grid, and the marks that show the selection and the locks.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "gui/editor/cockpit_picture.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/navigator_window.h"
#include "gui/settings/settings.h"
#include "gui/support/app_fixture.h"
#include "gui/support/drag.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// An SVGA cockpit at 100 %: the four rev LEDs (11 x 11) in a row at
// (100, 100), (120, 100), (140, 100), (160, 100), the gear at (300, 200), the
// LCD unit at (400, 300) and every other display out of the way at (450, 420).
struct SelectionCockpit {
    SelectionCockpit() {
        main().resize(2800, 2200);
        main().show();
        app.openPatternPicture("cockpit.pcx");
        CockpitLayout layout{};
        for (const Instrument& instrument : instruments()) {
            if (instrument.isDisplayUnit()) continue;
            layout[instrument.xIndex] = 450;
            layout[instrument.yIndex] = 420;
        }
        for (int i = 0; i < 4; ++i) {
            const Instrument& rev = *instrumentByShapeName("rev" + std::to_string(i + 1) + "led");
            layout[rev.xIndex] = 100 + 20 * i;
            layout[rev.yIndex] = 100;
        }
        const Instrument& gear = instrument("gear1");
        layout[gear.xIndex] = 300;
        layout[gear.yIndex] = 200;
        layout[0] = 300;
        app.showLayout(layout, 400);
        main().zoomBox()->setCurrentIndex(1);
    }
    MainWindow& main() { return *app.main; }
    CockpitDocument& document() { return main().document(); }
    EditorWindow* editor() { return main().editorWindow(); }
    CockpitPicture* picture() { return editor()->Image1(); }
    CockpitShape* shape(const char* name) { return editor()->shape(name); }
    static const Instrument& instrument(const char* name) { return *instrumentByShapeName(name); }
    QPoint position(const char* name) { return document().position(instrument(name)); }
    QList<QPoint> revs() {
        return {position("rev1led"), position("rev2led"), position("rev3led"), position("rev4led")};
    }
    QStringList selectedNames() {
        QStringList names;
        for (const Instrument* display : document().selection())
            names << QString::fromLatin1(display->shapeName.data(),
                                         static_cast<int>(display->shapeName.size()));
        return names;
    }
    QString primary() {
        const Instrument* display = document().selected();
        return display ? QString::fromLatin1(display->shapeName.data(),
                                             static_cast<int>(display->shapeName.size()))
                       : QString();
    }
    void selectRevs() {
        document().setSelection({&instrument("rev1led"), &instrument("rev2led"),
                                 &instrument("rev3led"), &instrument("rev4led")},
                                &instrument("rev1led"));
    }
    void lock(const char* name) { document().setLocked({&instrument(name)}, true); }
    int steps() { return document().undoStack().count(); }

    AppFixture app;
};

void ctrlClick(QWidget* shape) {
    QTest::mouseClick(shape, Qt::LeftButton, Qt::ControlModifier, QPoint(2, 2));
}

// A rubber band from `from` to `to` (picture pixels), Ctrl held or not.
void band(CockpitPicture* picture, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(picture, Qt::LeftButton, modifiers, from);
    for (int step = 1; step <= 4; ++step) moveHeld(picture, from + (to - from) * step / 4);
    QTest::mouseRelease(picture, Qt::LeftButton, modifiers, to);
}

// A drag whose moves carry `modifiers` (Shift moves freely of the grid).
void dragWith(CockpitShape* shape, QPoint grab, QPoint to, Qt::KeyboardModifiers modifiers) {
    QTest::mousePress(shape, Qt::LeftButton, {}, grab);
    const QPoint local = shape->mapFromParent(to);
    QMouseEvent move(QEvent::MouseMove, local, shape->mapToGlobal(local), Qt::NoButton,
                     Qt::LeftButton, modifiers);
    QApplication::sendEvent(shape, &move);
    QTest::mouseRelease(shape, Qt::LeftButton, modifiers, shape->mapFromParent(to));
}

QList<QPoint> shifted(const QList<QPoint>& points, QPoint by) {
    QList<QPoint> moved;
    for (const QPoint& point : points) moved << point + by;
    return moved;
}

}  // namespace

class EditorSelectionTest : public QObject {
    Q_OBJECT
private slots:
    void ctrlClickAddsAndRemoves() {
        SelectionCockpit cockpit;
        const CockpitLayout before = cockpit.app.layout();
        drag(cockpit.shape("rev1led"), QPoint(2, 2), {});
        ctrlClick(cockpit.shape("rev3led"));
        ctrlClick(cockpit.shape("gear1"));
        QCOMPARE(cockpit.selectedNames(), QStringList({"gear1", "rev1led", "rev3led"}));
        QCOMPARE(cockpit.primary(), QString("gear1"));
        QCOMPARE(cockpit.main().statusText(1), QString("Gear Gauge"));
        QCOMPARE(cockpit.main().statusText(3), QString("300"));
        QCOMPARE(cockpit.main().statusText(6), QString("3 displays"));
        QCOMPARE(cockpit.shape("gear1")->selectionMark(), SelectionMark::Primary);
        QCOMPARE(cockpit.shape("rev1led")->selectionMark(), SelectionMark::Member);
        QCOMPARE(cockpit.shape("rev2led")->selectionMark(), SelectionMark::None);
        // Out again: the one picked before becomes the primary.
        ctrlClick(cockpit.shape("gear1"));
        QCOMPARE(cockpit.selectedNames(), QStringList({"rev1led", "rev3led"}));
        QCOMPARE(cockpit.primary(), QString("rev3led"));
        QCOMPARE(cockpit.main().statusText(6), QString("2 displays"));
        ctrlClick(cockpit.shape("rev1led"));
        QCOMPARE(cockpit.main().statusText(6), QString());
        QCOMPARE(cockpit.shape("gear1")->selectionMark(), SelectionMark::None);
        // Picking moves nothing.
        QCOMPARE(cockpit.app.layout(), before);
        // A plain press on one display selects it alone.
        drag(cockpit.shape("rev2led"), QPoint(2, 2), {});
        QCOMPARE(cockpit.selectedNames(), QStringList({"rev2led"}));
    }

    void rubberBandSelectsTheDisplaysInside() {
        SelectionCockpit cockpit;
        CockpitPicture* picture = cockpit.picture();
        // Round the first three LEDs only: the fourth is cut by the band's edge.
        band(picture, QPoint(95, 95), QPoint(165, 115));
        QCOMPARE(cockpit.selectedNames(), QStringList({"rev1led", "rev2led", "rev3led"}));
        QCOMPARE(cockpit.primary(), QString("rev1led"));
        // With Ctrl the gear joins and the primary stays.
        band(picture, QPoint(290, 190), QPoint(330, 240), Qt::ControlModifier);
        QCOMPARE(cockpit.selectedNames(), QStringList({"gear1", "rev1led", "rev2led", "rev3led"}));
        QCOMPARE(cockpit.primary(), QString("rev1led"));
        // Without Ctrl a band replaces the selection, a hidden display stays out.
        cockpit.document().setVisible(cockpit.instrument("rev4led"), false);
        band(picture, QPoint(95, 95), QPoint(180, 115));
        QCOMPARE(cockpit.selectedNames(), QStringList({"rev1led", "rev2led", "rev3led"}));
        // A click on the picture is no band: the selection stays.
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(cockpit.document().selectionCount(), 3);
        // A band round nothing selects nothing.
        band(picture, QPoint(10, 10), QPoint(60, 60));
        QCOMPARE(cockpit.document().selectionCount(), 0);
    }

    // Dragging any of the selected displays moves them all, as one undo step.
    void aGroupDragIsOneStep() {
        SelectionCockpit cockpit;
        cockpit.selectRevs();
        const QList<QPoint> before = cockpit.revs();
        const int steps = cockpit.steps();
        dragBy(cockpit.shape("rev3led"), QPoint(40, 24));
        QCOMPARE(cockpit.revs(), shifted(before, QPoint(40, 24)));
        QCOMPARE(cockpit.primary(), QString("rev3led"));
        QCOMPARE(cockpit.document().selectionCount(), 4);
        QCOMPARE(cockpit.steps(), steps + 1);
        QCOMPARE(cockpit.shape("rev1led")->pos(), QPoint(140, 124));
        QCOMPARE(cockpit.position("gear1"), QPoint(300, 200));
        cockpit.document().undoStack().undo();
        QCOMPARE(cockpit.revs(), before);
        QCOMPARE(cockpit.shape("rev1led")->pos(), QPoint(100, 100));
    }

    // The row keeps its shape: the move stops for all when the first display
    // reaches the picture's edge.
    void aGroupStopsAtTheFirstEdge() {
        SelectionCockpit cockpit;
        cockpit.selectRevs();
        const QList<QPoint> before = cockpit.revs();
        drag(cockpit.shape("rev4led"), QPoint(1, 1), {QPoint(120, 50), QPoint(20, 5)});
        QCOMPARE(cockpit.revs(), shifted(before, QPoint(-100, -96)));
        QCOMPARE(cockpit.position("rev1led"), QPoint(0, 4));
    }

    void arrowKeysAndTheNavigatorMoveTheGroup() {
        SelectionCockpit cockpit;
        cockpit.selectRevs();
        const QList<QPoint> before = cockpit.revs();
        QTest::keyClick(cockpit.editor(), Qt::Key_Right);
        QTest::keyClick(cockpit.editor(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(cockpit.revs(), shifted(before, QPoint(1, 10)));

        cockpit.app.trigger(Commands::ShowNavigator);
        NavigatorWindow* navigator = cockpit.main().findChild<NavigatorHost*>()->window();
        QCOMPARE(navigator->findChild<QLabel*>("LabelSelection")->text(), QString("4 displays"));
        navigator->setStep(5);
        navigator->findChild<QToolButton*>("BitBtn2")->click();
        QCOMPARE(cockpit.revs(), shifted(before, QPoint(-4, 10)));
        // The primary is what the boxes show; a position typed there takes the others along.
        QCOMPARE(navigator->findChild<QLineEdit*>("Edit1")->text(), QString("96"));
        QLineEdit* y = navigator->findChild<QLineEdit*>("Edit2");
        y->setText("150");
        QTest::keyClick(y, Qt::Key_Return);
        QCOMPARE(cockpit.revs(), shifted(before, QPoint(-4, 50)));
        cockpit.document().select(&cockpit.instrument("gear1"));
        QCOMPARE(navigator->findChild<QLabel*>("LabelSelection")->text(), QString());
    }

    // A locked display stays where it is whatever moves the others, and a
    // drag that grabs it moves nothing.
    void aLockedDisplayHolds() {
        SelectionCockpit cockpit;
        cockpit.selectRevs();
        cockpit.lock("rev2led");
        QVERIFY(cockpit.shape("rev2led")->isLocked());
        const QList<QPoint> before = cockpit.revs();
        dragBy(cockpit.shape("rev1led"), QPoint(0, 20));
        QCOMPARE(cockpit.revs(),
                 QList<QPoint>({before[0] + QPoint(0, 20), before[1], before[2] + QPoint(0, 20),
                                before[3] + QPoint(0, 20)}));
        const QList<QPoint> dragged = cockpit.revs();
        const int steps = cockpit.steps();
        dragBy(cockpit.shape("rev2led"), QPoint(30, 30));
        QCOMPARE(cockpit.revs(), dragged);
        QCOMPARE(cockpit.steps(), steps);
        QCOMPARE(cockpit.primary(), QString("rev2led"));
        QTest::keyClick(cockpit.editor(), Qt::Key_Left);
        QCOMPARE(cockpit.position("rev2led"), before[1]);
        QCOMPARE(cockpit.position("rev1led"), dragged[0] - QPoint(1, 0));

        // Alone it moves neither by keys nor by the navigator.
        cockpit.document().select(&cockpit.instrument("rev2led"));
        QTest::keyClick(cockpit.editor(), Qt::Key_Up);
        cockpit.app.trigger(Commands::ShowNavigator);
        cockpit.main()
            .findChild<NavigatorHost*>()
            ->window()
            ->findChild<QToolButton*>("BitBtn1")
            ->click();
        QCOMPARE(cockpit.position("rev2led"), before[1]);
        // The lock is part of the history.
        cockpit.document().undoStack().setIndex(0);
        QVERIFY(!cockpit.shape("rev2led")->isLocked());
    }

    void snapToGridAndShift_data() {
        QTest::addColumn<bool>("snapping");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("landed");
        // The corner is dropped at (101, 53); the grid is 8 picture pixels.
        QTest::newRow("off") << false << 0 << QPoint(101, 53);
        QTest::newRow("on") << true << 0 << QPoint(104, 56);
        QTest::newRow("Shift moves freely") << true << int(Qt::ShiftModifier) << QPoint(101, 53);
    }
    void snapToGridAndShift() {
        QFETCH(bool, snapping);
        QFETCH(int, modifiers);
        QFETCH(QPoint, landed);
        SelectionCockpit cockpit;
        Settings::setSnapToGrid(snapping);
        Settings::setGridSize(8);
        cockpit.main().zoomBox()->setCurrentIndex(2);  // 200 %
        CockpitShape* gear = cockpit.shape("gear1");
        dragWith(gear, QPoint(1, 1), QPoint(203, 107), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(cockpit.position("gear1"), landed);
        if (snapping && !modifiers) QCOMPARE(gear->pos(), QPoint(208, 112));
        // Arrow keys keep their steps of 1 and 10.
        QTest::keyClick(cockpit.editor(), Qt::Key_Right);
        QTest::keyClick(cockpit.editor(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(cockpit.position("gear1"), landed + QPoint(1, -10));
    }

    // A group snaps by the display that is dragged; the others keep their
    // distance from it.
    void aGroupSnapsByTheDraggedDisplay() {
        SelectionCockpit cockpit;
        Settings::setSnapToGrid(true);
        Settings::setGridSize(16);
        cockpit.document().moveInstrument(cockpit.instrument("rev1led"), QPoint(103, 100));
        cockpit.selectRevs();
        drag(cockpit.shape("rev2led"), QPoint(0, 0), {QPoint(150, 130)});
        QCOMPARE(cockpit.position("rev2led"), QPoint(144, 128));
        QCOMPARE(cockpit.position("rev1led"), QPoint(127, 128));
        QCOMPARE(cockpit.position("rev4led"), QPoint(184, 128));
    }

    // The marks are black and white whatever the configured colours (red
    // for both by default), the same size at every zoom: a halo round every
    // selected display, handles on the primary one's corners, a padlock
    // beside a locked one and dashes over its outline (black over red).
    void marksShowAtEveryZoom_data() {
        QTest::addColumn<int>("zoom");
        QTest::newRow("50%") << 0;
        QTest::newRow("400%") << 4;
    }
    void marksShowAtEveryZoom() {
        QFETCH(int, zoom);
        SelectionCockpit cockpit;
        cockpit.main().zoomBox()->setCurrentIndex(zoom);
        QApplication::processEvents();
        const QImage plain = cockpit.picture()->grab().toImage();
        cockpit.selectRevs();
        cockpit.lock("gear1");
        const QImage marked = cockpit.picture()->grab().toImage();
        const auto at = [&marked](int x, int y) { return marked.pixelColor(x, y); };

        const QRect member = cockpit.shape("rev2led")->geometry();
        const int middle = member.center().y();
        QCOMPARE(at(member.left() - 1, middle), QColor(Qt::black));
        QCOMPARE(at(member.left() - 2, middle), QColor(Qt::white));
        QCOMPARE(at(member.right() + 1, middle), QColor(Qt::black));
        QCOMPARE(at(member.right() + 2, middle), QColor(Qt::white));
        QCOMPARE(at(member.right() + 4, member.bottom() + 4),
                 plain.pixelColor(member.right() + 4, member.bottom() + 4));
        const QRect primary = cockpit.shape("rev1led")->geometry();
        QCOMPARE(at(primary.left() - 4, primary.top() - 4), QColor(Qt::black));
        QCOMPARE(at(primary.left() - 3, primary.top() - 3), QColor(Qt::white));
        QCOMPARE(at(primary.right() + 4, primary.bottom() + 4), QColor(Qt::black));

        const QRect gear = cockpit.shape("gear1")->geometry();
        QCOMPARE(at(gear.left() - 1, gear.center().y()),
                 plain.pixelColor(gear.left() - 1, gear.center().y()));
        const QPoint lock(gear.right() + 6, gear.top() - 2);
        QCOMPARE(at(lock.x() - 1, lock.y() - 1), QColor(Qt::white));
        QCOMPARE(at(lock.x() + 3, lock.y()), QColor(Qt::black));
        QCOMPARE(at(lock.x(), lock.y() + 5), QColor(Qt::black));
        QCOMPARE(at(lock.x() + 3, lock.y() + 6), QColor(Qt::white));
        int dashes = 0;
        int outline = 0;
        for (int x = gear.left(); x <= gear.right(); ++x) {
            dashes += at(x, gear.top()) == QColor(Qt::black);
            outline += at(x, gear.top()) == QColor(Qt::red);
        }
        QVERIFY(dashes > 0 && outline > 0);

        // Cleared, the marks go and the picture shows again.
        cockpit.document().select(nullptr);
        cockpit.document().setLocked({&cockpit.instrument("gear1")}, false);
        QCOMPARE(cockpit.picture()->grab().toImage(), plain);
    }
};

PITWRIGHT_GUI_TEST(EditorSelectionTest)
#include "editor_selection_test.moc"
