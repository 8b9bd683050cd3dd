// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/pcx.h"

namespace Pitwright {

// The palette files paint programs read, chosen by the file's extension (in
// any letter case): .gpl (GIMP, Krita, Inkscape, MyPaint), .act (Adobe
// colour table: Photoshop, Paint Shop Pro), .pal (JASC: Paint Shop Pro,
// Aseprite, GrafX2) and .png (a picture of 16x16 swatches whose own palette
// is the 256 colours in order).
enum class PaletteFileFormat { Gimp, AdobeColourTable, Jasc, SwatchPng };

std::optional<PaletteFileFormat> paletteFileFormat(const std::filesystem::path& file);

// GIMP's text palette: a header with the name and 16 columns, then one line
// per entry ("  0   0   0	Index 0"). A name is one line of printable
// ASCII (anything else becomes '_'), at most 64 characters.
std::vector<std::uint8_t> gimpPaletteFile(const PcxPalette& palette, const std::string& name);
// Adobe's colour table: 256 times red, green, blue, nothing else.
std::vector<std::uint8_t> adobeColourTableFile(const PcxPalette& palette);
// JASC's text palette: "JASC-PAL", "0100", "256", then "R G B" per entry,
// each line ended by CR LF.
std::vector<std::uint8_t> jascPaletteFile(const PcxPalette& palette);

// The swatch picture's layout: 16x16 swatches of this many pixels a side,
// entry i at column i % 16, row i / 16; its indices, top line first.
inline constexpr int SwatchSide = 16;
inline constexpr int SwatchPictureSide = 16 * SwatchSide;
std::vector<std::uint8_t> paletteSwatchIndices();

}  // namespace Pitwright
