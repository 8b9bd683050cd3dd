// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/catalogue.h"

namespace Pitwright::Testing {

// A layout whose values all differ and fit a layout file of that resolution
// (LCD unit Y 322 for SVGA, 200 for VGA).
CockpitLayout zltFixtureLayout(CockpitResolution resolution);

// The bytes of a layout file holding that layout, author block and picture.
// Tests spoil single bytes of it to make hostile files.
std::vector<std::uint8_t> zltFixtureImage(CockpitResolution resolution, const CockpitLayout& layout,
                                          const std::string& pictureName,
                                          const std::vector<std::uint8_t>& picture);

}  // namespace Pitwright::Testing
