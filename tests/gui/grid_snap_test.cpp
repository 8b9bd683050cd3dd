// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/grid_snap.h"

#include <QTest>

using namespace Pitwright;

class GridSnapTest : public QObject {
    Q_OBJECT

private slots:
    void cornersGoToTheNearestGridLine_data() {
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QPoint>("snapped");
        // Each row gives the wanted corner, the grid step and the expected corner, all on a
        // 640x480 picture.
        QTest::newRow("on the grid") << QPoint(8, 12) << 4 << QPoint(8, 12);
        QTest::newRow("one past goes back") << QPoint(9, 13) << 4 << QPoint(8, 12);
        // A halfway value rounds up: 10 is 2 from both 8 and 12 and goes to 12.
        QTest::newRow("halfway goes on") << QPoint(10, 14) << 4 << QPoint(12, 16);
        QTest::newRow("odd grid") << QPoint(12, 13) << 5 << QPoint(10, 15);
        QTest::newRow("near the origin") << QPoint(1, 2) << 4 << QPoint(0, 4);
        // Negative values round to the nearest line too: -1 goes to 0 and -3 to -4. The left edge
        // does not clamp them here.
        QTest::newRow("left of the picture") << QPoint(-1, -3) << 4 << QPoint(0, -4);
        // 100/64 is about 1.56, which gives 128; 31 is under half of 64, which gives 0.
        QTest::newRow("large grid") << QPoint(100, 31) << 64 << QPoint(128, 0);
        // 640 is past the last column: the corner takes the line before it.
        QTest::newRow("past the right edge") << QPoint(638, 478) << 4 << QPoint(636, 476);
        // 637 is 91 times 7, so it stays. 100 lies between 98 and 105 and is nearer 98.
        QTest::newRow("last line that fits") << QPoint(637, 100) << 7 << QPoint(637, 98);
    }
    void cornersGoToTheNearestGridLine() {
        QFETCH(QPoint, wanted);
        QFETCH(int, grid);
        QTEST(snappedCorner(wanted, grid, PixelSize{640, 480}), "snapped");
    }

    // A VGA picture is 320 x 200: the bottom edge is another line than SVGA's.
    void theEdgeIsThePicturesOwn() {
        // On 320x200, 318 rounds to 320 and 198 to 200, both edges, so each steps back one line to
        // 316 and 196. The same point on 640x480 keeps 320 and 200.
        QCOMPARE(snappedCorner(QPoint(318, 198), 4, PixelSize{320, 200}), QPoint(316, 196));
        QCOMPARE(snappedCorner(QPoint(318, 198), 4, PixelSize{640, 480}), QPoint(320, 200));
    }
};

PITWRIGHT_GUI_TEST(GridSnapTest)
#include "grid_snap_test.moc"
