// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "core/catalogue.h"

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

}  // namespace Pitwright
