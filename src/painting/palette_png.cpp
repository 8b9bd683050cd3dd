// SPDX-License-Identifier: GPL-3.0-or-later
#include "painting/palette_png.h"

#include "painting/png_codec.h"

namespace Pitwright {

std::vector<std::uint8_t> paletteFile(const PcxPalette& palette, PaletteFileFormat format,
                                      const std::string& name) {
    switch (format) {
        case PaletteFileFormat::Gimp:
            return gimpPaletteFile(palette, name);
        case PaletteFileFormat::AdobeColourTable:
            return adobeColourTableFile(palette);
        case PaletteFileFormat::Jasc:
            return jascPaletteFile(palette);
        case PaletteFileFormat::SwatchPng:
            // Only the swatch format leaves the switch; each other format returns its own text or
            // table file without touching libpng.
            break;
    }
    // The swatch picture is a SwatchPictureSide square of palette indices, written with the
    // palette as its colour map, so only this path can raise PngError.
    return encodeIndexedPng(SwatchPictureSide, SwatchPictureSide, paletteSwatchIndices(), palette);
}

}  // namespace Pitwright
