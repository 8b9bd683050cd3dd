// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/pcx_writer.h"

namespace Pitwright::Testing {

// The colour index a fixture picture holds at (x, y), from a pattern in which
// neighbours differ, so that a pixel in the wrong place shows.
int pcxPatternIndex(int x, int y, int colourCount);
// The red, green, blue of a 24-bit fixture at (x, y).
std::array<std::uint8_t, 3> pcxPatternColour(int x, int y);

// A picture of the layout with the pattern above, header palette and (for 8
// bits) a 256-colour palette of distinct colours.
PcxPicture pcxPatternPicture(int bitsPerPixel, int planes, int width, int height);

// 256 distinct colours; `seed` makes a second, different set.
PcxPalette pcxDistinctPalette(int seed = 0);

}  // namespace Pitwright::Testing
