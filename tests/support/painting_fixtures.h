// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Pitwright::Testing {

// Paintings in the layouts players' programs write, made by libpng and
// libjpeg themselves, for the one reader of paintings and its comparison of
// the program's import with the tool's.

// A colour of 16 bits a channel with its opacity.
struct Rgba16 {
    std::uint16_t red, green, blue, alpha = 0xFFFF;
};
using PaintingColour = std::function<Rgba16(int x, int y)>;

enum class PngLayout { Grey, GreyAlpha, Rgb, RgbAlpha, Palette };

struct PngPainting {
    PngLayout layout = PngLayout::Rgb;
    int bits = 8;               // 1, 2, 4, 8 or 16 as the layout allows
    bool transparency = false;  // a tRNS chunk: the palette's entry 0, or a grey/RGB colour key
    double gamma = 0;           // a gAMA chunk when not 0
    bool interlaced = false;
};

// The PNG of the colours in that layout (a palette: the first 256 distinct
// colours met, in order). Grey takes the red channel.
std::vector<std::uint8_t> pngPainting(int width, int height, const PaintingColour& colour,
                                      const PngPainting& how);

// A JPEG of the colours stored as CMYK (quality 100); with Adobe's marker the
// inks are stored inverted, as Photoshop does.
std::vector<std::uint8_t> cmykJpeg(int width, int height, const PaintingColour& colour,
                                   bool adobeInverted);

// A JPEG (RGB, quality 90) cut to `keep` of its length.
std::vector<std::uint8_t> rgbJpeg(int width, int height, const PaintingColour& colour,
                                  double keep = 1.0);

// A BMP of 24 bits, bottom-up or top-down (negative height).
std::vector<std::uint8_t> bmp24(int width, int height, const PaintingColour& colour, bool topDown);
// A BMP of 8 bits (the colours' first 256, as for PNG) compressed with RLE8.
std::vector<std::uint8_t> bmpRle8(int width, int height, const PaintingColour& colour);

}  // namespace Pitwright::Testing
