// SPDX-License-Identifier: GPL-3.0-or-later
// What a script relies on: JSON that round-trips, output that is checked,
// warnings for what a layout file cannot keep, the usual command-line habits
// and input that cannot crash the tool.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli_run.h"
#include "core/pcx_writer.h"
#include "core/zlt_file.h"
#include "support/gp2_exe_standin.h"
#include "support/zlt_fixtures.h"

namespace Pitwright {
namespace {

using Testing::CliResult;
using Testing::runCli;
using Testing::runCliWithInput;
using Testing::ScratchFolder;
using Testing::writeText;
using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;
namespace fs = std::filesystem;

fs::path standin(const ScratchFolder& folder) {
    return Testing::writeGp2ExeStandin(folder / "GP2.EXE", Testing::gp2ExeFullSize(),
                                       Testing::StandinFill::Pattern);
}

// The VGA X of the gear gauge: the word the game keeps at 1284016.
constexpr std::size_t VgaGearX = 1284016;

// Runs show-layout for VGA as JSON and parses the output. A failed run is only recorded, so the
// parse that follows throws on empty output.
Json shownLayout(const ScratchFolder& folder, const fs::path& exe) {
    const CliResult shown = runCli(folder, {"show-layout", exe.string(), "--res", "vga", "--json"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    return Json::parse(shown.out);
}

// Dropping values leaves instruments as the only source, and the tool must build the bytes from
// it. The gear gauge's X is read back as a little-endian word, low byte + 256 × high byte, and
// must equal 123. show-layout must then print the same instruments.
TEST(ScriptingCli, WriteLayoutTakesAnEditUnderInstrumentsWithoutValues) {
    // The README's road: show-layout --json, edit one display, drop "values".
    ScratchFolder folder;
    const fs::path exe = standin(folder);
    Json layout = shownLayout(folder, exe);
    layout.erase("values");
    layout["instruments"]["gear1"]["x"] = 123;
    writeText(folder / "layout.json", layout.dump(2));

    const CliResult result = runCli(
        folder, {"write-layout", exe.string(), "--res", "vga", (folder / "layout.json").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Bytes after = Testing::readWholeFile(exe);
    EXPECT_EQ(after[VgaGearX] + 256 * after[VgaGearX + 1], 123);
    EXPECT_EQ(shownLayout(folder, exe)["instruments"], layout["instruments"]);
}

// spoil makes one change to a correct layout, so each case differs from a good file in one place
// only.
struct LayoutJsonRefusal {
    const char* what;
    void (*spoil)(Json& layout);  // applied to what show-layout --json printed
    std::string says;
};

void PrintTo(const LayoutJsonRefusal& c, std::ostream* out) {
    *out << c.what;
}

class LayoutJsonRefusals : public testing::TestWithParam<LayoutJsonRefusal> {};

// write-layout must exit 1, give the expected text and leave every byte of GP2.EXE as it was.
TEST_P(LayoutJsonRefusals, LeaveGp2ExeAsItWas) {
    ScratchFolder folder;
    const fs::path exe = standin(folder);
    Json layout = shownLayout(folder, exe);
    GetParam().spoil(layout);
    writeText(folder / "layout.json", layout.dump());
    const Bytes before = Testing::readWholeFile(exe);

    const CliResult result = runCli(
        folder, {"write-layout", exe.string(), "--res", "vga", (folder / "layout.json").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
    EXPECT_EQ(Testing::readWholeFile(exe), before);
}

// When both values and instruments are given they must agree, and a change to only one is reported
// by the display that disagrees: values[0] surfaces as displayunit. The cases that test
// instruments alone erase values first so that the agreement check does not fire. The LCD unit
// takes only a y.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutJsonRefusals,
    testing::Values(LayoutJsonRefusal{"an edit under instruments that values do not follow",
                                      [](Json& l) { l["instruments"]["gear1"]["x"] = 123; },
                                      "instruments.gear1 does not agree with \"values\""},
                    LayoutJsonRefusal{"an edit under values that instruments do not follow",
                                      [](Json& l) { l["values"][0] = 201; },
                                      "instruments.displayunit does not agree"},
                    LayoutJsonRefusal{"an unknown member",
                                      [](Json& l) { l["value"] = l["values"]; },
                                      "\"value\" is not a member of a layout"},
                    LayoutJsonRefusal{"an unknown display",
                                      [](Json& l) {
                                          l.erase("values");
                                          l["instruments"]["gear9"] = {{"x", 1}, {"y", 2}};
                                      },
                                      "instruments.gear9 is not a display"},
                    LayoutJsonRefusal{"a display left out",
                                      [](Json& l) {
                                          l.erase("values");
                                          l["instruments"].erase("rev2led");
                                      },
                                      "instruments.rev2led is missing"},
                    LayoutJsonRefusal{"an X for the LCD unit",
                                      [](Json& l) {
                                          l.erase("values");
                                          l["instruments"]["displayunit"]["x"] = 110;
                                      },
                                      "instruments.displayunit.x is not \"y\""},
                    LayoutJsonRefusal{"neither values nor instruments",
                                      [](Json& l) {
                                          l.erase("values");
                                          l.erase("instruments");
                                      },
                                      "needs \"values\" or \"instruments\""}));

// Runs the tool with its standard output on a full disk.
int exitCodeOnFullDisk(const ScratchFolder& folder, const std::vector<std::string>& args,
                       std::string& err) {
    std::string command = std::string("'") + PITWRIGHT_CLI + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >/dev/full 2>'" + (folder / "err").string() + "'";
    const int status = std::system(command.c_str());
    err = Testing::textOf(folder / "err");
    // A run ended by a signal returns -1, which never equals the expected 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every verb that prints, help and version included, must notice that writing to standard output
// failed and exit 1 with a message, instead of exiting 0 with its output lost. The test is skipped
// where /dev/full does not exist.
TEST(ScriptingCli, OutputThatCannotBeWrittenIsAFailure) {
    ScratchFolder folder;
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const fs::path exe = standin(folder);
    const fs::path zlt = folder / "design.zlt";
    Testing::writeWholeFile(
        zlt, Testing::zltFixtureImage(CockpitResolution::SVGA,
                                      Testing::zltFixtureLayout(CockpitResolution::SVGA),
                                      "cpithi.pcx", Bytes(300, 7)));
    const std::vector<std::vector<std::string>> runs{
        {"show-layout", exe.string(), "--res", "svga"},
        {"show-layout", exe.string(), "--res", "svga", "--json"},
        {"show-options", exe.string()},
        {"show-options", exe.string(), "--json"},
        {"zlt-info", zlt.string()},
        {"zlt-info", zlt.string(), "--json"},
        {"--help"},
        {"--version"},
        {"show-layout", "--help"},
    };
    for (const auto& args : runs) {
        std::string err;
        EXPECT_EQ(exitCodeOnFullDisk(folder, args, err), 1) << args[0] << " " << args.back();
        EXPECT_NE(err.find("cannot write standard output"), std::string::npos) << err;
    }
}

// Each text longer than a layout file keeps is cut to fit and warned about with its length. 120
// n's keep 99, and the date keeps its first 10 characters. The bytes of the email before the @
// come back as two question marks. A comment that fits gets no warning at all.
TEST(ScriptingCli, ZltCreateWarnsOfEveryTextTheFileCannotKeep) {
    ScratchFolder folder;
    Testing::writeWholeFile(folder / "cockpit.pcx", Bytes(200, 1));
    writeText(folder / "layout.json",
              "{\"resolution\": \"VGA\", \"values\": " +
                  Json(Testing::zltFixtureLayout(CockpitResolution::VGA).values).dump() + "}");
    const std::string longName(120, 'n');
    const CliResult result = runCli(
        folder, {"zlt-create", (folder / "out.zlt").string(), "--picture",
                 (folder / "cockpit.pcx").string(), "--layout", (folder / "layout.json").string(),
                 "--name", longName, "--date", "Sunday, 13 December 2026", "--email",
                 "\xe5\xa4\xaa\xe9\x83\x8e@example.org", "--comment", "fine"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("warning: --name is 120 characters long; a layout file keeps 99"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("warning: --date is 24 characters long; a layout file keeps 10"),
              std::string::npos);
    EXPECT_NE(result.err.find("warning: --email holds characters a layout file cannot hold"),
              std::string::npos);
    EXPECT_EQ(result.err.find("--comment"), std::string::npos) << "it fits";
    const ZltContents stored = readZltFile(folder / "out.zlt");
    EXPECT_EQ(stored.author.AuthorName, std::string(99, 'n'));
    EXPECT_EQ(stored.author.AuthorEmail, "??@example.org");
    EXPECT_EQ(stored.author.BuildDate, "Sunday, 13");
}

// --help after a verb prints that verb's usage on standard output with exit 0 and nothing on
// standard error. --res=vga must give the same output as --res vga.
TEST(ScriptingCli, HabitsOfTheCommandLine) {
    ScratchFolder folder;
    const fs::path exe = standin(folder);

    const CliResult verbHelp = runCli(folder, {"set-options", "--help"});
    EXPECT_EQ(verbHelp.exitCode, 0);
    EXPECT_TRUE(verbHelp.out.starts_with("Usage: pitwright-cli set-options GP2.EXE OPTIONS.json"))
        << verbHelp.out;
    EXPECT_NE(verbHelp.out.find("- for standard input"), std::string::npos);
    EXPECT_EQ(verbHelp.err, "");

    const CliResult equals = runCli(folder, {"show-layout", exe.string(), "--res=vga", "--json"});
    EXPECT_EQ(equals.exitCode, 0) << equals.err;
    EXPECT_EQ(equals.out,
              runCli(folder, {"show-layout", exe.string(), "--res", "vga", "--json"}).out);

    // The wrong invocations are no words, a missing --res, an unknown resolution, a value given to
    // the --json flag and an unknown verb. Each must exit 2 with nothing on standard output.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{},
          {"show-layout", exe.string()},
          {"show-layout", exe.string(), "--res=xga"},
          {"show-layout", exe.string(), "--json=yes", "--res", "vga"},
          {"no-such-verb"}}) {
        const CliResult usage = runCli(folder, wrong);
        EXPECT_EQ(usage.exitCode, 2) << (wrong.empty() ? "no words" : wrong.back());
        EXPECT_EQ(usage.out, "") << "usage errors go to standard error";
        EXPECT_NE(usage.err, "");
    }

    const CliResult help = runCli(folder, {"--help"});
    EXPECT_NE(help.out.find("A name - is standard output"), std::string::npos);
    const CliResult version = runCli(folder, {"--version"});
    // The version line is exactly the program name, the build's PITWRIGHT_VERSION and a newline.
    EXPECT_EQ(version.out, std::string("pitwright-cli ") + PITWRIGHT_VERSION + "\n");
}

struct HostileOptions {
    const char* what;
    std::string json;
    std::string says;
};

void PrintTo(const HostileOptions& c, std::ostream* out) {
    *out << c.what;
}

class HostileOptionsJson : public testing::TestWithParam<HostileOptions> {};

// The JSON arrives on standard input through the name -, so each message names standard input
// where it would otherwise name a file. An exit other than 1, such as one from a crash, fails the
// test, and the exe must be unchanged.
TEST_P(HostileOptionsJson, IsRefusedWithItsWholeMessage) {
    ScratchFolder folder;
    const fs::path exe = standin(folder);
    writeText(folder / "options.json", GetParam().json);
    const Bytes before = Testing::readWholeFile(exe);

    const CliResult result =
        runCliWithInput(folder, {"set-options", exe.string(), "-"}, folder / "options.json");
    EXPECT_EQ(result.exitCode, 1) << "no crash: " << result.err;
    EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
    EXPECT_EQ(Testing::readWholeFile(exe), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileOptionsJson,
    testing::Values(HostileOptions{"a driver-aid list nested 100000 deep",
                                   "{\"levels\": {\"Pro\": " + std::string(100000, '[') +
                                       std::string(100000, ']') + "}}",
                                   "standard input: nested deeper than 32 levels"},
                    HostileOptions{"a member given twice", "{\"fuel\": true, \"fuel\": false}",
                                   "standard input: the member \"fuel\" is given twice"},
                    HostileOptions{"a member given twice inside a level list",
                                   "{\"levels\": {\"Pro\": [], \"Pro\": [\"Auto Gears\"]}}",
                                   "the member \"Pro\" is given twice"},
                    HostileOptions{"a key holding \\u0000", "{\"fu\\u0000el\": true}",
                                   "\"fu\\u0000el\" is not an option this tool knows"},
                    HostileOptions{"more than 1 MiB", std::string(1 << 20, ' ') + " {}",
                                   "standard input is too large"}));

// The PNG's width, height and RGB pixels, read with libpng.
struct Png {
    // A width and height of 0 mean that the read failed, so any size check the caller makes then
    // fails.
    unsigned width = 0, height = 0;
    Bytes rgb;
};

// Reads the whole file into memory and uses libpng's simplified API, asking for 8-bit RGB without
// alpha. On either failure it returns what it has so far, with width and height still 0.
Png readPng(const fs::path& path) {
    const Bytes file = Testing::readWholeFile(path);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Png png;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return png;
    // The format must be set after begin_read, because that call fills the image with the file's
    // own format.
    image.format = PNG_FORMAT_RGB;
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) return png;
    png.width = image.width;
    png.height = image.height;
    return png;
}

TEST(ScriptingCli, ThumbnailShrinksTheLayoutFilesPicture) {
    ScratchFolder folder;
    // 64x32, 24 bits: the left half red, the right half blue.
    PcxPicture picture;
    picture.width = 64;
    picture.height = 32;
    picture.bitsPerPixel = 8;
    picture.planes = 3;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool left = x < 32;
            // Each pixel is added as three bytes in R, G, B order, row by row: 200, 0, 0 on the
            // left half and 0, 0, 150 on the right.
            picture.pixels.insert(picture.pixels.end(),
                                  {std::uint8_t(left ? 200 : 0), 0, std::uint8_t(left ? 0 : 150)});
        }
    const fs::path zlt = folder / "design.zlt";
    Testing::writeWholeFile(
        zlt, Testing::zltFixtureImage(CockpitResolution::VGA,
                                      Testing::zltFixtureLayout(CockpitResolution::VGA),
                                      "cpitlow.pcx", encodePcx(picture)));

    const CliResult result = runCli(
        folder, {"thumbnail", zlt.string(), (folder / "thumb.png").string(), "--size", "16"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Png png = readPng(folder / "thumb.png");
    ASSERT_EQ(png.width, 16u);
    // At --size 16 the 64x32 picture keeps its 2:1 shape as 16x8. The first and last pixels must
    // keep the exact colours of their halves.
    ASSERT_EQ(png.height, 8u);
    EXPECT_EQ(Bytes(png.rgb.begin(), png.rgb.begin() + 3), (Bytes{200, 0, 0}));
    EXPECT_EQ(Bytes(png.rgb.end() - 3, png.rgb.end()), (Bytes{0, 0, 150}));

    // A small picture is not blown up.
    ASSERT_EQ(
        runCli(folder, {"thumbnail", zlt.string(), (folder / "big.png").string(), "--size=256"})
            .exitCode,
        0);
    // --size=256 is larger than the picture, so its width stays 64.
    EXPECT_EQ(readPng(folder / "big.png").width, 64u);

    // - is standard output, as for the other pictures the tool writes.
    const CliResult piped = runCli(folder, {"thumbnail", zlt.string(), "-", "--size", "16"});
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    // Standard output must carry exactly the bytes of the 16-pixel thumb.png written earlier, and
    // no file named - may appear.
    EXPECT_EQ(piped.out, Testing::textOf(folder / "thumb.png"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
}

// undecodable.zlt carries 300 bytes of 0xFF as its picture, and short.zlt is the same image cut to
// 500 bytes. Both must fail with exit 1 and leave no out.png behind.
TEST(ScriptingCli, ThumbnailOfAHostileFileWritesNothing) {
    ScratchFolder folder;
    Bytes image = Testing::zltFixtureImage(CockpitResolution::SVGA,
                                           Testing::zltFixtureLayout(CockpitResolution::SVGA),
                                           "cpithi.pcx", Bytes(300, 0xFF));
    Testing::writeWholeFile(folder / "undecodable.zlt", image);
    image.resize(500);
    Testing::writeWholeFile(folder / "short.zlt", image);

    for (const char* name : {"undecodable.zlt", "short.zlt"}) {
        const CliResult result =
            runCli(folder, {"thumbnail", (folder / name).string(), (folder / "out.png").string()});
        EXPECT_EQ(result.exitCode, 1) << name;
        EXPECT_FALSE(fs::exists(folder / "out.png")) << name;
    }
    const CliResult tooBig = runCli(folder, {"thumbnail", (folder / "short.zlt").string(),
                                             (folder / "out.png").string(), "--size", "100000"});
    // Exit 2 rather than 1 shows that a size of 100000 is refused as a usage error even though the
    // input file is bad.
    EXPECT_EQ(tooBig.exitCode, 2);
}

}  // namespace
}  // namespace Pitwright
