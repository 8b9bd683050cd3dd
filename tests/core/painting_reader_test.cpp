// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of paintings (painting/painting_reader), on the layouts
// players' programs write: exact 16-bit scaling, gamma left aside, alpha laid
// over black, CMYK JPEG in both of its conventions, BMP top-down and RLE, and
// pictures cut short refused.
#include "painting/painting_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "painting/png_codec.h"
#include "support/painting_fixtures.h"

namespace Pitwright {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Testing::PngLayout;
using Testing::PngPainting;
using Testing::Rgba16;

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.red << "," << c.green << "," << c.blue << ")";
}

Rgb at(const RgbPicture& picture, int x, int y) {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * picture.width + x);
    return {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
}

// Colours with long runs and every channel different.
Rgba16 pattern(int x, int y) {
    const auto c = [](int v) { return static_cast<std::uint16_t>((v & 0xFF) * 0x101); };
    return {c(x * 16 + y), c(y * 32 + 7), c((x + y) * 8 + 100)};
}

TEST(PaintingReader, SixteenBitChannelsScaleExactly) {
    const auto grey = [](int, int) { return Rgba16{0x8080, 0x8080, 0x8080}; };
    for (const PngLayout layout : {PngLayout::Grey, PngLayout::Rgb}) {
        const RgbPicture picture = decodePicture(
            Testing::pngPainting(4, 2, grey, {.layout = layout, .bits = 16}), "grey.png");
        EXPECT_EQ(at(picture, 3, 1), (Rgb{0x80, 0x80, 0x80}));
    }
    const auto near = [](int, int) { return Rgba16{0x807F, 0x8181, 0xFFFF}; };
    const RgbPicture picture = decodePicture(
        Testing::pngPainting(1, 1, near, {.layout = PngLayout::Rgb, .bits = 16}), "near.png");
    EXPECT_EQ(at(picture, 0, 0), (Rgb{0x80, 0x81, 0xFF}));
}

TEST(PaintingReader, GammaIsLeftAsideAndEveryLayoutGivesTheStoredColours) {
    const RgbPicture plain = decodePicture(
        Testing::pngPainting(16, 8, pattern, {.layout = PngLayout::Rgb}), "plain.png");
    for (const PngPainting how : {PngPainting{.layout = PngLayout::Rgb, .gamma = 1.0 / 2.2},
                                  PngPainting{.layout = PngLayout::Rgb, .gamma = 1.0},
                                  PngPainting{.layout = PngLayout::Rgb, .interlaced = true},
                                  PngPainting{.layout = PngLayout::Palette},
                                  PngPainting{.layout = PngLayout::Palette, .interlaced = true},
                                  PngPainting{.layout = PngLayout::RgbAlpha},
                                  PngPainting{.layout = PngLayout::Rgb, .bits = 16}}) {
        SCOPED_TRACE(std::to_string(int(how.layout)) + " gamma " + std::to_string(how.gamma));
        // 128 pixels: a palette holds every colour.
        const RgbPicture picture =
            decodePicture(Testing::pngPainting(16, 8, pattern, how), "p.png");
        EXPECT_EQ(picture.rgb, plain.rgb);
    }
}

TEST(PaintingReader, AlphaIsLaidOverBlack) {
    const auto half = [](int x, int) {
        return Rgba16{0xFFFF, 0x8080, 0x0000,
                      static_cast<std::uint16_t>(x == 0   ? 0
                                                 : x == 1 ? 0x8080
                                                          : 0xFFFF)};
    };
    for (const PngLayout layout : {PngLayout::RgbAlpha, PngLayout::GreyAlpha}) {
        for (const int bits : {8, 16}) {
            const RgbPicture picture = decodePicture(
                Testing::pngPainting(3, 1, half, {.layout = layout, .bits = bits}), "a.png");
            const bool grey = layout == PngLayout::GreyAlpha;
            EXPECT_EQ(at(picture, 0, 0), (Rgb{0, 0, 0}));
            const Rgb half = grey ? Rgb{128, 128, 128} : Rgb{128, 64, 0};
            const Rgb whole = grey ? Rgb{255, 255, 255} : Rgb{255, 128, 0};
            EXPECT_EQ(at(picture, 1, 0), half);
            EXPECT_EQ(at(picture, 2, 0), whole);
        }
    }
    // tRNS: the palette's entry 0 and a colour key are transparent.
    for (const PngLayout layout : {PngLayout::Palette, PngLayout::Rgb, PngLayout::Grey}) {
        const RgbPicture picture = decodePicture(
            Testing::pngPainting(8, 4, pattern, {.layout = layout, .transparency = true}), "t.png");
        EXPECT_EQ(at(picture, 0, 0), (Rgb{0, 0, 0}));
        EXPECT_NE(at(picture, 1, 0), (Rgb{0, 0, 0}));
    }
}

TEST(PaintingReader, CmykJpegInBothConventions) {
    const auto flat = [](int, int) { return Rgba16{0xC0C0, 0x4040, 0x2020}; };
    for (const bool adobe : {true, false}) {
        SCOPED_TRACE(adobe ? "Adobe's inverted inks" : "plain inks");
        const RgbPicture picture =
            decodePicture(Testing::cmykJpeg(16, 16, flat, adobe), "cmyk.jpg");
        const Rgb c = at(picture, 8, 8);
        EXPECT_NEAR(c.red, 0xC0, 3);
        EXPECT_NEAR(c.green, 0x40, 3);
        EXPECT_NEAR(c.blue, 0x20, 3);
    }
}

TEST(PaintingReader, BmpTopDownAndRleGiveTheSamePicture) {
    const RgbPicture bottomUp = decodePicture(Testing::bmp24(13, 7, pattern, false), "up.bmp");
    ASSERT_EQ(bottomUp.width, 13);
    ASSERT_EQ(bottomUp.height, 7);
    EXPECT_EQ(at(bottomUp, 3, 2),
              (Rgb{pattern(3, 2).red >> 8, pattern(3, 2).green >> 8, pattern(3, 2).blue >> 8}));
    const RgbPicture topDown = decodePicture(Testing::bmp24(13, 7, pattern, true), "down.bmp");
    EXPECT_EQ(topDown.rgb, bottomUp.rgb);
    const RgbPicture rle = decodePicture(Testing::bmpRle8(13, 7, pattern), "rle.bmp");
    EXPECT_EQ(rle.rgb, bottomUp.rgb);
}

TEST(PaintingReader, APictureCutShortIsRefused) {
    Bytes bmp = Testing::bmp24(64, 64, pattern, false);
    bmp.resize(bmp.size() / 2);
    Bytes rle = Testing::bmpRle8(64, 64, pattern);
    rle.resize(rle.size() * 2 / 3);
    const Bytes jpeg = Testing::rgbJpeg(64, 64, pattern, 0.6);
    Bytes png = Testing::pngPainting(64, 64, pattern, {});
    png.resize(png.size() * 2 / 3);
    for (const auto& [name, file] :
         {std::pair{"half.bmp", bmp}, {"rle.bmp", rle}, {"cut.jpg", jpeg}, {"cut.png", png}}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(decodePicture(file, name), PictureReadError);
    }
}

TEST(PaintingReader, ThePngWriterWritesWhatTheReaderReads) {
    RgbPicture picture{5, 3, {}};
    for (int i = 0; i < 45; ++i) picture.rgb.push_back(static_cast<std::uint8_t>(i * 5));
    EXPECT_EQ(decodePicture(encodePng(picture), "round.png").rgb, picture.rgb);
}

}  // namespace
}  // namespace Pitwright
