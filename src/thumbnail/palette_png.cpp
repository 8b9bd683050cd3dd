// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnail/palette_png.h"

#include <png.h>

#include <string>

#include "thumbnail/zlt_thumbnail.h"

namespace Pitwright {

// Writes the PNG in two passes through libpng's simplified interface: the first only measures the
// output, the second writes into a buffer of that size. Each index byte picks an entry of the
// colour map, which is read as 256 RGB triples from palette.data().
std::vector<std::uint8_t> encodeIndexedPng(int width, int height,
                                           const std::vector<std::uint8_t>& indices,
                                           const PcxPalette& palette) {
    // libpng's simplified interface writes a colour-mapped picture with its
    // colour map as PLTE, all 256 entries kept in order.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    // A colour-mapped RGB format with 256 entries makes libpng write an 8-bit palette PNG whose
    // PLTE is the colour map in order.
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    png_alloc_size_t size = 0;
    // This macro takes the image and size by name and runs a whole write without a buffer, only to
    // set size; a row stride of 0 means rows packed at width bytes.
    if (!png_image_write_get_memory_size(image, size, 0, indices.data(), 0, palette.data()))
        throw ThumbnailError(std::string("cannot make the PNG: ") + image.message);
    std::vector<std::uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, indices.data(), 0, palette.data()))
        throw ThumbnailError(std::string("cannot make the PNG: ") + image.message);
    // The second write sets size to the bytes it wrote, so the vector is trimmed to exactly the
    // file.
    png.resize(size);
    return png;
}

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
            break;
    }
    // SwatchPng falls out of the switch to here, as does any value the cases do not name.
    return encodeIndexedPng(SwatchPictureSide, SwatchPictureSide, paletteSwatchIndices(), palette);
}

}  // namespace Pitwright
