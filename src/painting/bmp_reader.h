// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>

#include "painting/png_codec.h"

namespace Pitwright {

class BmpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the bytes start as a Windows or OS/2 bitmap ("BM").
bool isBmp(std::span<const std::uint8_t> file);

// A BMP's pixels as RGBA: 1, 4, 8, 16, 24 and 32 bits; bottom-up and top-down
// (a negative height); uncompressed, RLE8, RLE4 and bit fields (with an alpha
// field where the header names one; a 32-bit picture without one is opaque).
// `checkSize` sees the size before any pixel is decoded and may raise. A
// picture cut short is refused; a kind it does not read is named. Raises
// BmpError.
RgbaPicture decodeBmp(
    std::span<const std::uint8_t> file,
    const std::function<void(std::uint64_t width, std::uint64_t height)>& checkSize);

}  // namespace Pitwright
