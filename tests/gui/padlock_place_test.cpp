// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/padlock_place.h"

#include <QTest>

using namespace Pitwright;

Q_DECLARE_METATYPE(std::vector<QRect>)

class PadlockPlaceTest : public QObject {
    Q_OBJECT

private slots:
    // The padlock is 7 x 9 on a plate one pixel wider all round; it keeps 6
    // pixels from its display (clear of the primary display's handles) and
    // lines up with the halo's edge, 2 pixels out.
    void besideTheDisplayWhereNothingIs_data() {
        QTest::addColumn<QRect>("display");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<std::vector<QRect>>("taken");
        QTest::addColumn<QRect>("padlock");
        const QSize svga(640, 480);
        const QRect led(100, 100, 11, 11);
        QTest::newRow("alone: right of its top")
            << led << svga << std::vector<QRect>{} << QRect(116, 98, 7, 9);
        // Neighbours 9 pixels away left and right (a row of LEDs at 100 %),
        // each with room for its halo.
        const std::vector<QRect> row{QRect(78, 98, 15, 15), QRect(118, 98, 15, 15)};
        QTest::newRow("in a row: above") << led << svga << row << QRect(98, 86, 7, 9);
        std::vector<QRect> roofed = row;
        roofed.push_back(QRect(90, 70, 40, 26));
        QTest::newRow("in a row under a gauge: below")
            << led << svga << roofed << QRect(98, 116, 7, 9);
        QTest::newRow("at the right edge: left of its top")
            << QRect(630, 100, 8, 8) << svga << std::vector<QRect>{} << QRect(618, 98, 7, 9);
        QTest::newRow("at the top edge: right of its bottom")
            << QRect(100, 0, 11, 11) << svga << std::vector<QRect>{} << QRect(116, 4, 7, 9);
        // Everything above line 118 taken: the places below cover 3 lines of
        // their plate; the first of them is taken.
        QTest::newRow("nowhere free: the least covered")
            << led << svga << std::vector<QRect>{QRect(0, 0, 640, 118)} << QRect(98, 116, 7, 9);
        QTest::newRow("a picture too small: on it all the same")
            << QRect(0, 0, 11, 11) << QSize(12, 12) << std::vector<QRect>{} << QRect(4, 1, 7, 9);
    }
    void besideTheDisplayWhereNothingIs() {
        QFETCH(QRect, display);
        QFETCH(QSize, picture);
        QFETCH(std::vector<QRect>, taken);
        QTEST(padlockPlace(display, picture, taken), "padlock");
    }
};

PITWRIGHT_GUI_TEST(PadlockPlaceTest)
#include "padlock_place_test.moc"
