// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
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

// The encoded PCX of an 8-bit picture of one colour index, so that two
// pictures of different colours are told apart by their bytes.
std::vector<std::uint8_t> pcxSingleColourFile(int width, int height, std::uint8_t colour);

// An 8-bit, one-plane PCX of the indices (one per pixel, top line first) with
// the palette behind its marker and its first 16 colours in the header, as
// the picture import writes it.
std::vector<std::uint8_t> pcxIndexedFile(int width, int height,
                                         const std::vector<std::uint8_t>& indices,
                                         const PcxPalette& palette);

// The names in a folder, sorted: what a write left beside its target.
std::vector<std::string> sortedFolderEntries(const std::filesystem::path& folder);

}  // namespace Pitwright::Testing
