// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pcx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>

#include "core/pcx_writer.h"
#include "support/pcx_fixtures.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;
using Testing::pcxPatternPicture;

// Fixture for the decoding tests: each test gets its own temporary folder and its own palette
// table, which stays the same across every decode in that test, so one decode can leave colours
// behind for the next.
class PcxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so two tests never
        // share a folder; remove_all first clears whatever an earlier run left there.
        folder_ =
            fs::temp_directory_path() /
            ("pitwright-pcx-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Writes the bytes in binary to a file in the test's folder and returns its path; a second
    // call with the same name overwrites the first file.
    fs::path write(const std::vector<std::uint8_t>& bytes,
                   const std::string& name = "picture.pcx") {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Decodes through the file, with this test's own palette table.
    std::optional<DecodedBitmap> decode(const std::vector<std::uint8_t>& bytes) {
        PcxDecoder decoder(palette_);
        auto bitmap = decoder.LoadFromFile(write(bytes));
        // The decoder's error code is copied after every decode, so a check that follows decode()
        // sees the code of that decode; error_ stays -1 until the first one.
        error_ = decoder.PcxError;
        return bitmap;
    }

    fs::path folder_;
    // Zero-filled at the start of each test; every PcxDecoder made by decode() is handed this same
    // table.
    PcxPalette palette_{};
    int error_ = -1;
};

// Reads a palette index from a top-down row: at 1 bit, pixel 10 is bit 5 of byte 1 (the most
// significant bit comes first); at 4 bits, an even x takes the high nibble; otherwise there is one
// byte per pixel.
int indexAt(const DecodedBitmap& bitmap, int x, int y) {
    const std::uint8_t* row = bitmap.topDownRow(y);
    switch (bitmap.bitCount) {
        case 1:
            return (row[x / 8] >> (7 - x % 8)) & 1;
        case 4:
            return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
        default:
            return row[x];
    }
}

// Rows hold each colour as blue, green, red, so the bytes are reversed here to compare with the
// pattern's red, green, blue.
std::array<std::uint8_t, 3> colourAt(const DecodedBitmap& bitmap, int x, int y) {
    const std::uint8_t* pixel = bitmap.topDownRow(y) + 3 * x;
    return {pixel[2], pixel[1], pixel[0]};
}

// The last two fields are the expected output. Rows are padded to a multiple of 4 bytes: 13 pixels
// at 1 bit need 2 bytes and get a stride of 4, and 33 pixels at 4 bits need 17 bytes and get 20.
struct LayoutCase {
    int bitsPerPixel, planes, width, height;
    bool runsAcrossLines;
    int extraBytesPerLine;  // filler past the minimum, dropped or kept as padding
    int bitCount, stride;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.bitsPerPixel << " bits x " << c.planes << " planes, " << c.width << "x" << c.height
        << (c.runsAcrossLines ? ", runs across lines" : "") << ", " << c.extraBytesPerLine
        << " extra bytes a line";
}

class PcxLayoutTest : public PcxTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PcxLayoutTest, EveryPixelLandsInItsPlace) {
    const LayoutCase& c = GetParam();
    PcxPicture picture = pcxPatternPicture(c.bitsPerPixel, c.planes, c.width, c.height);
    // The filler 0xAB fills the bytes past the minimum line length, and the trailing bytes sit
    // after the image, where nothing may read them as pixels.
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
    // The decoded buffer holds exactly stride times height bytes, whatever bytesPerLine the file
    // claimed.
    ASSERT_EQ(bitmap->pixels.size(), static_cast<std::size_t>(c.stride * c.height));
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (c.bitCount == 24) {
                ASSERT_EQ(colourAt(*bitmap, x, y), Testing::pcxPatternColour(x, y))
                    << "at " << x << "," << y;
            } else {
                ASSERT_EQ(indexAt(*bitmap, x, y), Testing::pcxPatternIndex(x, y, 1 << c.bitCount))
                    << "at " << x << "," << y;
            }
        }
    }
    // The 40-byte header has the BITMAPINFOHEADER layout, little-endian: its size at 0, width at
    // 4, height at 8, bit count at 14 and image size at 20. Only the low bytes are compared, and
    // the values used here fit in them.
    const auto info = bitmap->infoHeader();
    EXPECT_EQ(info[0], 40);
    EXPECT_EQ(info[4] | info[5] << 8, c.width);
    EXPECT_EQ(info[8] | info[9] << 8, c.height);
    EXPECT_EQ(info[14], c.bitCount);
    EXPECT_EQ(info[20] | info[21] << 8 | info[22] << 16, c.stride * c.height);
}

// Four 1-bit planes decode to 4 bits a pixel and three 8-bit planes to 24. Strides show the
// padding: a 24-bit line of 5 pixels, 15 bytes, becomes 16, and one pixel of 3 bytes becomes 4.
INSTANTIATE_TEST_SUITE_P(SixLayouts, PcxLayoutTest,
                         ::testing::Values(LayoutCase{1, 1, 13, 5, false, 0, 1, 4},
                                           LayoutCase{1, 1, 40, 3, true, 6, 1, 8},
                                           LayoutCase{4, 1, 7, 4, false, 3, 4, 4},
                                           LayoutCase{1, 4, 11, 3, true, 0, 4, 8},
                                           LayoutCase{1, 4, 33, 2, false, 2, 4, 20},
                                           LayoutCase{1, 4, 1, 1, false, 0, 4, 4},
                                           LayoutCase{8, 1, 9, 6, false, 5, 8, 12},
                                           LayoutCase{8, 1, 3, 200, true, 0, 8, 4},
                                           LayoutCase{24, 1, 5, 3, false, 1, 24, 16},
                                           LayoutCase{8, 3, 7, 4, true, 3, 24, 24},
                                           LayoutCase{8, 3, 1, 2, false, 0, 24, 4}));

// With every byte 0x42 and runs allowed across lines, the encoder can make runs that cross both
// line ends and plane ends, and the decoder must split them correctly.
TEST_F(PcxTest, SolidPictureWithRunsAcrossEveryLineAndPlane) {
    PcxPicture picture = pcxPatternPicture(8, 3, 50, 4);
    std::fill(picture.pixels.begin(), picture.pixels.end(), std::uint8_t{0x42});
    picture.runsAcrossLines = true;
    const auto bitmap = decode(encodePcx(picture));
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(colourAt(*bitmap, x, y), (std::array<std::uint8_t, 3>{0x42, 0x42, 0x42}));
}

// A run that goes past the last line, a run of length 0 and the bytes after the
// image are never stored.
TEST_F(PcxTest, RunPastTheLastLineIsDropped) {
    // Width 3 with 4 bytes a line over 2 lines leaves room for 8 bytes. The tokens read as a run
    // of length 0 (nothing stored), a literal 1, then a run of ten 5s, of which only seven fit.
    // The pixels hold the bottom line first, so the result is 5,5,5,5 followed by 1,5,5,5. The
    // bytes after that are never stored.
    PcxPicture picture = pcxPatternPicture(8, 1, 3, 2);
    picture.bytesPerLine = 4;
    std::vector<std::uint8_t> file = pcxHeader(picture);
    file.insert(file.end(), {0xC0, 0x77, 0x01, 0xCA, 0x05, 0x09, 0x09, 0xC3, 0x07});
    const auto bitmap = decode(file);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap->pixels.begin(), bitmap->pixels.end()),
              (std::vector<std::uint8_t>{5, 5, 5, 5, 1, 5, 5, 5}));
}

TEST_F(PcxTest, PictureWithoutAllItsDataGivesNothing) {
    // The header takes the first 128 bytes, so this cut keeps only 100 bytes of the 200 the
    // picture's pixels need.
    const std::vector<std::uint8_t> whole = encodePcx(pcxPatternPicture(8, 1, 20, 10));
    // A file cut in its pixel data, and one whose last byte is a run byte with no value.
    std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + 128 + 100);
    PcxPicture picture = pcxPatternPicture(8, 1, 4, 1);
    std::vector<std::uint8_t> dangling = pcxHeader(picture);
    // 0xC1 has its top two bits set, so it is a run byte whose value would be the next byte, and
    // the file ends before it.
    dangling.insert(dangling.end(), {0x01, 0x02, 0x03, 0xC1});
    for (const auto& file : {cut, dangling}) {
        EXPECT_FALSE(decode(file));
        // Both a cut stream and a run byte left without its value give error code 1 and no bitmap.
        EXPECT_EQ(error_, 1);
    }
}

// change edits an otherwise valid file in place, and error is the code the decoder must then
// report.
struct HeaderCase {
    const char* name;
    void (*change)(std::vector<std::uint8_t>& file);
    int error;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class PcxHeaderTest : public PcxTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(PcxHeaderTest, IsRefused) {
    // A valid 16x4 8-bit file is the base that each case changes.
    std::vector<std::uint8_t> file = encodePcx(pcxPatternPicture(8, 1, 16, 4));
    GetParam().change(file);
    EXPECT_FALSE(decode(file));
    EXPECT_EQ(error_, GetParam().error);
}

// Stores a 16-bit value low byte first, as PCX header words are stored.
void setWord(std::vector<std::uint8_t>& file, std::size_t offset, int value) {
    file[offset] = static_cast<std::uint8_t>(value);
    file[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// PCX header offsets: 0 maker, 3 bits per pixel, 4 and 6 Xmin and Ymin, 8 and 10 Xmax and Ymax, 65
// planes, 66 bytes per line. The base file's Xmax is 15 and its Ymax is 3, so Xmin 16 gives width
// 15-16+1 = 0 and Xmin 20 gives -4. A wrong bit and plane combination gives code 3.
INSTANTIATE_TEST_SUITE_P(
    Headers, PcxHeaderTest,
    ::testing::Values(HeaderCase{"shorter than a header", [](auto& f) { f.resize(127); }, 1},
                      HeaderCase{"not made by ZSoft", [](auto& f) { f[0] = 11; }, 1},
                      HeaderCase{"2 bits in one plane", [](auto& f) { f[3] = 2; }, 3},
                      HeaderCase{"8 bits in four planes", [](auto& f) { f[65] = 4; }, 3},
                      HeaderCase{"no planes", [](auto& f) { f[65] = 0; }, 3},
                      HeaderCase{"Xmax before Xmin", [](auto& f) { setWord(f, 4, 20); }, 1},
                      HeaderCase{"Ymax before Ymin", [](auto& f) { setWord(f, 6, 5); }, 1},
                      HeaderCase{"width 0", [](auto& f) { setWord(f, 4, 16); }, 1},
                      HeaderCase{"height 0", [](auto& f) { setWord(f, 6, 4); }, 1},
                      HeaderCase{"line shorter than the width", [](auto& f) { setWord(f, 66, 15); },
                                 1},
                      HeaderCase{"no bytes per line", [](auto& f) { setWord(f, 66, 0); }, 1},
                      HeaderCase{"65534 x 65534 claimed",
                                 [](auto& f) {
                                     // The comma operator runs all three setWord calls. Xmax 65533
                                     // from Xmin 0 claims a width of 65534, and this is the only
                                     // case that expects code 2.
                                     setWord(f, 8, 65533), setWord(f, 10, 65533),
                                         setWord(f, 66, 65534);
                                 },
                                 2}));

TEST_F(PcxTest, FilesThatCannotBeReadGiveErrorOne) {
    // A name with no file behind it, and a folder in place of a file, each give error code 1.
    for (const fs::path& path : {folder_ / "missing.pcx", folder_}) {
        PcxDecoder decoder(palette_);
        EXPECT_FALSE(decoder.LoadFromFile(path)) << path;
        EXPECT_EQ(decoder.PcxError, 1) << path;
    }
}

// Each colour table entry takes four bytes, so entry i starts at byte 4*i.
std::array<std::uint8_t, 4> tableEntry(const DecodedBitmap& bitmap, int i) {
    return {bitmap.colourTable[4 * i], bitmap.colourTable[4 * i + 1], bitmap.colourTable[4 * i + 2],
            bitmap.colourTable[4 * i + 3]};
}

// Turns palette entry i, stored as red, green, blue, into the table's blue, green, red, 0 order.
std::array<std::uint8_t, 4> entryOf(const PcxPalette& palette, int i) {
    return {palette[3 * i + 2], palette[3 * i + 1], palette[3 * i], 0};
}

// The table carries over: an 8-bit file without its palette shows the colours
// the files before it left behind.
TEST_F(PcxTest, PaletteTableCarriesOverBetweenDecodes) {
    // The 256-colour palette is only taken when the marker byte 12 comes before it (the streams
    // below write 12); with 11 the palette is ignored, so the first decode shows the zeroed table,
    // 256 entries of 4 bytes.
    PcxPicture unmarked = pcxPatternPicture(8, 1, 4, 2);
    unmarked.paletteMarker = 11;
    const auto first = decode(encodePcx(unmarked));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->colourTable, std::vector<std::uint8_t>(1024, 0));

    PcxPicture marked = pcxPatternPicture(8, 1, 4, 2);
    marked.palette = Testing::pcxDistinctPalette(5);
    ASSERT_TRUE(decode(encodePcx(marked)));
    const PcxPicture sixteen = pcxPatternPicture(4, 1, 4, 2);
    ASSERT_TRUE(decode(encodePcx(sixteen)));

    // The 16-colour decode overwrote only entries 0 to 15 with its header palette; entries 16 to
    // 255 still hold the marked file's palette.
    const auto later = decode(encodePcx(unmarked));
    ASSERT_TRUE(later);
    for (int i = 0; i < 256; ++i) {
        const auto expected = i < 16 ? std::array<std::uint8_t, 4>{sixteen.headerPalette[3 * i + 2],
                                                                   sixteen.headerPalette[3 * i + 1],
                                                                   sixteen.headerPalette[3 * i], 0}
                                     : entryOf(*marked.palette, i);
        ASSERT_EQ(tableEntry(*later, i), expected) << "entry " << i;
    }
}

// At version 2 the table comes from the palette in the header; entry 15 is its bytes 45 to 47,
// reversed.
TEST_F(PcxTest, VersionThreeUsesFixedColours) {
    PcxPicture sixteen = pcxPatternPicture(1, 4, 8, 2);
    sixteen.version = 2;
    const auto fromHeader = decode(encodePcx(sixteen));
    ASSERT_TRUE(fromHeader);
    EXPECT_EQ(tableEntry(*fromHeader, 15),
              (std::array<std::uint8_t, 4>{sixteen.headerPalette[47], sixteen.headerPalette[46],
                                           sixteen.headerPalette[45], 0}));

    sixteen.version = 3;
    const auto fixed = decode(encodePcx(sixteen));
    ASSERT_TRUE(fixed);
    // At version 3 the header palette is replaced by this fixed table of 16 entries, 4 bytes each.
    const std::vector<std::uint8_t> vga{
        0,   0,   0,   0, 0,   0, 128, 0, 0,   128, 0, 0, 0,   128, 128, 0,
        128, 0,   0,   0, 128, 0, 128, 0, 128, 128, 0, 0, 192, 192, 192, 0,
        128, 128, 128, 0, 0,   0, 255, 0, 0,   255, 0, 0, 0,   255, 255, 0,
        255, 0,   0,   0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 0};
    EXPECT_EQ(fixed->colourTable, vga);

    PcxPicture mono = pcxPatternPicture(1, 1, 8, 2);
    mono.version = 3;
    const auto blackAndWhite = decode(encodePcx(mono));
    ASSERT_TRUE(blackAndWhite);
    // A 1-bit single-plane picture at version 3 gets a table of two entries, 8 bytes in all.
    EXPECT_EQ(blackAndWhite->colourTable,
              (std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
}

// Run-length data of every shape the decoder must take apart: literals, runs
// of 0 to 63 (values of 0xC0 and up among them), rows of run bytes, long
// literal stretches, runs across line ends.
struct TokenStream {
    std::vector<std::uint8_t> tokens;
    std::vector<std::uint8_t> decoded;  // what they stand for
};

// Deterministic for a given seed, so a failing case produces the same tokens every time. Literals
// are kept below 0xC0 because a byte with the top two bits set is read as a run. Any value from
// 0xC0 up goes through a run of count 1. A run's count fits in the low 6 bits, so it is at most
// 63.
TokenStream randomTokens(std::size_t wanted, std::uint32_t seed) {
    std::uint32_t state = seed;
    auto next = [&state](std::uint32_t range) {
        // Linear congruential step; next() takes bits from 8 up, since the lowest bits of such a
        // generator repeat with short periods.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    TokenStream stream;
    auto run = [&stream](std::uint32_t count, std::uint8_t value) {
        stream.tokens.insert(stream.tokens.end(), {static_cast<std::uint8_t>(0xC0 | count), value});
        stream.decoded.insert(stream.decoded.end(), count, value);
    };
    // A token is added whole, so decoded can end up longer than wanted; the test below checks for
    // this before cutting the file.
    while (stream.decoded.size() < wanted) {
        const std::uint32_t kind = next(100);
        if (kind < 50) {
            const auto literal = static_cast<std::uint8_t>(next(0xC0));
            stream.tokens.push_back(literal);
            stream.decoded.push_back(literal);
        } else if (kind < 80) {
            run(1 + next(2), static_cast<std::uint8_t>(next(256)));
        } else if (kind < 90) {
            run(3 + next(61), static_cast<std::uint8_t>(next(256)));
        } else if (kind < 93) {
            // A run of length 0 takes two bytes and adds nothing to the decoded bytes.
            run(0, static_cast<std::uint8_t>(next(256)));
        } else if (kind < 96) {
            for (std::uint32_t n = 0, count = 30 + next(90); n < count; ++n) {
                const auto literal = static_cast<std::uint8_t>(next(0xC0));
                stream.tokens.push_back(literal);
                stream.decoded.push_back(literal);
            }
        } else {
            for (std::uint32_t n = 0, count = 1 + next(5); n < count; ++n)
                run(1, static_cast<std::uint8_t>(0xC0 + next(64)));
        }
    }
    return stream;
}

struct StreamCase {
    int width, height, bytesPerLine;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << ", " << c.bytesPerLine << " bytes a line";
}

// Builds the file by hand: header, the given tokens, then the marker 12 and the palette, so the
// tokens never pass through the encoder.
class PcxStreamTest : public PcxTest, public ::testing::WithParamInterface<StreamCase> {
protected:
    std::vector<std::uint8_t> file(const StreamCase& c, const std::vector<std::uint8_t>& tokens) {
        PcxPicture picture = pcxPatternPicture(8, 1, c.width, c.height);
        picture.bytesPerLine = c.bytesPerLine;
        std::vector<std::uint8_t> bytes = pcxHeader(picture);
        bytes.insert(bytes.end(), tokens.begin(), tokens.end());
        bytes.push_back(12);
        bytes.insert(bytes.end(), picture.palette->begin(), picture.palette->end());
        return bytes;
    }
};

// Collects the streamed lines in order; line() checks that y counts up from 0 and stops the stream
// by returning false once y reaches stopAt. The default of -1 never matches, so nothing is
// stopped.
class RowCollector : public PcxLineSink {
public:
    explicit RowCollector(int stopAt = -1) : stopAt_(stopAt) {}
    bool begin(const DecodedBitmap& picture) override {
        stride = picture.stride;
        return true;
    }
    bool line(int y, const std::uint8_t* row) override {
        EXPECT_EQ(y, lines++);
        rows.insert(rows.end(), row, row + stride);
        return y != stopAt_;
    }
    int stride = 0;
    int lines = 0;
    std::vector<std::uint8_t> rows;  // top line first

private:
    int stopAt_;
};

// Every way in: from a file bigger than the read buffer, from memory, and
// line by line, against a plain byte-by-byte reading of the same tokens.
TEST_P(PcxStreamTest, DecodesLikeAPlainReading) {
    const StreamCase& c = GetParam();
    const std::size_t lineBytes = static_cast<std::size_t>(c.bytesPerLine);
    // Rows round up to a multiple of 4 bytes: (1001 + 3) & ~3 = 1004.
    const std::size_t stride = (static_cast<std::size_t>(c.width) + 3) & ~std::size_t{3};
    const TokenStream stream = randomTokens(lineBytes * static_cast<std::size_t>(c.height),
                                            static_cast<std::uint32_t>(c.width * 7 + c.height));
    std::vector<std::uint8_t> expected;  // top line first
    for (int y = 0; y < c.height; ++y) {
        const auto line = stream.decoded.begin() +
                          static_cast<std::ptrdiff_t>(lineBytes * static_cast<std::size_t>(y));
        // Each line keeps its first min(bytesPerLine, stride) bytes and is zero-padded to the
        // stride. With 1001 pixels and 1002 bytes a line, 2 zero bytes are added; with 1010 bytes
        // a line, the last 6 are dropped.
        std::vector<std::uint8_t> row(
            line, line + static_cast<std::ptrdiff_t>(std::min(lineBytes, stride)));
        row.resize(stride, 0);
        expected.insert(expected.end(), row.begin(), row.end());
    }
    auto topDown = [&](const DecodedBitmap& bitmap) {
        std::vector<std::uint8_t> rows;
        for (int y = 0; y < bitmap.height; ++y)
            rows.insert(rows.end(), bitmap.topDownRow(y), bitmap.topDownRow(y) + bitmap.stride);
        return rows;
    };

    // A picture of the same size decoded first leaves its bytes in memory the
    // next one may be given, so padding that is not zeroed shows.
    const std::vector<std::uint8_t> filled(stride * static_cast<std::size_t>(c.height), 0xFF);
    std::vector<std::uint8_t> filledTokens;
    appendPcxRuns(filledTokens, filled.data(), filled.size());
    // This picture's lines are exactly one stride long, so all of its bytes, padding included, are
    // 0xFF.
    ASSERT_TRUE(decode(file({c.width, c.height, static_cast<int>(stride)}, filledTokens)));
    const std::vector<std::uint8_t> bytes = file(c, stream.tokens);
    const auto fromFile = decode(bytes);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(topDown(*fromFile), expected);

    PcxDecoder decoder(palette_);
    const auto fromMemory = decoder.LoadFromMemory(bytes);
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(topDown(*fromMemory), expected);

    RowCollector collector;
    EXPECT_TRUE(decoder.StreamFromFile(write(bytes), collector));
    EXPECT_EQ(collector.rows, expected);

    // Cut short by one byte, every way fails.
    std::vector<std::uint8_t> cut(
        bytes.begin(), bytes.begin() + 128 + static_cast<std::ptrdiff_t>(stream.tokens.size()) - 1);
    // If the tokens decode to more than the picture holds, the last byte may lie past the image,
    // so removing it could still leave a whole picture; the cut is only tested when the tokens end
    // exactly at the image's end.
    if (stream.decoded.size() == lineBytes * static_cast<std::size_t>(c.height)) {
        EXPECT_FALSE(decode(cut));
        EXPECT_FALSE(decoder.LoadFromMemory(cut));
        RowCollector partial;
        EXPECT_FALSE(decoder.StreamFromFile(write(cut), partial));
        // The same decoder ran all three attempts, so this is the code left by the streaming one.
        EXPECT_EQ(decoder.PcxError, 1);
    }
}

// The cases cover a padding byte kept (1002 for 1001 pixels), extra bytes dropped (1010), lines
// exactly the stride (640), and many short lines (3 pixels, 500 lines).
INSTANTIATE_TEST_SUITE_P(RandomTokens, PcxStreamTest,
                         ::testing::Values(StreamCase{1001, 200, 1002}, StreamCase{1001, 150, 1010},
                                           StreamCase{640, 60, 640}, StreamCase{3, 500, 4},
                                           StreamCase{97, 90, 98}));

TEST_F(PcxTest, SinkCanStopTheStream) {
    const PcxPicture picture = pcxPatternPicture(8, 1, 20, 10);
    PcxDecoder decoder(palette_);
    RowCollector collector(3);
    EXPECT_FALSE(decoder.StreamFromFile(write(encodePcx(picture)), collector));
    EXPECT_EQ(decoder.PcxError, 0);
    EXPECT_EQ(collector.lines, 4);
}

TEST(PcxPaletteTableTest, ProgramWideTableIsWhatTheDefaultDecoderUses) {
    PcxPicture picture = pcxPatternPicture(8, 1, 2, 2);
    picture.palette = Testing::pcxDistinctPalette(9);
    const std::vector<std::uint8_t> bytes = encodePcx(picture);
    // A decoder built with no table uses the table that PcxPaletteTable() returns, so loading a
    // marked 8-bit file leaves that file's palette there.
    PcxDecoder decoder;
    ASSERT_TRUE(decoder.LoadFromMemory(bytes));
    EXPECT_EQ(PcxPaletteTable(), *picture.palette);
}

}  // namespace
}  // namespace Pitwright
