// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/palette_mapper.h"
#include "core/pcx.h"

namespace Pitwright {

enum class ResizeFilter {
    Sharp,   // the nearest pixel: hard edges stay hard
    Smooth,  // a tent filter as wide as the scale: no aliasing when shrinking
};

// The picture scaled to exactly width x height (both above zero).
RgbPicture resizedPicture(const RgbPicture& picture, int width, int height, ResizeFilter filter);

// The 256 colours behind the marker byte at the end of an 8-bit, one-plane
// PCX; nothing when the file is no such picture or carries no such palette.
std::optional<PcxPalette> pcxTrailingPalette(std::span<const std::uint8_t> file);

// An 8-bit, one-plane PCX of the indices (one per pixel, top line first) with
// the palette behind its marker.
std::vector<std::uint8_t> encodeIndexedPcx(int width, int height, const std::vector<std::uint8_t>& indices,
                                           const PcxPalette& palette);

struct PictureImport {
    int width = 0;  // the game's picture size the result gets
    int height = 0;
    bool dither = false;
    ResizeFilter resize = ResizeFilter::Sharp;  // used when the sizes differ
};

// The picture as a PCX in the palette's colours at the size asked.
std::vector<std::uint8_t> importPicture(const RgbPicture& picture, const PcxPalette& palette,
                                        const PictureImport& how);

}  // namespace Pitwright
