// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/palette_files.h"
#include "core/pcx.h"

namespace Pitwright {

// The palette as a file of the format; `name` names it where the format
// keeps a name (GIMP's). The one road of "Export Palette..." and
// export-palette. Raises PngError.
std::vector<std::uint8_t> paletteFile(const PcxPalette& palette, PaletteFileFormat format,
                                      const std::string& name);

}  // namespace Pitwright
