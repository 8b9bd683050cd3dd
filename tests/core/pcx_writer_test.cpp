// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pcx_writer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "core/picture_import.h"
#include "support/gp2_exe_standin.h"
#include "support/pcx_fixtures.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The run-length data of an 8-bit, one-plane file of one line, as written.
Bytes imageData(const Bytes& line) {
    // Builds a complete one-line file through the fixture, so the run-length data comes from the
    // real writer rather than from a hand-made encoding.
    const Bytes file = Testing::pcxIndexedFile(static_cast<int>(line.size()), 1, line,
                                               Testing::pcxDistinctPalette(0));
    // Drops the 128-byte header and the 769-byte tail, which is the marker byte 12 followed by 768
    // palette bytes, as HeaderAndPalette checks. Only the encoded pixels remain.
    return {file.begin() + 128, file.end() - 769};
}

Bytes repeated(std::size_t count, std::uint8_t value) {
    return Bytes(count, value);
}

TEST(PcxWriterTest, RunsAsTheFormatHasThem) {
    struct Case {
        const char* what;
        Bytes line;
        Bytes encoded;
    };
    // Worked case: the width of 5 is padded to 6 bytes. The three 5s become 0xC3,5. The lone 0xC1
    // needs a count byte, giving 0xC1,0xC1. The 7 stays bare, and the pad byte is 0. For the run
    // of 100: 63 gives 0xFF, then the remaining 37 gives 0xC0|37 = 0xE5.
    const Case cases[] = {
        {"odd width: one zero byte pads the line to an even count",
         {5, 5, 5, 0xC1, 7},
         {0xC3, 5, 0xC1, 0xC1, 7, 0}},
        {"single bytes of 0xC0 and above are runs of one",
         {0xC0, 0xFF, 0xBF, 0x3F},
         {0xC1, 0xC0, 0xC1, 0xFF, 0xBF, 0x3F}},
        {"a run of 100 is split at 63", repeated(100, 9), {0xFF, 9, 0xE5, 9}},
        {"a run of exactly 63, then one more", repeated(64, 0xC4), {0xFF, 0xC4, 0xC1, 0xC4}},
        {"padding joins a run of zeros", {1, 0, 0}, {1, 0xC3, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(imageData(c.line), c.encoded) << c.what;

    // Each line is encoded on its own: a run never crosses into the next line.
    const Bytes twoLines =
        Testing::pcxIndexedFile(4, 2, repeated(8, 3), Testing::pcxDistinctPalette(0));
    // A width of 4 with two lines of eight 3s encodes as 0xC4,3 per line. A single 0xC8,3 would
    // mean a run had crossed the line end.
    EXPECT_EQ(Bytes(twoLines.begin() + 128, twoLines.end() - 769), (Bytes{0xC4, 3, 0xC4, 3}));
}

TEST(PcxWriterTest, HeaderAndPalette) {
    const PcxPalette palette = Testing::pcxDistinctPalette(5);
    // A width of 641 makes the line count odd, so bytes per line must round up to 642. The edges
    // are stored as width-1 (640) and height-1 (2).
    const Bytes file = Testing::pcxIndexedFile(641, 3, Bytes(641 * 3, 1), palette);
    ASSERT_GT(file.size(), 128u + 769u);
    EXPECT_EQ(file[0], 10);                    // ZSoft
    EXPECT_EQ(file[1], 5);                     // version with a 256-colour palette
    EXPECT_EQ(file[2], 1);                     // run-length encoded
    EXPECT_EQ(file[3], 8);                     // bits per pixel
    EXPECT_EQ(file[8] | file[9] << 8, 640);    // right edge
    EXPECT_EQ(file[10] | file[11] << 8, 2);    // bottom edge
    EXPECT_EQ(file[65], 1);                    // planes
    EXPECT_EQ(file[66] | file[67] << 8, 642);  // bytes per line, even
    // The marker byte 12 sits just before the 768-byte palette, and pcxTrailingPalette must find
    // the same table there.
    EXPECT_EQ(file[file.size() - 769], 12);
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), file.end() - 768));
    EXPECT_EQ(pcxTrailingPalette(file), palette);
}

// The pixels every reader must see: all 256 indices, runs longer than 63 that
// cross the run limit, odd widths and bytes of 0xC0 and above.
struct Sample {
    int width, height;
    Bytes indices;
    PcxPalette palette;
};

// On rows where y%3==0, the first 70 pixels are 0xC8. That is a run longer than 63 of a value at
// or above 0xC0. Other rows use (x*7+y*13)%256, and since 7 is odd, any 256 consecutive x give all
// 256 indices.
Sample sample(int width, int height) {
    Sample s{width, height, {}, Testing::pcxDistinctPalette(11)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s.indices.push_back(static_cast<std::uint8_t>(y % 3 == 0 ? (x < 70 ? 0xC8 : x % 256)
                                                                     : (x * 7 + y * 13) % 256));
    return s;
}

// Red, green, blue per pixel, straight from the palette.
std::string expectedRgb(const Sample& s) {
    std::string rgb;
    for (std::uint8_t index : s.indices)
        rgb.append(reinterpret_cast<const char*>(s.palette.data()) + 3 * index, 3);
    return rgb;
}

TEST(PcxWriterTest, RoundTripThroughTheDecoder) {
    // The widths 63 and 64 sit on either side of the run limit. The widths 1, 63, 127 and 641 are
    // odd and so need padding.
    for (const auto& [width, height] :
         {std::pair{1, 1}, {2, 2}, {63, 4}, {64, 3}, {127, 5}, {320, 200}, {641, 7}}) {
        const Sample s = sample(width, height);
        PcxPalette table{};
        const auto bitmap = PcxDecoder(table).LoadFromMemory(
            Testing::pcxIndexedFile(width, height, s.indices, s.palette));
        ASSERT_TRUE(bitmap) << width << "x" << height;
        ASSERT_EQ(bitmap->bitCount, 8);
        ASSERT_EQ(bitmap->width, width);
        ASSERT_EQ(bitmap->height, height);
        Bytes decoded;
        for (int y = 0; y < height; ++y)
            decoded.insert(decoded.end(), bitmap->topDownRow(y), bitmap->topDownRow(y) + width);
        EXPECT_EQ(decoded, s.indices) << width << "x" << height;
        EXPECT_EQ(table, s.palette);
    }
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// std::system returns a wait status. A command killed by a signal is not WIFEXITED and so counts
// as a failure.
bool runs(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Other programs' readers see the same pixels: netpbm's pcxtoppm and Pillow.
TEST(PcxWriterTest, OtherReadersSeeTheSamePixels) {
    // Each reader is probed first, and the test is skipped only when neither is present.
    const bool netpbm = runs("command -v pcxtoppm >/dev/null 2>&1");
    const bool pillow = runs("/usr/bin/python3 -c 'import PIL.Image' >/dev/null 2>&1");
    if (!netpbm && !pillow)
        GTEST_SKIP() << "neither pcxtoppm (netpbm) nor Pillow (python3-pil) is installed";
    Testing::ScratchFolder folder;
    for (const auto& [width, height] : {std::pair{1, 1}, {127, 5}, {641, 9}}) {
        const Sample s = sample(width, height);
        const fs::path pcx = folder / "sample.pcx";
        Testing::writeWholeFile(pcx, Testing::pcxIndexedFile(width, height, s.indices, s.palette));
        // pcxtoppm's binary PPM output is compared as a whole file, so the expected text is the P6
        // header with width, height and maxval 255, followed by the raw RGB bytes.
        const std::string header =
            "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        if (netpbm) {
            ASSERT_TRUE(runs("pcxtoppm '" + pcx.string() + "' > '" +
                             (folder / "netpbm.ppm").string() + "' 2>/dev/null"));
            EXPECT_EQ(readAll(folder / "netpbm.ppm"), header + expectedRgb(s))
                << "pcxtoppm, " << width << "x" << height;
        }
        if (pillow) {
            // The script asserts mode 'P' so the file must open as an indexed picture. It then
            // writes the RGB bytes without a header to the second argument.
            ASSERT_TRUE(
                runs("/usr/bin/python3 -c \"import sys; from PIL import Image; im = "
                     "Image.open(sys.argv[1]); "
                     "assert im.mode == 'P', im.mode; open(sys.argv[2], "
                     "'wb').write(im.convert('RGB').tobytes())\" '" +
                     pcx.string() + "' '" + (folder / "pillow.rgb").string() + "'"));
            EXPECT_EQ(readAll(folder / "pillow.rgb"), expectedRgb(s))
                << "Pillow, " << width << "x" << height;
        }
    }
    // Reports which reader was missing, so a pass that used only one checker is visible in the
    // output.
    if (!netpbm) std::cout << "pcxtoppm (netpbm) is not installed: checked with Pillow only\n";
    if (!pillow) std::cout << "Pillow (python3-pil) is not installed: checked with pcxtoppm only\n";
}

}  // namespace
}  // namespace Pitwright
