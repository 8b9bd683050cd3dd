// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/palette_mapper.h"

namespace Pitwright {

// Where one display covers the picture, in game pixels, and its name.
struct DisplayZone {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Every display where the layout puts it (the LCD unit at lcdUnitX), at its
// base size in that resolution, named as the editor names it.
std::vector<DisplayZone> displayZones(const CockpitLayout& layout, int lcdUnitX,
                                      CockpitResolution resolution);

// The colour of the zones' outlines in a template: a pure magenta no cockpit
// paints with.
inline constexpr std::uint8_t ZoneOutline[3] = {255, 0, 255};

// A template to paint on, as an OpenRaster file: the cockpit picture as the
// bottom layer ("Cockpit"), above it a stack "Displays" of one layer per
// zone, named for it, holding its outline at its place and size. The painter
// hides the stack before saving (or Import Picture sees the outlines too).
// Raises OpenRasterError.
std::vector<std::uint8_t> cockpitTemplate(const RgbPicture& picture,
                                          const std::vector<DisplayZone>& zones);

}  // namespace Pitwright
