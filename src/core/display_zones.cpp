// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display_zones.h"

namespace Pitwright {

// One zone per instrument in list-line order, InstrumentCount in all; the display unit takes
// lcdUnitX in place of its layout x, while every y comes from the layout.
std::vector<DisplayZone> displayZones(const CockpitLayout& layout, int lcdUnitX,
                                      CockpitResolution resolution) {
    std::vector<DisplayZone> zones;
    for (int line = 0; line < InstrumentCount; ++line) {
        const Instrument& display = instrumentByListLine(line);
        const PixelSize size = display.baseSize(resolution);
        zones.push_back({std::string(display.hint),
                         display.isDisplayUnit() ? lcdUnitX : layout[display.xIndex],
                         layout[display.yIndex], size.width, size.height});
    }
    return zones;
}

}  // namespace Pitwright
