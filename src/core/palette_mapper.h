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
// (red, green, blue): a cell's answer is the entry nearest its centre, which
// puts any colour within two steps a channel of its own nearest answer;
// dithering carries that small difference on like any other. A cell that
// holds a colour of the palette is answered colour by colour, so palette
// colours and their close neighbours map exactly.
//
// Cells are answered a box of 8x8x8 at a time (32 values a channel), the first
// time a colour in the box is asked for: the box's points are put into Lab,
// the entries that can be nearest to some point within the points' bounds are
// picked once (the others never win there, so the answer is the same as a
// search of every entry), and every point weighs only those, several points
// at a time (the vector types GCC and Clang share). A dithered painting
// reaches nearly every box, so little of this is wasted. A mapper is meant for
// one picture or a few of the same palette, on one thread.
class PaletteMapper {
public:
    explicit PaletteMapper(const PcxPalette& palette);

    std::uint8_t nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // One palette index per pixel, top line first. Dithering spreads each
    // pixel's error over its neighbours the Floyd-Steinberg way (7/16 right,
    // 3/16, 5/16 and 1/16 on the line below), left to right on every line.
    std::vector<std::uint8_t> map(const RgbPicture& picture, bool dither);

private:
    // Lab in quarter units.
    struct Lab {
        std::int32_t l, a, b;
    };
    struct LabTables;
    static const LabTables& labTables();
    static Lab labOf(std::uint32_t rgb);
    std::uint8_t answer(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
    std::uint8_t fillCell(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
    void fillBox(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
    void pickCandidates(const std::vector<std::uint8_t>& from, const Lab& low, const Lab& high,
                        std::vector<std::uint8_t>& kept) const;
    void searchPoints(std::size_t first, std::size_t count, const std::vector<std::uint8_t>& candidates);

    PcxPalette palette_;
    // Every entry in Lab, by index.
    std::array<Lab, 256> entries_{};
    // Every entry but repeats of an earlier one, in index order.
    std::vector<std::uint8_t> distinct_;
    // The entries a box, and one of its corners, weighs, in index order.
    std::vector<std::uint8_t> boxCandidates_, cornerCandidates_;
    // A box's points in Lab while it is answered, and their answers.
    std::vector<float> pointL_, pointA_, pointB_;
    std::vector<std::uint8_t> pointAnswer_;
    // Per cell of 4x4x4 colours: its answer, cellUnknown, or cellExact plus
    // the cell's place in exactAnswers_ for a cell answered colour by colour.
    std::vector<std::uint16_t> cells_;
    // Per box of 8x8x8 cells: whether any of them holds a palette colour.
    std::array<bool, 512> exactInBox_{};
    // 64 answers (or cellUnknown) per cell that holds a palette colour.
    std::vector<std::uint16_t> exactAnswers_;
};

}  // namespace Pitwright
