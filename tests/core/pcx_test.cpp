#include "core/pcx.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "core/pcx_writer.h"
#include "support/pcx_fixtures.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;
using Fixtures::pcxPatternPicture;

class PcxTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("pitwright-pcx-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path write(const std::vector<std::uint8_t>& bytes, const std::string& name = "picture.pcx") {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Decodes through the file, with this test's own palette table.
    std::optional<DecodedBitmap> decode(const std::vector<std::uint8_t>& bytes) {
        TPCX decoder(palette_);
        auto bitmap = decoder.LoadFromFile(write(bytes));
        error_ = decoder.PcxError;
        return bitmap;
    }

    fs::path folder_;
    PcxPalette palette_{};
    int error_ = -1;
};

int indexAt(const DecodedBitmap& bitmap, int x, int y) {
    const std::uint8_t* row = bitmap.topDownRow(y);
    switch (bitmap.bitCount) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default: return row[x];
    }
}

std::array<std::uint8_t, 3> colourAt(const DecodedBitmap& bitmap, int x, int y) {
    const std::uint8_t* pixel = bitmap.topDownRow(y) + 3 * x;
    return {pixel[2], pixel[1], pixel[0]};
}

struct LayoutCase {
    int bitsPerPixel, planes, width, height;
    bool runsAcrossLines;
    int extraBytesPerLine;  // filler past the minimum, dropped or kept as padding
    int bitCount, stride;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.bitsPerPixel << " bits x " << c.planes << " planes, " << c.width << "x" << c.height
        << (c.runsAcrossLines ? ", runs across lines" : "") << ", " << c.extraBytesPerLine << " extra bytes a line";
}

class PcxLayoutTest : public PcxTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PcxLayoutTest, EveryPixelLandsInItsPlace) {
    const LayoutCase& c = GetParam();
    PcxPicture picture = pcxPatternPicture(c.bitsPerPixel, c.planes, c.width, c.height);
    picture.runsAcrossLines = c.runsAcrossLines;
    picture.bytesPerLine = pcxMinimumBytesPerLine(picture) + c.extraBytesPerLine;
    picture.filler = 0xAB;
    picture.trailing = {0x00, 0x01, 0xC5, 0x09};

    const auto bitmap = decode(encodePcx(picture));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(error_, 0);
    EXPECT_EQ(bitmap->width, c.width);
    EXPECT_EQ(bitmap->height, c.height);
    EXPECT_EQ(bitmap->bitCount, c.bitCount);
    EXPECT_EQ(bitmap->stride, c.stride);
    ASSERT_EQ(bitmap->pixels.size(), static_cast<std::size_t>(c.stride * c.height));
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (c.bitCount == 24) {
                ASSERT_EQ(colourAt(*bitmap, x, y), Fixtures::pcxPatternColour(x, y)) << "at " << x << "," << y;
            } else {
                ASSERT_EQ(indexAt(*bitmap, x, y), Fixtures::pcxPatternIndex(x, y, 1 << c.bitCount)) << "at " << x << "," << y;
            }
        }
    }
    const auto info = bitmap->infoHeader();
    EXPECT_EQ(info[0], 40);
    EXPECT_EQ(info[4] | info[5] << 8, c.width);
    EXPECT_EQ(info[8] | info[9] << 8, c.height);
    EXPECT_EQ(info[14], c.bitCount);
    EXPECT_EQ(info[20] | info[21] << 8 | info[22] << 16, c.stride * c.height);
}

INSTANTIATE_TEST_SUITE_P(
    SixLayouts, PcxLayoutTest,
    ::testing::Values(LayoutCase{1, 1, 13, 5, false, 0, 1, 4}, LayoutCase{1, 1, 40, 3, true, 6, 1, 8},
                      LayoutCase{4, 1, 7, 4, false, 3, 4, 4}, LayoutCase{1, 4, 11, 3, true, 0, 4, 8},
                      LayoutCase{1, 4, 33, 2, false, 2, 4, 20}, LayoutCase{1, 4, 1, 1, false, 0, 4, 4},
                      LayoutCase{8, 1, 9, 6, false, 5, 8, 12}, LayoutCase{8, 1, 3, 200, true, 0, 8, 4},
                      LayoutCase{24, 1, 5, 3, false, 1, 24, 16}, LayoutCase{8, 3, 7, 4, true, 3, 24, 24},
                      LayoutCase{8, 3, 1, 2, false, 0, 24, 4}));

TEST_F(PcxTest, SolidPictureWithRunsAcrossEveryLineAndPlane) {
    PcxPicture picture = pcxPatternPicture(8, 3, 50, 4);
    std::fill(picture.pixels.begin(), picture.pixels.end(), std::uint8_t{0x42});
    picture.runsAcrossLines = true;
    const auto bitmap = decode(encodePcx(picture));
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(colourAt(*bitmap, x, y), (std::array<std::uint8_t, 3>{0x42, 0x42, 0x42}));
}

// A run that goes past the last line, a run of length 0 and the bytes after the
// image are never stored.
TEST_F(PcxTest, RunPastTheLastLineIsDropped) {
    PcxPicture picture = pcxPatternPicture(8, 1, 3, 2);
    picture.bytesPerLine = 4;
    std::vector<std::uint8_t> file = pcxHeader(picture);
    file.insert(file.end(), {0xC0, 0x77, 0x01, 0xCA, 0x05, 0x09, 0x09, 0xC3, 0x07});
    const auto bitmap = decode(file);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap->pixels.begin(), bitmap->pixels.end()), (std::vector<std::uint8_t>{5, 5, 5, 5, 1, 5, 5, 5}));
}

TEST_F(PcxTest, PictureWithoutAllItsDataGivesNothing) {
    const std::vector<std::uint8_t> whole = encodePcx(pcxPatternPicture(8, 1, 20, 10));
    // A file cut in its pixel data, and one whose last byte is a run byte with no value.
    std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + 128 + 100);
    PcxPicture picture = pcxPatternPicture(8, 1, 4, 1);
    std::vector<std::uint8_t> dangling = pcxHeader(picture);
    dangling.insert(dangling.end(), {0x01, 0x02, 0x03, 0xC1});
    for (const auto& file : {cut, dangling}) {
        EXPECT_FALSE(decode(file));
        EXPECT_EQ(error_, 1);
    }
}

struct HeaderCase {
    const char* name;
    void (*change)(std::vector<std::uint8_t>& file);
    int error;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class PcxHeaderTest : public PcxTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(PcxHeaderTest, IsRefused) {
    std::vector<std::uint8_t> file = encodePcx(pcxPatternPicture(8, 1, 16, 4));
    GetParam().change(file);
    EXPECT_FALSE(decode(file));
    EXPECT_EQ(error_, GetParam().error);
}

void setWord(std::vector<std::uint8_t>& file, std::size_t offset, int value) {
    file[offset] = static_cast<std::uint8_t>(value);
    file[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, PcxHeaderTest,
    ::testing::Values(
        HeaderCase{"shorter than a header", [](auto& f) { f.resize(127); }, 1},
        HeaderCase{"not made by ZSoft", [](auto& f) { f[0] = 11; }, 1},
        HeaderCase{"2 bits in one plane", [](auto& f) { f[3] = 2; }, 3},
        HeaderCase{"8 bits in four planes", [](auto& f) { f[65] = 4; }, 3},
        HeaderCase{"no planes", [](auto& f) { f[65] = 0; }, 3},
        HeaderCase{"Xmax before Xmin", [](auto& f) { setWord(f, 4, 20); }, 1},
        HeaderCase{"Ymax before Ymin", [](auto& f) { setWord(f, 6, 5); }, 1},
        HeaderCase{"line shorter than the width", [](auto& f) { setWord(f, 66, 15); }, 1},
        HeaderCase{"no bytes per line", [](auto& f) { setWord(f, 66, 0); }, 1},
        HeaderCase{"65534 x 65534 claimed", [](auto& f) {
            setWord(f, 8, 65533), setWord(f, 10, 65533), setWord(f, 66, 65534);
        }, 2}));

TEST_F(PcxTest, FilesThatCannotBeReadGiveErrorOne) {
    for (const fs::path& path : {folder_ / "missing.pcx", folder_}) {
        TPCX decoder(palette_);
        EXPECT_FALSE(decoder.LoadFromFile(path)) << path;
        EXPECT_EQ(decoder.PcxError, 1) << path;
    }
}

std::array<std::uint8_t, 4> tableEntry(const DecodedBitmap& bitmap, int i) {
    return {bitmap.colourTable[4 * i], bitmap.colourTable[4 * i + 1], bitmap.colourTable[4 * i + 2], bitmap.colourTable[4 * i + 3]};
}

std::array<std::uint8_t, 4> entryOf(const PcxPalette& palette, int i) {
    return {palette[3 * i + 2], palette[3 * i + 1], palette[3 * i], 0};
}

// The table carries over: an 8-bit file without its palette shows the colours
// the files before it left behind.
TEST_F(PcxTest, PaletteTableCarriesOverBetweenDecodes) {
    PcxPicture unmarked = pcxPatternPicture(8, 1, 4, 2);
    unmarked.paletteMarker = 11;
    const auto first = decode(encodePcx(unmarked));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->colourTable, std::vector<std::uint8_t>(1024, 0));

    PcxPicture marked = pcxPatternPicture(8, 1, 4, 2);
    marked.palette = Fixtures::pcxDistinctPalette(5);
    ASSERT_TRUE(decode(encodePcx(marked)));
    const PcxPicture sixteen = pcxPatternPicture(4, 1, 4, 2);
    ASSERT_TRUE(decode(encodePcx(sixteen)));

    const auto later = decode(encodePcx(unmarked));
    ASSERT_TRUE(later);
    for (int i = 0; i < 256; ++i) {
        const auto expected = i < 16 ? std::array<std::uint8_t, 4>{sixteen.headerPalette[3 * i + 2], sixteen.headerPalette[3 * i + 1],
                                                                   sixteen.headerPalette[3 * i], 0}
                                     : entryOf(*marked.palette, i);
        ASSERT_EQ(tableEntry(*later, i), expected) << "entry " << i;
    }
}

TEST_F(PcxTest, VersionThreeUsesFixedColours) {
    PcxPicture sixteen = pcxPatternPicture(1, 4, 8, 2);
    sixteen.version = 2;
    const auto fromHeader = decode(encodePcx(sixteen));
    ASSERT_TRUE(fromHeader);
    EXPECT_EQ(tableEntry(*fromHeader, 15), (std::array<std::uint8_t, 4>{sixteen.headerPalette[47], sixteen.headerPalette[46], sixteen.headerPalette[45], 0}));

    sixteen.version = 3;
    const auto fixed = decode(encodePcx(sixteen));
    ASSERT_TRUE(fixed);
    const std::vector<std::uint8_t> vga{0,   0,   0,   0, 0,   0,   128, 0, 0,   128, 0,   0, 0,   128, 128, 0,
                                        128, 0,   0,   0, 128, 0,   128, 0, 128, 128, 0,   0, 192, 192, 192, 0,
                                        128, 128, 128, 0, 0,   0,   255, 0, 0,   255, 0,   0, 0,   255, 255, 0,
                                        255, 0,   0,   0, 255, 0,   255, 0, 255, 255, 0,   0, 255, 255, 255, 0};
    EXPECT_EQ(fixed->colourTable, vga);

    PcxPicture mono = pcxPatternPicture(1, 1, 8, 2);
    mono.version = 3;
    const auto blackAndWhite = decode(encodePcx(mono));
    ASSERT_TRUE(blackAndWhite);
    EXPECT_EQ(blackAndWhite->colourTable, (std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
}

TEST(PcxPaletteTableTest, ProgramWideTableIsWhatTheDefaultDecoderUses) {
    PcxPicture picture = pcxPatternPicture(8, 1, 2, 2);
    picture.palette = Fixtures::pcxDistinctPalette(9);
    const std::vector<std::uint8_t> bytes = encodePcx(picture);
    TPCX decoder;
    ASSERT_TRUE(decoder.LoadFromMemory(bytes));
    EXPECT_EQ(PcxPaletteTable(), *picture.palette);
}

}  // namespace
}  // namespace Pitwright
