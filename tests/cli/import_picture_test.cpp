// SPDX-License-Identifier: GPL-3.0-or-later
// import-picture and decode-pcx's PNG output, run as the tool.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_run.h"
#include "core/pcx.h"
#include "core/pcx_writer.h"
#include "core/picture_import.h"
#include "support/gp2_exe_standin.h"
#include "support/pcx_fixtures.h"
#include "support/tiff_fixture.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Testing::runCli;

const PcxPalette Palette = Testing::pcxDistinctPalette(7);

// An 8-bit picture in Palette whose indices follow a pattern with long runs.
Bytes patternIndices(int width, int height) {
    // The index steps every 9 columns, and every 4 rows add 5; the % 256 wraps it into a byte. At
    // x = 20, y = 9 that is 2 + 2 * 5 = 12. At x = 639, y = 479 it is 71 + 595 = 666, which wraps
    // to 154. Runs of 9 equal pixels give PCX's run-length packing something to pack.
    Bytes indices;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices.push_back(static_cast<std::uint8_t>((x / 9 + y / 4 * 5) % 256));
    return indices;
}

// A true-colour PCX of colours that follow no pattern: packs badly.
Bytes noisePcx(int width, int height) {
    // Three planes of 8 bits make a true-colour picture.
    PcxPicture picture;
    picture.width = width;
    picture.height = height;
    picture.bitsPerPixel = 8;
    picture.planes = 3;
    // A fixed starting state makes the noise the same on every run. Each step is a linear
    // congruential update, wrapping in 32 bits, and only its high bits become the sample.
    std::uint32_t state = 12345;
    for (int i = 0; i < 3 * width * height; ++i) {
        state = state * 1103515245u + 12345u;
        picture.pixels.push_back(static_cast<std::uint8_t>(state >> 23));
    }
    return encodePcx(picture);
}

// The CRC-32 that PNG chunks carry. 0u - (crc & 1) is all ones when the low bit is set and zero
// otherwise, so the polynomial is XORed in only for odd values, without a branch.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A PNG that is its signature and a header claiming the size, then nothing.
Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The 8-byte PNG signature is followed by the IHDR chunk's length, 13, and its type.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Width and then height, each as 4 big-endian bytes.
    for (std::uint32_t value : {width, height})
        for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<std::uint8_t>(value >> shift));
    png.insert(png.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    // The CRC covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, but not its
    // length.
    const std::uint32_t crc = crc32(png.data() + 12, 17);
    for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<std::uint8_t>(crc >> shift));
    // No IDAT or IEND follows, so the claimed size can be read but no pixels can. The cases below
    // expect the size claim to be named in the error rather than a decoding failure.
    return png;
}

Bytes tiffFile(const Bytes& rgb, std::uint32_t width, std::uint32_t height,
               bool bigEndian = false) {
    return Testing::uncompressedTiff(rgb, width, height, 3, bigEndian);
}

class ImportPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the palette of this 4x2 picture, whose pixels are all index 1, is used, through
        // --palette-from.
        Testing::writeWholeFile(palette(), Testing::pcxIndexedFile(4, 2, Bytes(8, 1), Palette));
    }
    fs::path palette() const { return folder_ / "palette.pcx"; }
    // An 8-bit PCX in Palette, and the same picture as a true-colour PNG.
    fs::path png(const std::string& name, int width, int height) {
        const fs::path pcx = folder_ / (name + ".pcx");
        Testing::writeWholeFile(
            pcx, Testing::pcxIndexedFile(width, height, patternIndices(width, height), Palette));
        const fs::path png = folder_ / (name + ".png");
        const auto made = runCli(folder_, {"decode-pcx", pcx.string(), png.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return png;
    }
    Testing::CliResult import(const std::vector<std::string>& more) {
        std::vector<std::string> args{"import-picture"};
        args.insert(args.end(), more.begin(), more.end());
        return runCli(folder_, args);
    }
    // An empty optional means the file did not decode, which the callers ASSERT against.
    static std::optional<DecodedBitmap> decode(const fs::path& pcx) {
        PcxPalette table{};
        return PcxDecoder(table).LoadFromFile(pcx);
    }
    // The pattern's colours, red, green, blue per pixel.
    static Bytes patternColours(int width, int height) {
        Bytes rgb;
        for (const std::uint8_t index : patternIndices(width, height))
            rgb.insert(rgb.end(), Palette.begin() + 3 * index, Palette.begin() + 3 * index + 3);
        return rgb;
    }
    // Rows are gathered in top-down order through topDownRow, width bytes each, so an 8-bit result
    // compares directly with patternIndices.
    static Bytes indices(const DecodedBitmap& bitmap) {
        Bytes all;
        for (int y = 0; y < bitmap.height; ++y)
            all.insert(all.end(), bitmap.topDownRow(y), bitmap.topDownRow(y) + bitmap.width);
        return all;
    }

    Testing::ScratchFolder folder_;
};

// Both cockpit sizes are tried, with and without --dither. Every colour is an exact palette entry,
// and the test expects dithering to give the same indices as plain mapping.
TEST_F(ImportPictureTest, PaletteColoursComeBackPixelForPixel) {
    for (const auto& [width, height] : {std::pair{640, 480}, {320, 200}}) {
        const fs::path in = png("painting", width, height);
        const fs::path out = folder_ / "out.pcx";
        for (const char* dither : {"", "--dither"}) {
            std::vector<std::string> args{in.string(), out.string(), "--palette-from",
                                          palette().string()};
            // The empty string stands for the run without dithering options.
            if (*dither) args.push_back(dither);
            const auto result = import(args);
            ASSERT_EQ(result.exitCode, 0) << result.err;
            const auto bitmap = decode(out);
            ASSERT_TRUE(bitmap);
            EXPECT_EQ(bitmap->width, width);
            EXPECT_EQ(bitmap->height, height);
            EXPECT_TRUE(indices(*bitmap) == patternIndices(width, height))
                << width << "x" << height << " " << dither;
            const std::string size = std::to_string(fs::file_size(out));
            // stderr must be exactly one line: the output's path, its size in bytes, and that it
            // fits within the 150001-byte limit the message names.
            EXPECT_EQ(result.err, out.string() + ": " + size +
                                      " bytes, fits in a layout file (at most 150001 bytes)\n");
        }
    }
}

TEST_F(ImportPictureTest, OtherSizesAreScaledOnlyWhenAsked) {
    const fs::path in = png("big", 800, 600);
    const fs::path out = folder_ / "out.pcx";
    // Without --res, an 800x600 picture is refused, and the message names its size and both
    // accepted sizes.
    auto result = import({in.string(), out.string(), "--palette-from", palette().string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("800x600"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("640x480 (svga) and 320x200 (vga)"), std::string::npos) << result.err;
    // Choosing a resolution is not enough: without --resize the run is refused, points to
    // --resize, and writes nothing.
    result =
        import({in.string(), out.string(), "--palette-from", palette().string(), "--res", "svga"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("--resize"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(out));

    // Each named filter scales the 800x600 picture to the VGA size.
    for (const char* filter : {"sharp", "smooth"}) {
        result = import({in.string(), out.string(), "--palette-from", palette().string(), "--res",
                         "vga", "--resize", filter});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto bitmap = decode(out);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->width, 320);
        EXPECT_EQ(bitmap->height, 200);
    }
    // An unknown filter name is a misuse, with exit code 2.
    result = import({in.string(), out.string(), "--palette-from", palette().string(), "--res",
                     "vga", "--resize", "blurry"});
    EXPECT_EQ(result.exitCode, 2);
}

// Noise packs so badly that the PCX exceeds the layout file's limit. The import still succeeds,
// with exit code 0, and only warns.
TEST_F(ImportPictureTest, SaysWhenThePictureIsTooLargeForALayoutFile) {
    const fs::path in = folder_ / "noise.pcx";
    Testing::writeWholeFile(in, noisePcx(640, 480));
    const fs::path out = folder_ / "out.pcx";
    const auto result =
        import({in.string(), out.string(), "--palette-from", palette().string(), "--dither"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto size = fs::file_size(out);
    // The ASSERT makes sure the noise really produced an oversized file, without which the warning
    // could not be tested.
    ASSERT_GT(size, 150001u);
    // rfind(..., 0) can only match at position 0, so this checks that stderr starts with the
    // warning, including its hint to try without --dither.
    EXPECT_EQ(
        result.err.rfind(
            out.string() + ": " + std::to_string(size) +
                " bytes, too large for a layout file (at most 150001 bytes); without --dither",
            0),
        0u)
        << result.err;
}

// TIFF through libtiff, in both byte orders, and as Pillow writes it packed
// (LZW and deflate): the palette's colours come back pixel for pixel.
TEST_F(ImportPictureTest, ReadsTiff) {
    // The TIFFs hold the pattern's colours, so the expected indices are patternIndices again.
    const Bytes colours = patternColours(320, 200);
    std::vector<std::pair<std::string, fs::path>> inputs;
    for (const bool bigEndian : {false, true}) {
        const fs::path tiff = folder_ / (bigEndian ? "motorola.tif" : "intel.tif");
        Testing::writeWholeFile(tiff, tiffFile(colours, 320, 200, bigEndian));
        inputs.emplace_back(tiff.filename().string(), tiff);
    }
    // The LZW and deflate TIFFs are made only when Pillow imports. Without it, only the two
    // uncompressed byte orders are checked.
    if (std::system("/usr/bin/python3 -c 'import PIL.Image' >/dev/null 2>&1") == 0) {
        const fs::path png = this->png("painting", 320, 200);
        for (const char* compression : {"tiff_lzw", "tiff_adobe_deflate"}) {
            const fs::path tiff = folder_ / (std::string(compression) + ".tif");
            // The paths are quoted for the shell, and Pillow takes the compression name as its
            // third argument.
            const std::string command =
                "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                "Image.open(sys.argv[1]).save(sys.argv[2], compression=sys.argv[3])\" '" +
                png.string() + "' '" + tiff.string() + "' " + compression;
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            inputs.emplace_back(compression, tiff);
        }
    }
    // Every input goes through --dither, which must still map the exact palette colours back to
    // their own indices.
    for (const auto& [what, in] : inputs) {
        const fs::path out = folder_ / "out.pcx";
        const auto result =
            import({in.string(), out.string(), "--palette-from", palette().string(), "--dither"});
        ASSERT_EQ(result.exitCode, 0) << what << ": " << result.err;
        const auto bitmap = decode(out);
        ASSERT_TRUE(bitmap) << what;
        EXPECT_EQ(bitmap->width, 320) << what;
        EXPECT_TRUE(indices(*bitmap) == patternIndices(320, 200)) << what;
    }
}

// Bad input: one line that says what is wrong, and no output file.
TEST_F(ImportPictureTest, HostileAndBrokenInput) {
    const fs::path good = png("good", 640, 480);
    Bytes truncated = Testing::readWholeFile(good);
    // Cutting the PNG in half leaves a valid header but incomplete image data.
    truncated.resize(truncated.size() / 2);
    Bytes pcxBomb = Testing::pcxIndexedFile(2, 2, Bytes(4, 1), Palette);
    // In the PCX header, bytes 8 to 11 hold the maximum x and y as 16-bit little-endian words.
    // Setting them to all ones raises the picture's claimed size without adding any pixels.
    pcxBomb[8] = pcxBomb[9] = pcxBomb[10] = pcxBomb[11] = 0xFF;  // 65536 x 65536
    PcxPicture sixteen = Testing::pcxPatternPicture(4, 1, 16, 16);
    // A TIFF whose header survives but whose pixel data is cut short.
    Bytes tiffTruncated = tiffFile(patternColours(640, 480), 640, 480);
    tiffTruncated.resize(tiffTruncated.size() / 2);

    // input is written as the picture and palette as the --palette-from file, and stderr must
    // contain says.
    struct Case {
        const char* what;
        Bytes input;
        Bytes palette;
        const char* says;
    };
    const Bytes palettePcx = Testing::readWholeFile(palette());
    // The size claims are all refused from their headers. The PCX bomb, the 20000x20000 TIFF and
    // two of the PNGs hold almost no pixel data, so only the header can be judged. The last two
    // cases pair a good picture with a palette file that has no 256-colour palette.
    const Case cases[] = {
        {"a PNG claiming 16000x16000", pngHeaderOnly(16000, 16000), palettePcx,
         "says it is 16000x16000 pixels"},
        {"a PNG claiming 100000x100000", pngHeaderOnly(100000, 100000), palettePcx,
         "100000x100000"},
        {"a PCX claiming 65536x65536", pcxBomb, palettePcx, "says it is 65536x65536 pixels"},
        {"a truncated PNG", truncated, palettePcx, "cannot decode"},
        {"not a picture", Bytes{'h', 'e', 'l', 'l', 'o'}, palettePcx,
         "is not a picture this tool reads"},
        {"an empty file", Bytes{}, palettePcx, "is empty"},
        {"a TIFF claiming 20000x20000", tiffFile(Bytes(30, 7), 20000, 20000), palettePcx,
         "says it is 20000x20000 pixels"},
        {"a truncated TIFF", tiffTruncated, palettePcx, "cannot decode"},
        {"a TIFF header and nothing else", Bytes{'I', 'I', 42, 0}, palettePcx, "cannot decode"},
        {"a palette PCX of 16 colours", Testing::readWholeFile(good), encodePcx(sixteen),
         "has no 256-colour palette"},
        {"a palette that is a PNG", Testing::readWholeFile(good), Testing::readWholeFile(good),
         "has no 256-colour palette"},
    };
    // The cases are copied into a vector so that a JPEG case can be added when Pillow is present.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // A JPEG cut short, when Pillow is there to make one.
    const fs::path jpeg = folder_ / "good.jpg";
    // Pillow converts the good PNG to JPEG and its stderr is discarded. A non-zero status skips
    // the JPEG case.
    if (std::system(("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                     "Image.open(sys.argv[1]).save(sys.argv[2])\" '" +
                     good.string() + "' '" + jpeg.string() + "' 2>/dev/null")
                        .c_str()) == 0) {
        Bytes cut = Testing::readWholeFile(jpeg);
        cut.resize(cut.size() / 2);
        all.push_back({"a truncated JPEG", cut, palettePcx, "cannot decode"});
    }
    // Every case rewrites the same input, palette and output names.
    for (const Case& c : all) {
        const fs::path in = folder_ / "in.bin", colours = folder_ / "colours.pcx",
                       out = folder_ / "out.pcx";
        Testing::writeWholeFile(in, c.input);
        Testing::writeWholeFile(colours, c.palette);
        const auto result = import({in.string(), out.string(), "--palette-from", colours.string()});
        EXPECT_EQ(result.exitCode, 1) << c.what;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << c.what << ": " << result.err;
        // Exactly one newline in stderr means the refusal is a single line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
            << c.what << ": " << result.err;
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
}

// Four targets are refused as the game's files: the existing SVGA picture, a lower-case VGA
// picture name that does not exist, a link to the SVGA picture, and an absent GP2.EXE. None of
// them is written or created.
TEST_F(ImportPictureTest, NeverWritesOverTheGameOrItsInput) {
    const fs::path in = png("painting", 640, 480);
    fs::create_directories(folder_ / "BITMAPS");
    const Bytes game = Testing::pcxIndexedFile(4, 2, Bytes(8, 3), Palette);
    Testing::writeWholeFile(folder_ / "BITMAPS" / "CPITHI.PCX", game);
    // mine.pcx is a link to the game's picture, so writing it would change the game's picture.
    fs::create_symlink(folder_ / "BITMAPS" / "CPITHI.PCX", folder_ / "mine.pcx");
    for (const fs::path& out :
         {folder_ / "BITMAPS" / "CPITHI.PCX", folder_ / "BITMAPS" / "cpitlow.pcx",
          folder_ / "mine.pcx", folder_ / "GP2.EXE"}) {
        const auto result =
            import({in.string(), out.string(), "--palette-from", palette().string()});
        EXPECT_EQ(result.exitCode, 1) << out;
        EXPECT_NE(result.err.find("one of the game's files"), std::string::npos) << result.err;
    }
    EXPECT_EQ(Testing::readWholeFile(folder_ / "BITMAPS" / "CPITHI.PCX"), game);
    EXPECT_FALSE(fs::exists(folder_ / "BITMAPS" / "cpitlow.pcx"));
    EXPECT_FALSE(fs::exists(folder_ / "GP2.EXE"));

    // Writing over the input picture or over the palette file is refused too, and the message
    // names the path. Both files keep their bytes afterwards.
    const Bytes before = Testing::readWholeFile(in);
    for (const fs::path& out : {in, palette()}) {
        const auto result =
            import({in.string(), out.string(), "--palette-from", palette().string(), "--dither"});
        EXPECT_EQ(result.exitCode, 1) << out;
        EXPECT_NE(result.err.find(out.string()), std::string::npos) << result.err;
    }
    EXPECT_EQ(Testing::readWholeFile(in), before);
    EXPECT_EQ(Testing::readWholeFile(palette()),
              Testing::pcxIndexedFile(4, 2, Bytes(8, 1), Palette));
}

// The dithering options give the core's result for the same choice; the
// palette in the PCX is the whole palette, kept-out entries included.
TEST_F(ImportPictureTest, DitheringOptionsChooseTheCoresMapping) {
    const fs::path in = folder_ / "noise.pcx";
    Testing::writeWholeFile(in, noisePcx(320, 200));
    const auto bitmap = decode(in);
    ASSERT_TRUE(bitmap && bitmap->bitCount == 24);
    // The test builds its own RgbPicture from the decoded 24-bit noise. Each pixel's three bytes
    // are taken in reverse order, p[2] first, as red, green and blue, to feed the core's
    // importPicture below.
    RgbPicture picture{320, 200, {}};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::uint8_t* p = bitmap->topDownRow(y) + 3 * x;
            picture.rgb.insert(picture.rgb.end(), {p[2], p[1], p[0]});
        }
    struct Case {
        std::vector<std::string> options;
        Dithering dithering;
        const char* keptOut;
    };
    // Each option list is paired with the Dithering value it must select. --dither alone is
    // Floyd-Steinberg with its defaults, --dither-strength=40 and a separate strength argument are
    // both accepted, ORDERED shows that method names ignore letter case, and --keep-out takes
    // comma-separated ranges.
    const Case cases[] = {
        {{}, {}, ""},
        {{"--dither"}, {DitherMethod::FloydSteinberg}, ""},
        {{"--dither-method", "fs", "--serpentine"}, {DitherMethod::FloydSteinberg, 100, true}, ""},
        {{"--dither", "--dither-strength=40"}, {DitherMethod::FloydSteinberg, 40}, ""},
        {{"--dither-method", "ORDERED", "--dither-strength", "70"},
         {DitherMethod::Ordered, 70},
         ""},
        {{"--dither", "--keep-out", "0-15,240-255"},
         {DitherMethod::FloydSteinberg},
         "0-15,240-255"},
    };
    const fs::path out = folder_ / "out.pcx";
    for (const Case& test : cases) {
        std::vector<std::string> args{in.string(),        out.string(), "--palette-from",
                                      palette().string(), "--res",      "vga"};
        args.insert(args.end(), test.options.begin(), test.options.end());
        const auto result = import(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The expected file is the core's own output for the same palette, size, Sharp filter and
        // kept-out entries. The CLI's output must match it byte for byte, palette included.
        const Bytes expected = importPicture(
            picture, Palette,
            {320, 200, test.dithering, ResizeFilter::Sharp, parsePaletteEntries(test.keptOut)});
        EXPECT_TRUE(Testing::readWholeFile(out) == expected)
            << test.options.size() << " options, first "
            << (test.options.empty() ? "" : test.options[0]);
    }
    // Each of these option lists is a misuse with exit code 2: an unknown method; a strength above
    // 100 or below 0; a strength or --serpentine without dithering; --serpentine with the ordered
    // method; a kept-out entry of 256; or keeping out 0-255, all 256 entries.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--dither-method", "random"},
          {"--dither", "--dither-strength", "101"},
          {"--dither", "--dither-strength", "-5"},
          {"--dither-strength", "50"},
          {"--serpentine"},
          {"--dither-method", "ordered", "--serpentine"},
          {"--keep-out", "0-256"},
          {"--keep-out", "0-255"}}) {
        std::vector<std::string> args{in.string(),        out.string(), "--palette-from",
                                      palette().string(), "--res",      "vga"};
        args.insert(args.end(), bad.begin(), bad.end());
        const auto result = import(args);
        // The last option is printed to identify which list failed.
        EXPECT_EQ(result.exitCode, 2) << bad.back() << ": " << result.err;
    }
}

// decode-pcx writes a PNG for a .png name; Pillow sees the PPM's pixels in it.
// The readers of other formats are a module the tool loads for the verbs
// that read paintings alone: a tool without it still starts and decodes to
// PPM, and import-picture says in one line what is missing.
TEST_F(ImportPictureTest, OnlyTheVerbsThatReadPaintingsLoadTheirReaders) {
    const fs::path alone = folder_ / "alone";
    fs::create_directory(alone);
    // PITWRIGHT_CLI is the path of the tool's binary. The copy sits alone in its own folder, and
    // the test expects it to run without the readers of paintings.
    fs::copy_file(PITWRIGHT_CLI, alone / "pitwright-cli");
    const fs::path pcx = folder_ / "pattern.pcx";
    Testing::writeWholeFile(pcx, Testing::pcxIndexedFile(8, 4, patternIndices(8, 4), Palette));
    // The command runs through the shell, with stdout and stderr going to files. The exit status
    // is returned, or -1 when the process did not exit normally.
    const auto run = [&](const std::string& words) {
        const std::string command = "'" + (alone / "pitwright-cli").string() + "' " + words +
                                    " >'" + (folder_ / "alone.out").string() + "' 2>'" +
                                    (folder_ / "alone.err").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("--version"), 0);
    // Decoding a PCX to PPM needs no painting reader, so the lone copy must succeed.
    EXPECT_EQ(run("decode-pcx '" + pcx.string() + "' '" + (folder_ / "pattern.ppm").string() + "'"),
              0)
        << Testing::textOf(folder_ / "alone.err");
    // import-picture needs the readers, so it must fail with exit code 1, a one-line message and
    // no output file.
    EXPECT_EQ(run("import-picture '" + pcx.string() + "' '" + (folder_ / "out.pcx").string() +
                  "' --palette-from '" + palette().string() + "' --res svga --resize sharp"),
              1);
    const std::string err = Testing::textOf(folder_ / "alone.err");
    EXPECT_TRUE(Testing::isOneLine(err)) << err;
    EXPECT_NE(err.find("cannot load the readers of paintings"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(folder_ / "out.pcx"));
}

TEST_F(ImportPictureTest, DecodePcxWritesPng) {
    const fs::path pcx = folder_ / "picture.pcx";
    Testing::writeWholeFile(pcx, encodePcx(Testing::pcxPatternPicture(8, 3, 37, 11)));
    // Both letter cases of the .png extension must produce a PNG, checked by its 8-byte signature.
    for (const char* name : {"out.png", "OUT.PNG"}) {
        const auto result =
            runCli(folder_, {"decode-pcx", pcx.string(), (folder_ / name).string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Bytes png = Testing::readWholeFile(folder_ / name);
        ASSERT_GE(png.size(), 8u);
        EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
                  (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    }
    // A PPM of the same picture is the reference for the PNG's pixels.
    ASSERT_EQ(
        runCli(folder_, {"decode-pcx", pcx.string(), (folder_ / "out.ppm").string()}).exitCode, 0);
    if (std::system("/usr/bin/python3 -c 'import PIL.Image' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Pillow (python3-pil) is not installed: the PNG's pixels are not compared";
    // Pillow reads the PNG and writes a binary PPM: a P6 header with the size and 255, then the
    // RGB bytes. Each \\\\n passes through two levels of quoting, C++ and the shell's double
    // quotes, before Python sees \n inside its bytes literal.
    const std::string command =
        "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
        "open(sys.argv[2], 'wb').write(b'P6\\\\n%d %d\\\\n255\\\\n' % im.size + "
        "im.convert('RGB').tobytes())\" '" +
        (folder_ / "out.png").string() + "' '" + (folder_ / "pillow.ppm").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Byte equality also requires the tool's PPM header to have exactly the form that Pillow's
    // script writes.
    EXPECT_EQ(Testing::readWholeFile(folder_ / "pillow.ppm"),
              Testing::readWholeFile(folder_ / "out.ppm"));
}

}  // namespace
}  // namespace Pitwright
