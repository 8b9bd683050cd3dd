// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/palette_mapper.h"

namespace Pitwright {

// Raised when a PNG cannot be read or made; the message says why.
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture with its opacity: RGBA, 8 bits a channel, top line first.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A PNG file's pixels as they are stored, whatever the layout (grey, palette,
// tRNS, alpha, 1 to 16 bits, interlaced): 16-bit channels scaled exactly
// (0x8080 -> 0x80), gAMA, cHRM, sRGB and iCCP left aside (the stored values
// are the colours, as the painter's program showed them). `checkSize` sees the
// size the header claims before any pixel is decoded and may raise to refuse
// it. A file cut short is refused. Raises PngError.
RgbaPicture decodePng(std::span<const std::uint8_t> png,
                      const std::function<void(std::uint32_t width, std::uint32_t height)>& checkSize);

// The one PNG writer: RGB pixels, top line first. Raises PngError.
std::vector<std::uint8_t> encodePng(const RgbPicture& picture);
// The same with the opacity kept (RGBA, 8 bits a channel). Raises PngError.
std::vector<std::uint8_t> encodePng(const RgbaPicture& picture);

// An 8-bit PNG of the indices (one per pixel, top line first) whose PLTE is
// the whole palette, in order. Raises PngError.
std::vector<std::uint8_t> encodeIndexedPng(int width, int height, const std::vector<std::uint8_t>& indices,
                                           const PcxPalette& palette);

}  // namespace Pitwright
