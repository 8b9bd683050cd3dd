// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/zoom_scale.h"

#include <QTest>

#include "core/catalogue.h"

using namespace Pitwright;

class ZoomScaleTest : public QObject {
    Q_OBJECT

private slots:
    // The VGA detail LEDs are 5x1 game pixels: at 50 % they are 2x1 window
    // pixels, never a line of height 0 that could not be seen or picked.
    void noShapeShrinksToNothingAt50Percent() {
        const ZoomScale half = zoomScaleOfEntry(0);
        const Instrument& detail = *instrumentByShapeName("detail1led");
        QCOMPARE(half.sizeToWindow(detail.vgaSize.width), 2);
        QCOMPARE(half.sizeToWindow(detail.vgaSize.height), 1);
        for (const Instrument& instrument : instruments())
            for (const CockpitResolution resolution :
                 {CockpitResolution::SVGA, CockpitResolution::VGA}) {
                const PixelSize base = instrument.baseSize(resolution);
                QVERIFY(half.sizeToWindow(base.width) >= 1);
                QVERIFY(half.sizeToWindow(base.height) >= 1);
            }
    }
};

PITWRIGHT_GUI_TEST(ZoomScaleTest)
#include "zoom_scale_test.moc"
