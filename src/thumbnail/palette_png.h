// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/palette_files.h"
#include "core/pcx.h"

namespace Pitwright {

// An 8-bit PNG of the indices (one per pixel, top line first) whose PLTE is
// the whole palette, in order. Raises ThumbnailError.
std::vector<std::uint8_t> encodeIndexedPng(int width, int height,
                                           const std::vector<std::uint8_t>& indices,
                                           const PcxPalette& palette);

// The palette as a file of the format; `name` names it where the format
// keeps a name (GIMP's). The one road of "Export Palette..." and
// export-palette.
std::vector<std::uint8_t> paletteFile(const PcxPalette& palette, PaletteFileFormat format,
                                      const std::string& name);

}  // namespace Pitwright
