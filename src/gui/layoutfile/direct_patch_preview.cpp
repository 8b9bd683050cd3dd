// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/layoutfile/direct_patch_preview.h"

#include <QPainter>

namespace Pitwright {

namespace {

// Preview X of the LCD unit outline for each resolution, used instead of a layout value.
constexpr int SvgaLcdLeft = 115;
constexpr int VgaLcdLeft = 110;

// One entry per instrument: outline name, the editor's shape name, then the SVGA size and the VGA
// size in preview pixels.
constexpr std::array<PreviewShape, InstrumentCount> Shapes{{
    {"gear", "gear1", {10, 14}, {14, 11}},
    {"suggear", "suggear", {10, 14}, {14, 11}},
    {"rev1", "rev1led", {5, 5}, {4, 4}},
    {"rev2", "rev2led", {5, 5}, {4, 4}},
    {"rev3", "rev3led", {5, 5}, {4, 4}},
    {"rev4", "rev4led", {5, 5}, {4, 4}},
    {"warn1", "warn1led", {5, 5}, {4, 4}},
    {"warn2", "warn2led", {5, 5}, {4, 4}},
    {"warn3", "warn3led", {5, 5}, {4, 4}},
    {"warn4", "warn4led", {5, 5}, {4, 4}},
    {"status", "statusled", {5, 5}, {4, 4}},
    {"opp1", "opp1led", {5, 5}, {8, 6}},
    {"opp2", "opp2led", {5, 5}, {8, 6}},
    {"opp3", "opp3led", {5, 5}, {8, 6}},
    {"opp4", "opp4led", {5, 5}, {8, 6}},
    {"opp5", "opp5led", {5, 5}, {8, 6}},
    {"auto1", "auto1led", {6, 6}, {7, 5}},
    {"auto2", "auto2led", {6, 6}, {7, 5}},
    {"auto3", "auto3led", {6, 6}, {7, 5}},
    {"auto4", "auto4led", {6, 6}, {7, 5}},
    {"auto5", "auto5led", {6, 6}, {7, 5}},
    {"auto6", "auto6led", {6, 6}, {7, 5}},
    {"auto7", "auto7led", {6, 6}, {7, 5}},
    {"pitstop", "pitstopled", {13, 7}, {12, 8}},
    {"oppstrength", "oppstrengthled", {7, 7}, {8, 6}},
    {"damage", "reddamageled", {10, 20}, {10, 17}},
    {"detail1", "detail1led", {4, 2}, {5, 1}},
    {"detail2", "detail2led", {4, 2}, {5, 1}},
    {"detail3", "detail3led", {4, 2}, {5, 1}},
    {"lcdunit", "displayunit", {94, 45}, {94, 38}},
}};

}  // namespace

const std::array<PreviewShape, InstrumentCount>& previewShapes() {
    return Shapes;
}

QRect previewRect(const PreviewShape& shape, const CockpitLayout& layout,
                  CockpitResolution resolution) {
    // The lookup result is dereferenced without a check, so each entry's instrument name must
    // match a known shape.
    const Instrument* instrument = instrumentByShapeName(shape.instrument);
    const bool svga = resolution == CockpitResolution::SVGA;
    const PixelSize size = svga ? shape.svgaSize : shape.vgaSize;
    // Worked example: layout X 300 and Y 200 give an outline at (150,100) for SVGA and at
    // (300,200) for VGA.
    const int divisor = svga ? 2 : 1;
    const int left = instrument->isDisplayUnit() ? (svga ? SvgaLcdLeft : VgaLcdLeft)
                                                 : layout[instrument->xIndex] / divisor;
    const int top = layout[instrument->yIndex] / divisor;
    return QRect(left, top, size.width, size.height);
}

PreviewOutline::PreviewOutline(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through the outline to the preview beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PreviewOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::yellow, 1));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one pixel so that the 1-pixel pen's right and bottom edges fall
    // inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace Pitwright
