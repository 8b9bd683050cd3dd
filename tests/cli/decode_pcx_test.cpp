// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/pcx_writer.h"
#include "support/pcx_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace Pitwright;

// Each test gets a temporary folder named after the test, emptied before it runs and removed after
// it.
class DecodePcxTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("pitwright-decode-pcx-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removed first so files left by an interrupted run do not change the directory counts the
        // tests check.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs the tool; stderr goes to a file read back into stderr_.
    int run(const std::string& arguments) {
        const fs::path errors = folder_ / "stderr.txt";
        // The arguments are pasted as shell text, so callers pass paths through quoted(); standard
        // output is not redirected.
        const std::string command = std::string(PITWRIGHT_CLI) + " decode-pcx " + arguments +
                                    " 2>'" + errors.string() + "'";
        const int status = std::system(command.c_str());
        stderr_ = read(errors);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string quoted(const std::string& name) const {
        return "'" + (folder_ / name).string() + "'";
    }

    fs::path folder_;
    std::string stderr_;
};

TEST_F(DecodePcxTest, WritesTopDownRgb) {
    // Three layouts: 8 bits in one plane (256 colours from the file's palette), 8 bits in three
    // planes (true colour), and 1 bit in four planes (16 colours from the header's palette).
    for (const auto& [bitsPerPixel, planes] : {std::pair{8, 1}, {8, 3}, {1, 4}}) {
        const int width = 7, height = 3;
        const PcxPicture picture = Testing::pcxPatternPicture(bitsPerPixel, planes, width, height);
        writePcxFile(folder_ / "in.pcx", picture);
        ASSERT_EQ(run(quoted("in.pcx") + " " + quoted("out.ppm")), 0) << stderr_;

        // Binary PPM: magic, width and height, the largest value, then RGB bytes row by row from
        // the top.
        std::string expected = "P6\n7 3\n255\n";
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (planes == 3) {
                    for (std::uint8_t c : Testing::pcxPatternColour(x, y))
                        expected += static_cast<char>(c);
                } else {
                    // The colour count is 2 to the bits per pixel times planes: 8x1 gives 256, 1x4
                    // gives 16.
                    const int index = Testing::pcxPatternIndex(x, y, 1 << (bitsPerPixel * planes));
                    const std::uint8_t* rgb = planes == 1
                                                  ? picture.palette->data() + 3 * index
                                                  : picture.headerPalette.data() + 3 * index;
                    expected.append(reinterpret_cast<const char*>(rgb), 3);
                }
            }
        }
        EXPECT_EQ(read(folder_ / "out.ppm"), expected) << bitsPerPixel << "x" << planes;
    }
}

// Bigger than the tool's write buffer, so the file is written in several
// pieces; the pixels must match the in-process decode.
TEST_F(DecodePcxTest, LargePictureMatchesTheDecoder) {
    // An odd width of 301, so rows carry padding and the output spans several writes.
    const PcxPicture picture = Testing::pcxPatternPicture(8, 1, 301, 250);
    writePcxFile(folder_ / "in.pcx", picture);
    ASSERT_EQ(run(quoted("in.pcx") + " " + quoted("out.ppm")), 0) << stderr_;

    PcxPalette table{};
    const auto bitmap = PcxDecoder(table).LoadFromFile(folder_ / "in.pcx");
    ASSERT_TRUE(bitmap);
    std::string expected = "P6\n301 250\n255\n";
    for (int y = 0; y < bitmap->height; ++y) {
        for (int x = 0; x < bitmap->width; ++x) {
            // Colour table entries are four bytes in blue, green, red order, so they are reversed
            // here into RGB.
            const std::uint8_t* entry = bitmap->colourTable.data() + 4 * bitmap->topDownRow(y)[x];
            expected += {static_cast<char>(entry[2]), static_cast<char>(entry[1]),
                         static_cast<char>(entry[0])};
        }
    }
    EXPECT_EQ(read(folder_ / "out.ppm"), expected);
    // Only in.pcx, out.ppm and stderr.txt: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3);
}

TEST_F(DecodePcxTest, FailureNamesTheErrorAndWritesNothing) {
    std::ofstream(folder_ / "bad.pcx") << "not a picture";
    std::ofstream(folder_ / "out.ppm") << "old";
    EXPECT_EQ(run(quoted("bad.pcx") + " " + quoted("out.ppm")), 1);
    EXPECT_NE(stderr_.find("PcxError 1 (read or format error)"), std::string::npos) << stderr_;
    // The failure message is exactly one line.
    EXPECT_EQ(std::count(stderr_.begin(), stderr_.end(), '\n'), 1);
    // The earlier output file stays as it was.
    EXPECT_EQ(read(folder_ / "out.ppm"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3);

    // A single file name is a usage error, exit code 2.
    EXPECT_EQ(run(quoted("bad.pcx")), 2);
}

}  // namespace
