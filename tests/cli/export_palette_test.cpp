// SPDX-License-Identifier: GPL-3.0-or-later
// export-palette: a cockpit picture's 256 colours as GIMP, Adobe, JASC and
// swatch-picture palettes, each read back by its format's own rules.
#include <gtest/gtest.h>
#include <png.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "core/pcx_writer.h"
#include "core/picture_import.h"
#include "support/gp2_exe_standin.h"
#include "support/pcx_fixtures.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Testing::runCli;

// Colours that catch a swapped channel or an entry out of place, and one
// entry repeated (a palette keeps its repeats).
PcxPalette exportedPalette() {
    // Each entry takes three bytes, so entry n starts at byte 3n. The copy puts entry 9's colour
    // at bytes 750 to 752, making entry 250 a repeat of entry 9.
    PcxPalette palette = Testing::pcxDistinctPalette(13);
    std::copy_n(palette.begin() + 3 * 9, 3, palette.begin() + 3 * 250);
    return palette;
}

// The four bytes at at are read as an unsigned 32-bit big-endian number, the order PNG uses for
// chunk lengths and IHDR sizes. For example, 00 00 01 00 gives 256. The caller keeps at + 3 inside
// bytes.
std::uint32_t bigEndian(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

class ExportPaletteTest : public ::testing::Test {
protected:
    // The cockpit is a 16x4 picture whose 64 pixels all use index 3. Only its palette matters to
    // these tests.
    void SetUp() override {
        Testing::writeWholeFile(cockpit(),
                                Testing::pcxIndexedFile(16, 4, Bytes(64, 3), exportedPalette()));
    }
    // The space in the name is kept on purpose: the GIMP test expects the Name line to be the
    // file's stem, cpit red, space included.
    fs::path cockpit() const { return folder_ / "cpit red.pcx"; }
    // The CLI picks the format from the output name's extension. EXPECT_EQ does not stop the test,
    // so the file is read back even after a failed run, and the callers' comparisons then report
    // what is missing.
    Bytes exported(const std::string& name) {
        const auto result =
            runCli(folder_, {"export-palette", cockpit().string(), (folder_ / name).string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Testing::readWholeFile(folder_ / name);
    }
    Testing::ScratchFolder folder_;
};

// The upper-case .GPL shows that the extension is matched regardless of letter case.
TEST_F(ExportPaletteTest, GimpPaletteHasAHeaderAndALinePerEntry) {
    const Bytes file = exported("cockpit.GPL");
    std::istringstream text(std::string(file.begin(), file.end()));
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line, "GIMP Palette");
    std::getline(text, line);
    EXPECT_EQ(line, "Name: cpit red");
    std::getline(text, line);
    EXPECT_EQ(line, "Columns: 16");
    std::getline(text, line);
    // Only the leading # of the comment line is checked, not its text.
    EXPECT_EQ(line.substr(0, 1), "#");
    const PcxPalette palette = exportedPalette();
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_TRUE(std::getline(text, line)) << "entry " << i;
        std::istringstream entry(line);
        int r = -1, g = -1, b = -1;
        // operator>> skips any run of spaces, so the columns' alignment is not tested. The -1
        // starting values make a line that does not parse fail the comparison.
        entry >> r >> g >> b;
        EXPECT_EQ((std::array<int, 3>{r, g, b}),
                  (std::array<int, 3>{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]}))
            << "entry " << i;
    }
    // After the 256 entries there must be no further line.
    EXPECT_FALSE(std::getline(text, line));
}

// The Adobe table is exactly the 768 palette bytes, with no count or trailer.
TEST_F(ExportPaletteTest, AdobeColourTableIsTheColoursAlone) {
    const PcxPalette palette = exportedPalette();
    EXPECT_EQ(exported("cockpit.act"), Bytes(palette.begin(), palette.end()));
}

TEST_F(ExportPaletteTest, JascPaletteHasCrLfLines) {
    const Bytes file = exported("cockpit.pal");
    std::string text(file.begin(), file.end());
    std::vector<std::string> lines;
    // Each line must end in CR LF. Text after the last CR LF trips the ASSERT, while a file ending
    // in CR LF ends the loop exactly at its size.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "a line without CR LF at " << start;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // 3 header lines plus one line per entry make 259.
    ASSERT_EQ(lines.size(), 259u);
    EXPECT_EQ(lines[0], "JASC-PAL");
    EXPECT_EQ(lines[1], "0100");
    EXPECT_EQ(lines[2], "256");
    const PcxPalette palette = exportedPalette();
    for (std::size_t i = 0; i < 256; ++i)
        EXPECT_EQ(lines[3 + i], std::to_string(palette[3 * i]) + " " +
                                    std::to_string(palette[3 * i + 1]) + " " +
                                    std::to_string(palette[3 * i + 2]));
}

// An 8-bit colour-mapped PNG whose PLTE is the palette in order, each swatch
// 16x16 pixels of its entry.
TEST_F(ExportPaletteTest, SwatchPictureCarriesThePaletteInOrder) {
    // 33 bytes cover the 8-byte signature and the whole IHDR chunk: 4 for the length, 4 for the
    // type, 13 of data and 4 for the CRC. Every header field read below is therefore in range.
    const Bytes png = exported("swatches.png");
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    // Sixteen 16-pixel swatches per row, in 16 rows, give 256x256.
    EXPECT_EQ(bigEndian(png, 16), 256u);
    EXPECT_EQ(bigEndian(png, 20), 256u);
    EXPECT_EQ(png[24], 8);  // bits
    EXPECT_EQ(png[25], 3);  // colour type: palette
    const PcxPalette palette = exportedPalette();
    bool sawPalette = false;
    // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so the next chunk
    // starts 12 + length bytes further on.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = bigEndian(png, at);
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (type == "PLTE") {
            sawPalette = true;
            ASSERT_EQ(length, 768u);
            EXPECT_TRUE(Bytes(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                              png.begin() + static_cast<std::ptrdiff_t>(at + 8 + 768)) ==
                        Bytes(palette.begin(), palette.end()));
        }
        at += 12 + length;
    }
    EXPECT_TRUE(sawPalette);

    // The PNG is also decoded through libpng's simplified API, converted to RGB, so the check
    // covers the drawn pixels and not just the PLTE chunk.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGB;
    // With a row stride of 0 passed below, libpng packs rows back to back, which the pixel
    // arithmetic relies on.
    Bytes rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    for (std::size_t entry = 0; entry < 256; ++entry)
        for (const std::size_t corner : {std::size_t{0}, std::size_t{15} * 256 + 15}) {
            // entry / 16 is the swatch row, worth 16 rows of 256 pixels, and entry % 16 * 16 is
            // the swatch's left edge. For entry 17 that is 4096 + 16 = 4112, and its bottom-right
            // corner is 4112 + 3855 = 7967.
            const std::size_t pixel = entry / 16 * 16 * 256 + entry % 16 * 16 + corner;
            EXPECT_TRUE(std::equal(rgb.begin() + static_cast<std::ptrdiff_t>(3 * pixel),
                                   rgb.begin() + static_cast<std::ptrdiff_t>(3 * pixel + 3),
                                   palette.begin() + static_cast<std::ptrdiff_t>(3 * entry)))
                << "entry " << entry;
        }
}

TEST_F(ExportPaletteTest, RefusesWhatIsNoPaletteOrNoTarget) {
    const auto run = [&](const fs::path& in, const fs::path& out) {
        return runCli(folder_, {"export-palette", in.string(), out.string()});
    };
    // An unknown extension is an exit-2 misuse, and no file is created.
    EXPECT_EQ(run(cockpit(), folder_ / "cockpit.txt").exitCode, 2);
    EXPECT_FALSE(fs::exists(folder_ / "cockpit.txt"));
    // A picture built with the fixture's first argument at 4 rather than 8, which the tool reports
    // as having no 256-colour palette.
    Testing::writeWholeFile(folder_ / "sixteen.pcx",
                            encodePcx(Testing::pcxPatternPicture(4, 1, 16, 4)));
    const auto noPalette = run(folder_ / "sixteen.pcx", folder_ / "out.gpl");
    EXPECT_EQ(noPalette.exitCode, 1);
    EXPECT_NE(noPalette.err.find("no 256-colour palette"), std::string::npos) << noPalette.err;
    // The input is never written, not even through a link in the target's
    // place (the writer replaces a link, never writes through it).
    const Bytes before = Testing::readWholeFile(cockpit());
    const fs::path renamed = folder_ / "same.png";
    fs::create_symlink(cockpit(), renamed);
    // The result is ignored on purpose: whether the run succeeds or not, the input must keep its
    // bytes.
    run(cockpit(), renamed);
    EXPECT_EQ(Testing::readWholeFile(cockpit()), before);
}

}  // namespace
}  // namespace Pitwright
