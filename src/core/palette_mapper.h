// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/pcx.h"

namespace Pitwright {

// A true-colour picture: red, green, blue per pixel, top line first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Palette entries by index: the entries a mapping never uses ("kept out"),
// though they stay in the written palette byte for byte.
using PaletteEntries = std::bitset<256>;

// "0-15,240-255" (single indices and ranges, in any order, blanks around the
// commas allowed; an empty text is no entry); std::invalid_argument says what
// is wrong.
PaletteEntries parsePaletteEntries(const std::string& text);
// The shortest such text: ranges in index order.
std::string paletteEntriesText(const PaletteEntries& entries);

enum class DitherMethod {
    None,
    FloydSteinberg,  // error diffusion
    Ordered,         // a Bayer 8x8 threshold pattern
};

struct Dithering {
    DitherMethod method = DitherMethod::None;
    int strength = 100;       // 0..100 %: how much of the error (or pattern) is applied
    bool serpentine = false;  // error diffusion: every other line from right to left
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
    // Entries kept out are never an answer; std::invalid_argument when that
    // leaves none.
    explicit PaletteMapper(const PcxPalette& palette, const PaletteEntries& keptOut = {});

    std::uint8_t nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // One palette index per pixel, top line first. A pixel that is exactly a
    // colour of the palette (one not kept out) gets that entry whatever the
    // dithering, and passes no error on.
    //
    // Floyd-Steinberg spreads each pixel's error over its neighbours (7/16
    // ahead, 3/16, 5/16 and 1/16 on the line below), errors kept in
    // sixteenths and rounded once per pixel, then times the strength. The
    // error a pixel takes in is bounded the way common quantisers do it: the
    // whole error is scaled down (every channel by the same share, so its hue
    // stays) until the wanted colour lies within a margin of the colour cube,
    // and what does not fit is dropped. Without the bound a colour outside
    // the palette's reach piles up error that can never be paid and drifts
    // to another hue (orange to green).
    //
    // Ordered dithering adds a Bayer 8x8 threshold, times the strength, of a
    // spread that follows the palette's density (the spacing of an even grid
    // of as many colours as are in use, 255 / (cube root - 1)): up to eight
    // colours get the whole range, 45 about 100, 256 about 48.
    std::vector<std::uint8_t> map(const RgbPicture& picture, const Dithering& dithering);
    std::vector<std::uint8_t> map(const RgbPicture& picture, bool dither) {
        return map(picture, Dithering{dither ? DitherMethod::FloydSteinberg : DitherMethod::None});
    }

    // How far (in channel values) the wanted colour may lie outside 0..255
    // before the error taken in is scaled down.
    static constexpr int errorMargin = 32;

private:
    // Lab in quarter units.
    struct Lab {
        std::int32_t l, a, b;
    };
    struct LabTables;
    static const LabTables& labTables();
    static Lab labOf(std::uint32_t rgb);
    std::uint8_t answer(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
    // The entry that is exactly this colour, or -1.
    int exactEntry(std::uint32_t red, std::uint32_t green, std::uint32_t blue) const;
    std::vector<std::uint8_t> mapPlain(const RgbPicture& picture);
    std::vector<std::uint8_t> mapOrdered(const RgbPicture& picture, int strength);
    std::vector<std::uint8_t> mapDiffused(const RgbPicture& picture, int strength, bool serpentine);
    std::uint8_t fillCell(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
    void fillBox(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
    void pickCandidates(const std::vector<std::uint8_t>& from, const Lab& low, const Lab& high,
                        std::vector<std::uint8_t>& kept) const;
    void searchPoints(std::size_t first, std::size_t count,
                      const std::vector<std::uint8_t>& candidates);

    PcxPalette palette_;
    // Every entry in Lab, by index.
    std::array<Lab, 256> entries_{};
    // Every entry in use but repeats of an earlier one, in index order.
    std::vector<std::uint8_t> distinct_;
    // Those entries' colours (red << 16 | green << 8 | blue) << 8 | index, sorted.
    std::vector<std::uint32_t> exactColours_;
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
