// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/palette_mapper.h"
#include "core/pcx.h"

namespace Pitwright {

// Raised when a layout file's picture gives no thumbnail: it does not decode.
class ThumbnailError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest thumbnail edge asked for: file managers ask for 128 to 1024.
constexpr int MaxThumbnailSize = 1024;

// The picture shrunk to fit a square of `size` pixels (never enlarged), each
// pixel the average of the picture's pixels it covers; RGB, top line first.
using ThumbnailPixels = RgbPicture;
ThumbnailPixels shrinkPicture(const DecodedBitmap& picture, int size);

// The whole road of the thumbnailer over a PCX picture in memory (a layout
// file's stored picture): decoded with a table of its own, shrunk, encoded.
// Raises ThumbnailError for a picture that does not decode.
std::vector<std::uint8_t> pcxThumbnailPng(std::span<const std::uint8_t> pcx, int size);

// The edge asked for on a command line: a whole number from 1 to
// MaxThumbnailSize, nothing for anything else.
std::optional<int> thumbnailSizeFromText(std::string_view text);

// A layout file's picture as a PNG of at most `size` pixels a side, written to
// `output` ("-" is standard output) and nothing else: pitwright-cli thumbnail
// and the thumbnailer program. The layout file is read as zlt-info reads it.
// Raises ThumbnailError naming the file for a picture that does not decode,
// and the core's read and write errors.
void writeLayoutThumbnail(const std::filesystem::path& input, const std::string& output, int size);

}  // namespace Pitwright
