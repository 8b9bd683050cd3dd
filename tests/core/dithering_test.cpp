// SPDX-License-Identifier: GPL-3.0-or-later
// Dithering and kept-out palette entries: the local average stays near the
// painted colour, the error goes to the right pixels, ties go to the lower
// index, and a kept-out entry is never used but stays in the palette.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/palette_mapper.h"
#include "core/picture_import.h"
#include "support/pcx_fixtures.h"

namespace Pitwright {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Colour = std::array<std::uint8_t, 3>;

PcxPalette paletteWith(std::initializer_list<Colour> colours) {
    PcxPalette palette{};
    std::size_t i = 0;
    for (const Colour& c : colours) std::copy(c.begin(), c.end(), palette.begin() + 3 * i++);
    // The rest repeat the first, so no black creeps in.
    for (; i < 256; ++i) std::copy_n(palette.begin(), 3, palette.begin() + 3 * i);
    return palette;
}

// A small cockpit's palette: dark dashboard greys, a red kerb, green grass,
// light lines and a ramp of sky blues; nothing orange or yellow.
PcxPalette cockpitPalette() {
    PcxPalette palette = paletteWith({{0, 0, 0},
                                      {70, 72, 78},
                                      {40, 42, 46},
                                      {22, 22, 24},
                                      {55, 55, 58},
                                      {150, 150, 150},
                                      {70, 10, 10},
                                      {10, 60, 20},
                                      {30, 44, 30},
                                      {96, 96, 100},
                                      {230, 230, 230},
                                      {40, 120, 40},
                                      {200, 30, 30}});
    for (int i = 0; i < 32; ++i) {
        const Colour sky{static_cast<std::uint8_t>(90 + 3 * i),
                         static_cast<std::uint8_t>(140 + 2 * i),
                         static_cast<std::uint8_t>(230 - i)};
        std::copy(sky.begin(), sky.end(), palette.begin() + 3 * (16 + i));
    }
    return palette;
}

RgbPicture flat(int width, int height, Colour colour) {
    RgbPicture picture{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        picture.rgb.insert(picture.rgb.end(), colour.begin(), colour.end());
    return picture;
}

// CIE Lab in doubles, apart from the mapper's own.
std::array<double, 3> lab(const double* rgb) {
    const auto linear = [](double c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = linear(rgb[0]), g = linear(rgb[1]), b = linear(rgb[2]);
    const auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : t * 841 / 108 + 4.0 / 29;
    };
    const double fx = f((0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047);
    const double fy = f(0.2126729 * r + 0.7151522 * g + 0.0721750 * b);
    const double fz = f((0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// How far the mean colour of the mapped block is from the painted colour.
double meanDistance(const Bytes& indices, const PcxPalette& palette, Colour painted) {
    double sum[3] = {0, 0, 0};
    for (const std::uint8_t i : indices)
        for (int c = 0; c < 3; ++c) sum[c] += palette[3 * i + static_cast<std::size_t>(c)];
    for (double& s : sum) s /= static_cast<double>(indices.size());
    const double want[3] = {double(painted[0]), double(painted[1]), double(painted[2])};
    const auto a = lab(sum), b = lab(want);
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

const Dithering floydSteinberg{DitherMethod::FloydSteinberg};
const Dithering serpentine{DitherMethod::FloydSteinberg, 100, true};
const Dithering ordered{DitherMethod::Ordered};

// Dithering keeps a block's average near the painted colour: never further
// than the nearest single colour is, and for colours the palette can mix,
// much nearer. Orange on a palette without it once ran away to green.
TEST(DitheringTest, KeepsTheAverageNearThePaintedColour) {
    struct Case {
        const char* name;
        PcxPalette palette;
        Colour colour;
        bool mixable;  // inside the palette's reach
    };
    const PcxPalette blackAndWhite = paletteWith({{0, 0, 0}, {255, 255, 255}});
    const PcxPalette primaries =
        paletteWith({{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    const Case cases[] = {
        {"orange on the cockpit", cockpitPalette(), {255, 128, 0}, false},
        {"yellow on the cockpit", cockpitPalette(), {255, 230, 40}, false},
        {"pink on the cockpit", cockpitPalette(), {255, 120, 200}, false},
        {"mid grey on the cockpit", cockpitPalette(), {120, 120, 122}, true},
        {"light sky on the cockpit", cockpitPalette(), {150, 180, 220}, true},
        {"dark red on the cockpit", cockpitPalette(), {130, 20, 20}, true},
        {"grey on black and white", blackAndWhite, {90, 90, 90}, true},
        {"orange on black and white", blackAndWhite, {255, 128, 0}, false},
        {"orange on primaries", primaries, {255, 128, 0}, false},
        {"teal on primaries", primaries, {0, 90, 90}, true},
        {"saturated cyan on the cockpit", cockpitPalette(), {0, 255, 255}, false},
    };
    for (const Case& test : cases) {
        const RgbPicture block = flat(64, 64, test.colour);
        const double plain = meanDistance(PaletteMapper(test.palette).map(block, Dithering{}),
                                          test.palette, test.colour);
        for (const Dithering& how : {floydSteinberg, serpentine, ordered}) {
            const double dithered = meanDistance(PaletteMapper(test.palette).map(block, how),
                                                 test.palette, test.colour);
            const std::string what =
                std::string(test.name) + (how.method == DitherMethod::Ordered ? ", ordered"
                                          : how.serpentine                    ? ", serpentine"
                                                           : ", Floyd-Steinberg");
            EXPECT_LE(dithered, plain + 2.0) << what << ": plain " << plain;
            if (test.mixable) {
                EXPECT_LT(dithered, std::max(0.6 * plain, 4.0)) << what << ": plain " << plain;
            }
        }
    }
}

// A textbook Floyd-Steinberg written out plainly: errors in sixteenths in a
// whole picture of them, rounded once at the pixel, times the strength; a
// pixel that is a palette colour takes it and passes nothing on. The pictures
// stay clear of the colour cube's edges, so the error bound never acts.
Bytes textbookFloydSteinberg(const RgbPicture& picture, const PcxPalette& palette, int strength,
                             bool serpentine) {
    const int w = picture.width, h = picture.height;
    std::vector<std::array<int, 3>> errors(static_cast<std::size_t>(w * h), {0, 0, 0});
    Bytes out(static_cast<std::size_t>(w * h));
    PaletteMapper nearest(palette);
    for (int y = 0; y < h; ++y) {
        const int dir = serpentine && y % 2 == 1 ? -1 : 1;
        for (int step = 0; step < w; ++step) {
            const int x = dir > 0 ? step : w - 1 - step;
            const std::size_t at = static_cast<std::size_t>(y * w + x);
            const std::uint8_t* p = picture.rgb.data() + 3 * at;
            int exact = -1;
            for (int i = 0; i < 256 && exact < 0; ++i)
                if (std::equal(p, p + 3, palette.begin() + 3 * i)) exact = i;
            if (exact >= 0) {
                out[at] = static_cast<std::uint8_t>(exact);
                continue;
            }
            int wanted[3];
            for (int c = 0; c < 3; ++c) {
                const int e = static_cast<int>(
                    std::floor((errors[at][static_cast<std::size_t>(c)] + 8) / 16.0));
                wanted[c] = p[c] + e * strength / 100;
                EXPECT_TRUE(wanted[c] >= -32 && wanted[c] <= 287)
                    << "the fixture reaches the bound";
            }
            const auto clamped = [&](int c) {
                return static_cast<std::uint8_t>(std::clamp(wanted[c], 0, 255));
            };
            const std::uint8_t index = nearest.nearest(clamped(0), clamped(1), clamped(2));
            out[at] = index;
            const auto spread = [&](int dx, int dy, int weight) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || nx >= w || ny >= h) return;
                for (int c = 0; c < 3; ++c)
                    errors[static_cast<std::size_t>(ny * w + nx)][static_cast<std::size_t>(c)] +=
                        weight * (wanted[c] - palette[3 * index + static_cast<std::size_t>(c)]);
            };
            spread(dir, 0, 7);
            spread(-dir, 1, 3);
            spread(0, 1, 5);
            spread(dir, 1, 1);
        }
    }
    return out;
}

TEST(DitheringTest, FloydSteinbergSpreadsTheErrorToTheTextbookPixels) {
    // Not flat: a diagonal gradient with a ripple, and a few palette colours.
    RgbPicture picture{29, 19, {}};
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 29; ++x) {
            const int v = 60 + 4 * x + 2 * y;
            picture.rgb.insert(picture.rgb.end(),
                               {static_cast<std::uint8_t>(v),
                                static_cast<std::uint8_t>(200 - 3 * y + (x * 7) % 11),
                                static_cast<std::uint8_t>(90 + (x * y) % 60)});
        }
    for (const std::size_t at : {5 * 29 + 6, 11 * 29 + 20})
        std::fill_n(picture.rgb.begin() + 3 * at, 3, 255);
    // Palettes that enclose the picture's colours, so its error is paid
    // back: even grids of 6, 4 and 3 levels a channel, the last stored in a
    // shuffled order.
    const auto grid = [](int levels, bool shuffled) {
        PcxPalette p{};
        const int count = levels * levels * levels;
        for (int i = 0; i < 256; ++i) {
            const int n = shuffled ? (i * 7 + 3) % count : std::min(i, count - 1);
            const int v[3] = {n / (levels * levels), n / levels % levels, n % levels};
            for (int c = 0; c < 3; ++c)
                p[static_cast<std::size_t>(3 * i + c)] =
                    static_cast<std::uint8_t>(v[c] * 255 / (levels - 1));
        }
        return p;
    };
    struct Case {
        const char* name;
        PcxPalette palette;
    };
    for (const Case& test : {Case{"6 levels", grid(6, false)}, Case{"4 levels", grid(4, false)},
                             Case{"3 levels, shuffled", grid(3, true)}})
        for (const int strength : {100, 60})
            for (const bool snake : {false, true}) {
                const Bytes expected =
                    textbookFloydSteinberg(picture, test.palette, strength, snake);
                const Bytes mapped =
                    PaletteMapper(test.palette)
                        .map(picture, Dithering{DitherMethod::FloydSteinberg, strength, snake});
                EXPECT_TRUE(mapped == expected)
                    << test.name << ", strength " << strength << (snake ? ", serpentine" : "");
            }
}

// Of two entries exactly as near, the lower index wins, whichever of the two
// colours it holds. Grey 126 lies as many quarter units of lightness from
// grey 112 as from grey 140 (worked out here in doubles: far from rounding).
TEST(DitheringTest, AnExactTieGoesToTheLowerIndex) {
    const double q[3] = {126, 126, 126}, dark[3] = {112, 112, 112}, light[3] = {140, 140, 140};
    const auto quarters = [](const double* c) { return std::lround(lab(c)[0] * 4); };
    ASSERT_EQ(quarters(q) - quarters(dark), quarters(light) - quarters(q));
    for (const bool darkFirst : {true, false}) {
        const Colour first = darkFirst ? Colour{112, 112, 112} : Colour{140, 140, 140};
        const Colour second = darkFirst ? Colour{140, 140, 140} : Colour{112, 112, 112};
        const PcxPalette palette = paletteWith({{255, 0, 0}, first, second});
        EXPECT_EQ(PaletteMapper(palette).nearest(126, 126, 126), 1)
            << (darkFirst ? "dark first" : "light first");
        EXPECT_EQ(PaletteMapper(palette).map(flat(4, 4, {126, 126, 126}), Dithering{}),
                  Bytes(16, 1));
    }
}

// A pixel that is exactly a palette colour keeps it whatever the dithering,
// next to painted colours that spread their error onto it.
TEST(DitheringTest, PaletteColoursKeepTheirEntryInEveryMode) {
    const PcxPalette palette = cockpitPalette();
    RgbPicture picture = flat(40, 30, {255, 150, 60});
    std::vector<std::pair<std::size_t, std::uint8_t>> placed;
    for (std::size_t at = 7; at < 40 * 30; at += 13) {
        const auto index = static_cast<std::uint8_t>(at % 45 < 13 ? at % 45 : 16 + at % 32);
        std::copy_n(palette.begin() + 3 * index, 3,
                    picture.rgb.begin() + static_cast<std::ptrdiff_t>(3 * at));
        placed.emplace_back(at, index);
    }
    for (const Dithering& how :
         {Dithering{}, floydSteinberg, serpentine, ordered, Dithering{DitherMethod::Ordered, 40}}) {
        const Bytes mapped = PaletteMapper(palette).map(picture, how);
        for (const auto& [at, index] : placed)
            ASSERT_EQ(mapped[at], index)
                << "pixel " << at << ", method " << static_cast<int>(how.method);
    }
}

TEST(DitheringTest, OrderedDitheringMixesInProportionAndRepeatsEveryEightPixels) {
    const PcxPalette blackAndWhite = paletteWith({{0, 0, 0}, {255, 255, 255}});
    for (const int grey : {64, 128, 191}) {
        const Bytes mapped =
            PaletteMapper(blackAndWhite)
                .map(flat(32, 32,
                          {static_cast<std::uint8_t>(grey), static_cast<std::uint8_t>(grey),
                           static_cast<std::uint8_t>(grey)}),
                     ordered);
        const double white =
            static_cast<double>(std::count(mapped.begin(), mapped.end(), 1)) / mapped.size();
        // Lab's midpoint lies at 119, not 128: within a few of the 64 thresholds.
        EXPECT_NEAR(white, grey / 255.0, 0.07) << grey;
        for (std::size_t y = 0; y < 32; ++y)
            for (std::size_t x = 0; x < 32; ++x)
                ASSERT_EQ(mapped[y * 32 + x], mapped[(y % 8) * 32 + x % 8])
                    << grey << " at " << x << "," << y;
    }
    // No strength, no pattern.
    const RgbPicture sky = flat(16, 16, {150, 180, 220});
    EXPECT_EQ(PaletteMapper(cockpitPalette()).map(sky, Dithering{DitherMethod::Ordered, 0}),
              PaletteMapper(cockpitPalette()).map(sky, Dithering{}));
    EXPECT_EQ(PaletteMapper(cockpitPalette()).map(sky, Dithering{DitherMethod::FloydSteinberg, 0}),
              PaletteMapper(cockpitPalette()).map(sky, Dithering{}));
}

// Entries kept out are never used, by any method; the PCX still carries the
// whole palette, and a colour repeated at a later index is found there.
TEST(DitheringTest, KeptOutEntriesAreNeverUsedButStayInThePalette) {
    PcxPalette palette = Testing::pcxDistinctPalette(3);
    std::copy_n(palette.begin() + 3 * 20, 3, palette.begin() + 3 * 200);  // 200 repeats 20
    const PaletteEntries keptOut = parsePaletteEntries("0-15,20,240-255");
    RgbPicture cube{64, 64, {}};
    for (int i = 0; i < 64 * 64; ++i)
        for (const int shift : {8, 4, 0})
            cube.rgb.push_back(static_cast<std::uint8_t>(((i >> shift) & 15) * 17));
    std::copy_n(palette.begin() + 3 * 20, 3, cube.rgb.begin());  // exactly entry 20's colour
    for (const Dithering& how : {Dithering{}, floydSteinberg, serpentine, ordered}) {
        const Bytes mapped = PaletteMapper(palette, keptOut).map(cube, how);
        for (const std::uint8_t index : mapped)
            ASSERT_FALSE(keptOut.test(index)) << "entry " << int(index);
        EXPECT_EQ(mapped[0], 200);
    }
    const Bytes pcx =
        importPicture(cube, palette, {64, 64, floydSteinberg, ResizeFilter::Sharp, keptOut});
    EXPECT_EQ(pcxTrailingPalette(pcx), palette);
    EXPECT_THROW(PaletteMapper(palette, PaletteEntries().set()), std::invalid_argument);
}

TEST(DitheringTest, PaletteEntryLists) {
    struct Good {
        const char* text;
        std::vector<std::size_t> entries;
        const char* shortest;
    };
    for (const Good& test :
         {Good{"", {}, ""}, Good{"7", {7}, "7"}, Good{"0-2,255", {0, 1, 2, 255}, "0-2,255"},
          Good{" 5-6 , 3", {3, 5, 6}, "3,5-6"}, Good{"4,3,2-3", {2, 3, 4}, "2-4"},
          Good{"0-255", {}, "0-255"}}) {
        const PaletteEntries parsed = parsePaletteEntries(test.text);
        if (std::string(test.text) == "0-255") {
            EXPECT_TRUE(parsed.all());
        } else {
            PaletteEntries expected;
            for (const std::size_t i : test.entries) expected.set(i);
            EXPECT_EQ(parsed, expected) << test.text;
        }
        EXPECT_EQ(paletteEntriesText(parsed), test.shortest) << test.text;
    }
    for (const char* bad : {"256", "1-300", "9-3", "a", "1,,2", "-4", "3-", "1 2", "1000000000000"})
        EXPECT_THROW(parsePaletteEntries(bad), std::invalid_argument) << bad;
}

// Smooth shrinking by 3 or more leaves no moire: a one-pixel checkerboard
// comes out grey everywhere (a tent as wide as the scale, so within a few
// levels of 127.5 at odd scales).
TEST(DitheringTest, SmoothShrinkingOfACheckerboardIsFlatGrey) {
    for (const int scale : {3, 4, 5, 7}) {
        RgbPicture board{24 * scale, 18 * scale, {}};
        for (int y = 0; y < board.height; ++y)
            for (int x = 0; x < board.width; ++x) {
                const std::uint8_t v = (x + y) % 2 ? 255 : 0;
                board.rgb.insert(board.rgb.end(), {v, v, v});
            }
        const RgbPicture small = resizedPicture(board, 24, 18, ResizeFilter::Smooth);
        // The edges see only part of the tent.
        for (int y = 1; y < 17; ++y)
            for (int x = 1; x < 23; ++x)
                ASSERT_NEAR(small.rgb[static_cast<std::size_t>(3 * (y * 24 + x))], 127.5, 3.5)
                    << scale << "x at " << x << "," << y;
    }
}

}  // namespace
}  // namespace Pitwright
