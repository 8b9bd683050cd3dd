// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

#include "core/palette_mapper.h"
#include "core/picture_import.h"

namespace Pitwright::Cli {

// A picture that cannot be read; the message names the file and says why.
class PictureReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A BMP or GIF (its first frame) through stb_image, a PNG through libpng, a
// JPEG through libjpeg-turbo, a TIFF (its first picture) through libtiff, or a
// PCX through the core's decoder, as true colour; a transparent part keeps the
// colour stored under it. Raises PictureReadError.
RgbPicture decodePicture(std::span<const std::uint8_t> file, const std::string& name);
// The same for a file, read read-only.
RgbPicture readPictureFile(const std::filesystem::path& path);

// The picture as a PNG file's bytes.
std::vector<std::uint8_t> encodePng(const RgbPicture& picture);

}  // namespace Pitwright::Cli
