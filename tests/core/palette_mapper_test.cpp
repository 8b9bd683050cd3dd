// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/palette_mapper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/picture_import.h"
#include "support/pcx_fixtures.h"

namespace Pitwright {
namespace {

using Bytes = std::vector<std::uint8_t>;

PcxPalette paletteOf(std::initializer_list<std::array<std::uint8_t, 3>> colours) {
    PcxPalette palette{};  // entries not given stay black
    std::size_t i = 0;
    for (const auto& c : colours) std::copy(c.begin(), c.end(), palette.begin() + 3 * i++);
    return palette;
}

RgbPicture filled(int width, int height, std::array<std::uint8_t, 3> colour) {
    RgbPicture picture{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        picture.rgb.insert(picture.rgb.end(), colour.begin(), colour.end());
    return picture;
}

// CIE Lab written out in doubles, apart from the mapper's own.
std::array<double, 3> lab(const std::uint8_t* rgb) {
    const auto linear = [](int c) {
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

double distance(const std::uint8_t* x, const std::uint8_t* y) {
    const auto a = lab(x), b = lab(y);
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(PaletteMapperTest, PaletteColoursMapToTheirFirstEntry) {
    PcxPalette palette = Testing::pcxDistinctPalette(3);
    std::copy_n(palette.begin() + 3 * 40, 3,
                palette.begin() + 3 * 200);  // entry 200 repeats entry 40
    PaletteMapper mapper(palette);
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* c = palette.data() + 3 * i;
        EXPECT_EQ(mapper.nearest(c[0], c[1], c[2]), i == 200 ? 40 : i) << "entry " << i;
    }
}

TEST(PaletteMapperTest, NearestByHowColoursLookNotByRgb) {
    const PcxPalette palette = paletteOf({{0, 0, 0},
                                          {255, 255, 255},
                                          {128, 0, 0},
                                          {0, 128, 0},
                                          {0, 0, 128},
                                          {128, 128, 128},
                                          {200, 50, 50},
                                          {50, 50, 200}});
    PaletteMapper mapper(palette);
    // By RGB distance this yellow-green is nearest the grey (5); it looks green.
    EXPECT_EQ(mapper.nearest(202, 227, 68), 3);
    EXPECT_EQ(mapper.nearest(250, 250, 250), 1);
    EXPECT_EQ(mapper.nearest(20, 0, 0), 0);  // the black entries after 7 never win over entry 0
}

// The centres of cells of 4x4x4 colours get the nearest entry (to the half
// unit that quarter units of Lab allow on either side), whatever the
// search skipped; any other colour one at most twice as far off as its
// cell's centre is from it.
TEST(PaletteMapperTest, AnswersAreTheNearestEntry) {
    const PcxPalette palette = Testing::pcxDistinctPalette(17);
    PaletteMapper mapper(palette);
    const auto nearestDistance = [&](const std::uint8_t* q) {
        double best = 1e9;
        for (int i = 0; i < 256; ++i) best = std::min(best, distance(q, palette.data() + 3 * i));
        return best;
    };
    for (int r = 2; r < 256; r += 16)
        for (int g = 2; g < 256; g += 16)
            for (int b = 2; b < 256; b += 16) {
                const std::uint8_t q[3] = {static_cast<std::uint8_t>(r),
                                           static_cast<std::uint8_t>(g),
                                           static_cast<std::uint8_t>(b)};
                const std::uint8_t answer = mapper.nearest(q[0], q[1], q[2]);
                ASSERT_NEAR(distance(q, palette.data() + 3 * answer), nearestDistance(q), 0.5)
                    << r << "," << g << "," << b;
            }
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                const std::uint8_t q[3] = {static_cast<std::uint8_t>(r),
                                           static_cast<std::uint8_t>(g),
                                           static_cast<std::uint8_t>(b)};
                const std::uint8_t centre[3] = {static_cast<std::uint8_t>((r & ~3) | 2),
                                                static_cast<std::uint8_t>((g & ~3) | 2),
                                                static_cast<std::uint8_t>((b & ~3) | 2)};
                const std::uint8_t answer = mapper.nearest(q[0], q[1], q[2]);
                ASSERT_LE(distance(q, palette.data() + 3 * answer),
                          nearestDistance(q) + 2 * distance(q, centre) + 0.5)
                    << r << "," << g << "," << b;
            }
}

// A search weighs only the entries that can win in the part of Lab space the
// colour falls in; the answer must still be the nearest of all 256, checked
// by weighing every entry here. The palettes put many entries close together
// (a game's ramps of shades, a cluster of dark greens), where a wrongly
// dropped entry would be the nearest, and few apart (most entries repeats).
TEST(PaletteMapperTest, SkippedEntriesAreNeverTheNearest) {
    struct Case {
        const char* name;
        PcxPalette palette;
    };
    PcxPalette ramps{}, greens{},
        few = paletteOf({{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {240, 240, 240}});
    for (int i = 0; i < 256; ++i) {
        const int hue = i / 16, shade = i % 16 + 1;
        const int base[3] = {hue & 1 ? 255 : 96, hue & 2 ? 255 : 96, hue & 4 ? 255 : 96};
        for (int c = 0; c < 3; ++c) {
            ramps[static_cast<std::size_t>(3 * i + c)] =
                static_cast<std::uint8_t>(base[c] * shade / 16 + (hue >> 3) * 7);
        }
        greens[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i % 8 * 3);
        greens[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>(40 + i / 8 * 2);
        greens[static_cast<std::size_t>(3 * i + 2)] = static_cast<std::uint8_t>(i % 5 * 4);
    }
    for (const Case& test : {Case{"ramps", ramps}, Case{"greens", greens}, Case{"few", few},
                             Case{"distinct", Testing::pcxDistinctPalette(5)}}) {
        std::vector<std::array<double, 3>> entries;
        for (int i = 0; i < 256; ++i) entries.push_back(lab(test.palette.data() + 3 * i));
        PaletteMapper mapper(test.palette);
        // Centres of cells (2 mod 4), so the answer is the centre's own.
        for (int r = 2; r < 256; r += 8)
            for (int g = 2; g < 256; g += 8)
                for (int b = 2; b < 256; b += 8) {
                    const std::uint8_t q[3] = {static_cast<std::uint8_t>(r),
                                               static_cast<std::uint8_t>(g),
                                               static_cast<std::uint8_t>(b)};
                    const auto at = lab(q);
                    const auto away = [&](std::size_t i) {
                        return std::hypot(entries[i][0] - at[0], entries[i][1] - at[1],
                                          entries[i][2] - at[2]);
                    };
                    double best = 1e9;
                    for (std::size_t i = 0; i < 256; ++i) best = std::min(best, away(i));
                    ASSERT_LE(away(mapper.nearest(q[0], q[1], q[2])), best + 0.5)
                        << test.name << ": " << r << "," << g << "," << b;
                }
    }
}

// The whole cube of 64 levels a channel, so slots of the cache are shared:
// a mapping through the cache agrees with fresh mappers that never cached.
TEST(PaletteMapperTest, TheCacheNeverAnswersForAnotherColour) {
    const PcxPalette palette = Testing::pcxDistinctPalette(1);
    RgbPicture cube{512, 512, {}};
    for (int i = 0; i < 512 * 512; ++i)
        for (int shift : {12, 6, 0})
            cube.rgb.push_back(static_cast<std::uint8_t>(((i >> shift) & 63) * 4 + 1));
    PaletteMapper cached(palette);
    const Bytes once = cached.map(cube, false);
    const Bytes twice = cached.map(cube, false);
    EXPECT_EQ(once, twice);
    for (int i = 0; i < 512 * 512; i += 997) {
        PaletteMapper fresh(palette);
        const std::uint8_t* c = cube.rgb.data() + 3 * i;
        ASSERT_EQ(once[static_cast<std::size_t>(i)], fresh.nearest(c[0], c[1], c[2]))
            << "pixel " << i;
    }
}

TEST(PaletteMapperTest, DitheringMixesTheNearestColoursInProportion) {
    const PcxPalette blackAndWhite = paletteOf({{0, 0, 0}, {255, 255, 255}});
    for (int grey : {64, 128, 191}) {
        const RgbPicture picture =
            filled(64, 64,
                   {static_cast<std::uint8_t>(grey), static_cast<std::uint8_t>(grey),
                    static_cast<std::uint8_t>(grey)});
        const Bytes plain = PaletteMapper(blackAndWhite).map(picture, false);
        EXPECT_EQ(std::count(plain.begin(), plain.end(), grey < 128 ? 0 : 1), 64 * 64) << grey;
        const Bytes dithered = PaletteMapper(blackAndWhite).map(picture, true);
        const double white =
            static_cast<double>(std::count(dithered.begin(), dithered.end(), 1)) / (64 * 64);
        EXPECT_NEAR(white, grey / 255.0, 0.01) << grey;
        // Spread, not in blocks: once the error has come down from the lines
        // above, no 8x8 block is all one colour.
        for (int top = 8; top < 64; top += 8)
            for (int left = 0; left < 64; left += 8) {
                int whites = 0;
                for (int y = top; y < top + 8; ++y)
                    whites += static_cast<int>(std::count(dithered.begin() + 64 * y + left,
                                                          dithered.begin() + 64 * y + left + 8, 1));
                EXPECT_TRUE(whites > 0 && whites < 64)
                    << grey << ", block at " << left << "," << top;
            }
    }
}

TEST(PaletteMapperTest, DitheringLeavesPaletteColoursAlone) {
    const PcxPalette palette = Testing::pcxDistinctPalette(9);
    RgbPicture picture{33, 17, {}};
    Bytes indices;
    for (int i = 0; i < 33 * 17; ++i) {
        indices.push_back(static_cast<std::uint8_t>((i * 37) % 256));
        picture.rgb.insert(picture.rgb.end(), palette.begin() + 3 * indices.back(),
                           palette.begin() + 3 * indices.back() + 3);
    }
    EXPECT_EQ(PaletteMapper(palette).map(picture, true), indices);
}

TEST(PictureImportTest, Resizing) {
    // 2x2 of four colours.
    const RgbPicture small{2, 2, {10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0}};
    const RgbPicture big = resizedPicture(small, 4, 4, ResizeFilter::Sharp);
    Bytes reds;
    for (std::size_t i = 0; i < big.rgb.size(); i += 3) reds.push_back(big.rgb[i]);
    EXPECT_EQ(reds, (Bytes{10, 10, 20, 20, 10, 10, 20, 20, 30, 30, 40, 40, 30, 30, 40, 40}));

    const RgbPicture back = resizedPicture(big, 2, 2, ResizeFilter::Sharp);
    EXPECT_EQ(back.rgb, small.rgb);

    // Smooth: one black and one white pixel shrink to grey; a flat colour stays flat.
    const RgbPicture pair{2, 1, {0, 0, 0, 255, 255, 255}};
    EXPECT_EQ(resizedPicture(pair, 1, 1, ResizeFilter::Smooth).rgb, (Bytes{128, 128, 128}));
    const RgbPicture flat =
        resizedPicture(filled(37, 23, {9, 99, 199}), 640, 480, ResizeFilter::Smooth);
    EXPECT_EQ(flat.rgb, filled(640, 480, {9, 99, 199}).rgb);
    EXPECT_EQ(resizedPicture(filled(1000, 700, {1, 2, 3}), 320, 200, ResizeFilter::Smooth).rgb,
              filled(320, 200, {1, 2, 3}).rgb);
}

TEST(PictureImportTest, PaletteOnlyFromAn8BitPcxThatCarriesOne) {
    const PcxPalette palette = Testing::pcxDistinctPalette(4);
    Bytes file = Testing::pcxIndexedFile(8, 8, Bytes(64, 1), palette);
    EXPECT_EQ(pcxTrailingPalette(file), palette);

    Bytes noMarker = file;
    noMarker[noMarker.size() - 769] = 0;
    EXPECT_FALSE(pcxTrailingPalette(noMarker));
    EXPECT_FALSE(pcxTrailingPalette(Bytes(file.begin(), file.end() - 769)));

    PcxPicture sixteen = Testing::pcxPatternPicture(4, 1, 64, 64);
    sixteen.palette = palette;  // a marker and colours behind a 4-bit picture are not its palette
    EXPECT_FALSE(pcxTrailingPalette(encodePcx(sixteen)));
    EXPECT_FALSE(pcxTrailingPalette(Bytes(900, 12)));
}

// A picture made only of the palette's colours comes back pixel for pixel.
TEST(PictureImportTest, PaletteColoursComeBackExactly) {
    const PcxPalette palette = Testing::pcxDistinctPalette(21);
    RgbPicture picture{640, 480, {}};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::size_t index = static_cast<std::size_t>((x / 5 + y / 3) % 256);
            picture.rgb.insert(picture.rgb.end(), palette.begin() + 3 * index,
                               palette.begin() + 3 * index + 3);
        }
    for (bool dither : {false, true}) {
        const Bytes pcx =
            importPicture(picture, palette,
                          {640,
                           480,
                           {dither ? DitherMethod::FloydSteinberg : DitherMethod::None},
                           ResizeFilter::Sharp,
                           {}});
        PcxPalette table{};
        const auto bitmap = PcxDecoder(table).LoadFromMemory(pcx);
        ASSERT_TRUE(bitmap);
        Bytes rgb;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const std::uint8_t* entry =
                    bitmap->colourTable.data() + 4 * bitmap->topDownRow(y)[x];
                rgb.insert(rgb.end(), {entry[2], entry[1], entry[0]});
            }
        EXPECT_TRUE(rgb == picture.rgb) << (dither ? "dithered" : "plain");
    }
}

}  // namespace
}  // namespace Pitwright
