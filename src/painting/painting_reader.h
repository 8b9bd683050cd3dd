// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

#include "core/palette_mapper.h"
#include "core/picture_import.h"

namespace Pitwright {

// A picture that cannot be read; the message names the file and says why.
class PictureReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one reader of paintings, for the program's Import Picture and the
// tool's import-picture alike: the kind is told by what the file holds, not
// its name.
// - PNG through libpng (every layout: grey, palette, tRNS, alpha, 1 to 16
//   bits, interlaced), JPEG through libjpeg-turbo (grey, colour, CMYK and
//   Adobe's inverted CMYK), TIFF (its first picture) through libtiff, BMP by
//   its own reader here (1 to 32 bits, bottom-up and top-down, RLE4, RLE8,
//   bit fields), GIF (its first frame) through stb_image, PCX through the
//   core's decoder.
// - The stored values are the colours: gamma (gAMA) and colour profiles are
//   left aside, as most painting programs show a picture. 16-bit channels
//   are scaled exactly (0x8080 -> 0x80).
// - A transparent or half-transparent part is laid over black (alpha
//   composited, so a fully transparent pixel is black whatever is stored
//   under it).
// - A picture cut short is a broken picture and is refused; the size a file
//   claims is checked against the import's limits before any pixel is
//   decoded.
// Raises PictureReadError.
RgbPicture decodePicture(std::span<const std::uint8_t> file, const std::string& name);
// The same for a file, read through the one way in (at most
// maxPictureFileBytes, refused on its size first).
RgbPicture readPictureFile(const std::filesystem::path& path);
RgbPicture readPictureFile(const std::filesystem::path& path, const std::string& name);

}  // namespace Pitwright
