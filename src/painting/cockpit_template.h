// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/display_zones.h"
#include "core/palette_mapper.h"

namespace Pitwright {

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
