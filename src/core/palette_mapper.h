// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/pcx.h"

namespace Pitwright {

// A true-colour picture: red, green, blue per pixel, top line first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Maps true colours onto a 256-colour palette: the nearest colour in CIE Lab
// (sRGB, D65), by plain Euclidean distance, to a quarter of a unit. Lab is
// near enough to even in how people see differences that a painter's dark reds
// do not drift to browns the way they do by RGB distance, and being Euclidean
// it costs a few integer operations an entry. Of equally near colours the
// lowest index wins, so a colour that is in the palette maps to its first entry.
//
// A painting has hundreds of thousands of distinct colours (dithering adds
// more), too many to search each. So colours share answers in cells of 4x4x4
// (red, green, blue): a cell's answer is the entry nearest its centre, found
// once, which puts any colour within two steps a channel of its own nearest
// answer; dithering carries that small difference on like any other. A cell
// that holds a colour of the palette is searched colour by colour (through a
// cache), so palette colours and their close neighbours map exactly. A mapper
// is meant for one picture or a few of the same palette, on one thread.
class PaletteMapper {
public:
    explicit PaletteMapper(const PcxPalette& palette);

    std::uint8_t nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // One palette index per pixel, top line first. Dithering spreads each
    // pixel's error over its neighbours the Floyd-Steinberg way (7/16 right,
    // 3/16, 5/16 and 1/16 on the line below), left to right on every line.
    std::vector<std::uint8_t> map(const RgbPicture& picture, bool dither);

private:
    struct Lab {
        float l, a, b;
    };
    static Lab labOf(std::uint32_t rgb);
    std::uint8_t search(std::uint32_t rgb);
    std::uint8_t exactNearest(std::uint32_t rgb);

    PcxPalette palette_;
    // The palette in Lab, in quarter units.
    alignas(32) std::array<std::int32_t, 256> paletteL_{};
    alignas(32) std::array<std::int32_t, 256> paletteA_{};
    alignas(32) std::array<std::int32_t, 256> paletteB_{};
    // Per cell of 4x4x4 colours: its answer, cellUnknown, or cellExact for a
    // cell searched colour by colour.
    std::vector<std::uint16_t> cells_;
    // Direct-mapped: slot holds the colour plus one (0 = empty) and its answer.
    std::vector<std::uint32_t> cacheKeys_;
    std::vector<std::uint8_t> cacheAnswers_;
};

}  // namespace Pitwright
