// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

#include "cli_run.h"
#include "core/game_exe_reader.h"
#include "core/zlt_file.h"
#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

using Testing::CliResult;
using Testing::isOneLine;
using Testing::runCli;
using Testing::ScratchFolder;
using Testing::textOf;
using Testing::writeText;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Renders ints as a JSON array with ", " separators, e.g. {1, 2} gives "[1, 2]" and an empty
// vector gives "[]". Tests search CLI output for this exact spacing, so it must match what the CLI
// prints.
std::string valuesJson(const std::vector<int>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + std::to_string(values[i]);
    return text + "]";
}

// Makes LayoutValueCount values of 10 plus three times the index, then overrides value 0 with
// lcdY. For example, sampleValues(322) starts [322, 13, 16, 19].
std::vector<int> sampleValues(int lcdY) {
    std::vector<int> values(LayoutValueCount);
    for (int index = 0; index < LayoutValueCount; ++index)
        values[static_cast<std::size_t>(index)] = 10 + index * 3;
    values[0] = lcdY;
    return values;
}

TEST(LayoutCli, ShowLayoutPrintsWhatTheGameKeeps) {
    ScratchFolder folder;
    const auto exe = Testing::writeGp2ExeStandin(folder / "GP2.EXE", Testing::gp2ExeFullSize(),
                                                 Testing::StandinFill::Pattern);
    // What the game keeps at its documented VGA offsets: the gear gauge's
    // word at 1284016, the LCD unit's byte at 1284512 plus 126.
    auto word = [](std::size_t offset) {
        return Testing::standinPatternByte(offset) + 256 * Testing::standinPatternByte(offset + 1);
    };
    std::vector<int> expected;
    // Every value except value 0 is a word at the table offset; value 0 is built from a single
    // byte instead.
    for (int index = 0; index < LayoutValueCount; ++index)
        expected.push_back(index == 0
                               ? Testing::standinPatternByte(1284512) + 126
                               : word(GameExeLayoutTable::offset(CockpitResolution::VGA, index)));
    // Ties the table's offset for value 1 to the documented gear-gauge address, so a wrong table
    // cannot make the expected and printed values agree by accident.
    ASSERT_EQ(expected[1], word(1284016));
    const CliResult result =
        runCli(folder, {"show-layout", exe.string(), "--res", "VGA", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"resolution\": \"VGA\""), std::string::npos);
    EXPECT_NE(result.out.find("\"values\": " + valuesJson(expected)), std::string::npos)
        << result.out;
    // The JSON also groups values by part: values 1 and 2 become gear1's x and y, and value 0
    // alone becomes displayunit's y.
    EXPECT_NE(result.out.find("\"gear1\": {\"x\": " + std::to_string(expected[1]) +
                              ", \"y\": " + std::to_string(expected[2]) + "}"),
              std::string::npos);
    EXPECT_NE(result.out.find("\"displayunit\": {\"y\": " + std::to_string(expected[0]) + "}"),
              std::string::npos);

    // Without --json the output is a table, and the lower-case "svga" must also be accepted.
    const CliResult table = runCli(folder, {"show-layout", exe.string(), "--res", "svga"});
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_NE(table.out.find("reddamageled"), std::string::npos);
}

TEST(LayoutCli, WriteLayoutWritesEveryValueOfThatResolutionOnly) {
    ScratchFolder folder;
    const auto exe = Testing::writeGp2ExeStandin(folder / "GP2.EXE", Testing::gp2ExeFullSize(),
                                                 Testing::StandinFill::Pattern);
    const auto json = folder / "layout.json";
    writeText(json,
              "{\"resolution\": \"SVGA\", \"values\": " + valuesJson(sampleValues(322)) + "}");
    // Snapshot of every VGA value, taken before the write, to prove that writing SVGA leaves the
    // other resolution's table alone.
    std::vector<LayoutValue> vgaBefore;
    for (int index = 0; index < LayoutValueCount; ++index)
        vgaBefore.push_back(GameExeReader(exe).value(CockpitResolution::VGA, index));

    const CliResult result =
        runCli(folder, {"write-layout", exe.string(), "--res", "svga", json.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (int index = 0; index < LayoutValueCount; ++index) {
        // A new GameExeReader is built from the path for each check, so it reads the file as the
        // command left it.
        EXPECT_EQ(GameExeReader(exe).value(CockpitResolution::SVGA, index),
                  sampleValues(322)[static_cast<std::size_t>(index)]);
        EXPECT_EQ(GameExeReader(exe).value(CockpitResolution::VGA, index),
                  vgaBefore[static_cast<std::size_t>(index)]);
    }
    // The patch is made in place and must not change the file's size.
    EXPECT_EQ(fs::file_size(exe), Testing::gp2ExeFullSize());
}

// One refusal scenario. The exit code is 1 for bad content and 2 for bad usage in the cases below.
struct RefusalCase {
    const char* what;
    std::string json;               // written to layout.json
    std::vector<std::string> args;  // GP2.EXE and layout.json stand for the files
    int exitCode;
    std::size_t exeSize = 0;  // 0: the full stand-in
    std::string says = "";    // part of the message
};

// gtest uses this overload to name a parameter by its what text in test output instead of dumping
// its bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.what;
}

class WriteLayoutRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(WriteLayoutRefusal, ChangesNothingAndSaysWhyOnOneLine) {
    const RefusalCase& c = GetParam();
    ScratchFolder folder;
    const auto exe = Testing::writeGp2ExeStandin(folder / "GP2.EXE",
                                                 c.exeSize ? c.exeSize : Testing::gp2ExeFullSize(),
                                                 Testing::StandinFill::Pattern);
    writeText(folder / "layout.json", c.json);
    // Snapshot used to prove a refused write leaves GP2.EXE byte for byte unchanged.
    const Bytes before = Testing::readWholeFile(exe);
    std::vector<std::string> args{"write-layout"};
    for (const std::string& arg : c.args)
        args.push_back(arg == "GP2.EXE" || arg == "layout.json" ? (folder / arg).string() : arg);

    const CliResult result = runCli(folder, args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // Whatever the reason for the refusal, standard error must hold a single line.
    EXPECT_TRUE(isOneLine(result.err)) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(Testing::readWholeFile(exe), before);
}

// A valid layout with no resolution key. It serves the cases that are about arguments or the file
// rather than the values.
const std::string Good = "{\"values\": " + valuesJson(sampleValues(200)) + "}";
const std::vector<std::string> SvgaArgs{"GP2.EXE", "--res", "svga", "layout.json"};

// Returns a layout like Good with one value replaced. For example, withValue(1, -3) gives [200,
// -3, 16, ...].
std::string withValue(int index, int value) {
    std::vector<int> values = sampleValues(200);
    values[static_cast<std::size_t>(index)] = value;
    return "{\"values\": " + valuesJson(values) + "}";
}

// The layout with value 3 written as this JSON token.
std::string withToken(const std::string& token) {
    // 777777 marks the spot: it is placed as value 3 and then replaced as text. This lets a token
    // that is not an int, such as 0.5 or "12", reach the JSON parser exactly as written, which
    // valuesJson cannot do.
    const std::string text = withValue(3, 777777);
    return std::string(text).replace(text.find("777777"), 6, token);
}

const std::string NotWhole = "value 3 is not a whole number";

// Tokens that parse as JSON but are not ints in range say NotWhole, even 1e2, which equals 100.
// inf and 0123 are not valid JSON and fail at parsing. -2147483648 fits an int, so the field range
// check refuses it instead. Usage mistakes end with exit 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteLayoutRefusal,
    testing::Values(
        RefusalCase{"gear X -3", withValue(1, -3), SvgaArgs, 1},
        RefusalCase{"last value too large", withValue(56, 70000), SvgaArgs, 1},
        RefusalCase{"damage parts overflow", withValue(58, 65530), SvgaArgs, 1},
        RefusalCase{"LCD Y under the VGA range",
                    withValue(0, 100),
                    {"GP2.EXE", "--res", "vga", "layout.json"},
                    1},
        RefusalCase{"file one byte short", Good, SvgaArgs, 1, 1285753},
        RefusalCase{"resolution disagrees",
                    "{\"resolution\": \"VGA\", \"values\": " + valuesJson(sampleValues(200)) + "}",
                    SvgaArgs, 1},
        RefusalCase{"58 values", "{\"values\": [1, 2]}", SvgaArgs, 1},
        RefusalCase{"a fraction", withToken("0.5"), SvgaArgs, 1, 0, NotWhole},
        RefusalCase{"a negative fraction", withToken("-0.5"), SvgaArgs, 1, 0, NotWhole},
        RefusalCase{"1e300", withToken("1e300"), SvgaArgs, 1, 0, NotWhole},
        RefusalCase{"a whole number in exponent form", withToken("1e2"), SvgaArgs, 1, 0, NotWhole},
        RefusalCase{"2^31", withToken("2147483648"), SvgaArgs, 1, 0, NotWhole},
        RefusalCase{"-2^31 - 1", withToken("-2147483649"), SvgaArgs, 1, 0, NotWhole},
        RefusalCase{"2^64", withToken("18446744073709551616"), SvgaArgs, 1, 0, NotWhole},
        RefusalCase{"-2^31 fits the number but not the field", withToken("-2147483648"), SvgaArgs,
                    1, 0, "1st Rev LED X -2147483648 lies outside"},
        RefusalCase{"inf", withToken("inf"), SvgaArgs, 1, 0, "parse error"},
        RefusalCase{"a leading zero", withToken("0123"), SvgaArgs, 1, 0, "parse error"},
        RefusalCase{"a string", withToken("\"12\""), SvgaArgs, 1, 0, NotWhole},
        RefusalCase{"not JSON", "{\"values\": [", SvgaArgs, 1},
        RefusalCase{"no --res",
                    Good,
                    {"GP2.EXE", "layout.json"},
                    2,
                    0,
                    "--res is needed; usage: pitwright-cli write-layout GP2.EXE --res svga|vga "
                    "LAYOUT.json"},
        RefusalCase{"bad --res", Good, {"GP2.EXE", "--res", "xga", "layout.json"}, 2},
        RefusalCase{
            "unknown option", Good, {"GP2.EXE", "--res", "svga", "--dry-run", "layout.json"}, 2}));

TEST(LayoutCli, ZltCreateThenInfoRoundTripsEveryField) {
    ScratchFolder folder;
    const auto picture = folder / "My Cockpit.pcx";
    // i*31 truncated to a byte gives varied bytes, so a wrong offset or length in the round trip
    // changes the extracted picture.
    Bytes pictureBytes(4321);
    for (std::size_t i = 0; i < pictureBytes.size(); ++i)
        pictureBytes[i] = static_cast<std::uint8_t>(i * 31);
    Testing::writeWholeFile(picture, pictureBytes);
    writeText(folder / "layout.json",
              "{\"resolution\": \"VGA\", \"values\": " + valuesJson(sampleValues(150)) + "}");
    const auto zlt = folder / "design.zlt";

    // The name is UTF-8 with embedded quotes and the comment holds a bare newline. This exercises
    // code-page conversion, quoting and line endings in one run.
    CliResult result = runCli(
        folder, {"zlt-create", zlt.string(), "--picture", picture.string(), "--layout",
                 (folder / "layout.json").string(), "--name", "J\xC3\xBCrgen \"Q\"", "--email",
                 "j@example.org", "--date", "24.12.1996", "--comment", "first\nsecond"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(fs::file_size(zlt), Zlt::FileSize);
    EXPECT_EQ(readZltFile(zlt).author.AuthorName,
              "J\xFCrgen \"Q\"");  // stored in the ANSI code page

    // The JSON shows the name back in UTF-8 with escaped quotes, and the comment's newline as the
    // stored CR LF. The picture name is the file name without its folder.
    result = runCli(folder, {"zlt-info", zlt.string(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const std::string& field :
         {std::string("\"version\": 4"), std::string("\"resolution\": \"VGA\""),
          std::string("\"name\": \"J\xC3\xBCrgen \\\"Q\\\"\""),
          std::string("\"email\": \"j@example.org\""), std::string("\"date\": \"24.12.1996\""),
          std::string("\"pictureName\": \"My Cockpit.pcx\""),
          std::string("\"comment\": \"first\\r\\nsecond\""), std::string("\"pictureSize\": 4321"),
          "\"values\": " + valuesJson(sampleValues(150))})
        EXPECT_NE(result.out.find(field), std::string::npos) << field << "\n" << result.out;

    const auto extracted = folder / "out.pcx";
    // Extraction must return exactly the original picture bytes.
    result = runCli(folder, {"zlt-extract", zlt.string(), extracted.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Testing::readWholeFile(extracted), pictureBytes);
}

TEST(LayoutCli, ZltCreateFromTheGameTakesItsValues) {
    ScratchFolder folder;
    const auto exe = Testing::writeGp2ExeStandin(folder / "GP2.EXE", Testing::gp2ExeFullSize());
    ASSERT_EQ(writeGameExeChange(exe, Testing::gameExeValueChange(CockpitResolution::SVGA, 0, 300)),
              std::nullopt);
    ASSERT_EQ(
        writeGameExeChange(exe, Testing::gameExeValueChange(CockpitResolution::SVGA, 45, 612)),
        std::nullopt);
    Testing::writeWholeFile(folder / "cpithi.pcx", Bytes(10, 7));
    const auto zlt = folder / "game.zlt";
    const CliResult result =
        runCli(folder, {"zlt-create", zlt.string(), "--picture", (folder / "cpithi.pcx").string(),
                        "--from-exe", exe.string(), "--res", "svga"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The game's value 0 of 300 reaches the ZLT as 299, one less, while value 45 stays 612
    // unchanged.
    EXPECT_EQ(readZltFile(zlt).layout[0], 299);
    EXPECT_EQ(readZltFile(zlt).layout[45], 612);
    EXPECT_EQ(readZltFile(zlt).author.PictureName, "cpithi.pcx");
}

TEST(LayoutCli, ZltCommandsRefuseWhatTheyCannotDo) {
    ScratchFolder folder;
    // One byte over the picture capacity. zlt-create must refuse it as a content error (exit 1),
    // not as a usage error.
    Testing::writeWholeFile(folder / "big.pcx", Bytes(Zlt::PictureCapacity + 1, 1));
    Testing::writeWholeFile(folder / "small.pcx", Bytes(10, 1));
    writeText(folder / "nores.json", "{\"values\": " + valuesJson(sampleValues(200)) + "}");
    const auto out = (folder / "new.zlt").string();
    const auto nores = (folder / "nores.json").string();

    CliResult result =
        runCli(folder, {"zlt-create", out, "--picture", (folder / "big.pcx").string(), "--layout",
                        nores, "--res", "svga"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(isOneLine(result.err)) << result.err;
    // Without --res, and with a layout that names no resolution, the command is a usage error,
    // exit 2.
    EXPECT_EQ(runCli(folder, {"zlt-create", out, "--picture", (folder / "small.pcx").string(),
                              "--layout", nores})
                  .exitCode,
              2);
    // Giving both --layout and --from-exe is also a usage error, exit 2.
    EXPECT_EQ(runCli(folder, {"zlt-create", out, "--picture", (folder / "small.pcx").string(),
                              "--layout", nores, "--from-exe", nores, "--res", "svga"})
                  .exitCode,
              2);
    // None of the refused runs may leave the output file behind.
    EXPECT_FALSE(fs::exists(out));

    // Starts from a valid image with a 10-byte picture so that only the corrupted size field is
    // wrong.
    Bytes bad = composeZltImage(CockpitResolution::SVGA, {}, Bytes(10, 1));
    bad[33] = 'x';  // picture size "1x"
    Testing::writeWholeFile(folder / "bad.zlt", bad);
    result = runCli(folder, {"zlt-info", (folder / "bad.zlt").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(isOneLine(result.err)) << result.err;
    // Extraction from the same corrupted file must also fail, without creating the output file.
    EXPECT_EQ(
        runCli(folder, {"zlt-extract", (folder / "bad.zlt").string(), (folder / "x.pcx").string()})
            .exitCode,
        1);
    EXPECT_FALSE(fs::exists(folder / "x.pcx"));
}

TEST(LayoutCli, DashIsStandardInputForJsonAndStandardOutputForPictures) {
    ScratchFolder folder;
    const auto exe = Testing::writeGp2ExeStandin(folder / "GP2.EXE", Testing::gp2ExeFullSize());
    writeText(folder / "layout.json",
              "{\"resolution\": \"SVGA\", \"values\": " + valuesJson(sampleValues(322)) + "}");
    // runCliWithInput feeds layout.json to standard input, which the command reads because "-" is
    // given as the layout path.
    CliResult result = Testing::runCliWithInput(
        folder, {"write-layout", exe.string(), "--res", "svga", "-"}, folder / "layout.json");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(GameExeReader(exe).value(CockpitResolution::SVGA, 5), sampleValues(322)[5]);

    const Bytes picture{10, 5, 1, 8, 0, 0, 0, 0};
    Testing::writeWholeFile(folder / "p.pcx", picture);
    result = Testing::runCliWithInput(folder,
                                      {"zlt-create", (folder / "d.zlt").string(), "--picture",
                                       (folder / "p.pcx").string(), "--layout", "-"},
                                      folder / "layout.json");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // "-" as the extract output writes the raw picture bytes to standard output.
    result = runCli(folder, {"zlt-extract", (folder / "d.zlt").string(), "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, std::string(picture.begin(), picture.end()));
    // No file literally named "-" may be created.
    EXPECT_FALSE(fs::exists(folder / "-"));
}

TEST(LayoutCli, ZltCreateRefusesAJsonResolutionThatContradictsRes) {
    ScratchFolder folder;
    Testing::writeWholeFile(folder / "p.pcx", Bytes(10, 1));
    writeText(folder / "vga.json",
              "{\"resolution\": \"VGA\", \"values\": " + valuesJson(sampleValues(150)) + "}");
    // The JSON names VGA while --res asks for SVGA. The command must fail with exit 1 and write no
    // ZLT file.
    const CliResult result = runCli(folder, {"zlt-create", (folder / "d.zlt").string(), "--picture",
                                             (folder / "p.pcx").string(), "--layout",
                                             (folder / "vga.json").string(), "--res", "svga"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("holds a VGA layout, not SVGA"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(folder / "d.zlt"));
}

TEST(LayoutCli, ZltInfoShowsControlCharactersFromTheFileEscaped) {
    ScratchFolder folder;
    // The author fields carry terminal escape sequences, a bell, a C1 byte and a newline followed
    // by text that imitates the Resolution line.
    const ZltAuthorInfo author{"Ann\x1B]0;owned\x07", "a@b\nResolution:   VGA", "1.1.97",
                               "p\x9B.pcx", "one\r\ntwo\x1B[2J"};
    Testing::writeWholeFile(folder / "d.zlt",
                            composeZltImage(CockpitResolution::SVGA, author, Bytes(10, 1)));
    const CliResult result = runCli(folder, {"zlt-info", (folder / "d.zlt").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // No raw ESC or BEL may reach the output, so a file's contents cannot drive the terminal
    // showing them.
    EXPECT_EQ(result.out.find('\x1B'), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\x07'), std::string::npos);
    EXPECT_NE(result.out.find("Name:         Ann\\x1B]0;owned\\x07\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("E-mail:       a@b\\nResolution:   VGA\n"), std::string::npos);
    // The injected newline must not yield a line that reads as a real Resolution entry.
    EXPECT_EQ(result.out.find("\nResolution:   VGA"), std::string::npos);
    // The comment's CR LF still splits into indented lines, while control bytes inside a line
    // appear as \x text.
    EXPECT_NE(result.out.find("Comment:\n  one\n  two\\x1B[2J\n"), std::string::npos);
}

}  // namespace
}  // namespace Pitwright
