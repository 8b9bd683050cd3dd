// SPDX-License-Identifier: GPL-3.0-or-later
// The DOSBox configuration of "Launch GP2": what DOSBox 0.74 reads after the
// player's own file. The expected lines are DOSBox's own command syntax: a
// quoted word has no escapes, the autoexec is a batch file ('%' doubled).
#include "core/dosbox_config.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace Pitwright {
namespace {

const std::string Header =
    "# Pitwright's settings for one start of the game, read after the player's own\n"
    "# DOSBox configuration; removed when DOSBox ends.\n\n";

// One table row: a label for output, the launch to configure, and the text expected after the
// fixed header.
struct ConfigCase {
    const char* name;
    DosBoxLaunch launch;
    std::string expected;  // after the header
};

// gtest looks this overload up in the parameter's namespace and prints only the label, so a
// failing row is named instead of shown as raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* out) {
    *out << c.name;
}

// The folder and program are moved into the launch. The three empty strings mean no CD folder, no
// CD image and no cycles setting, and the cases that use this alone expect no [cpu] section and no
// D: mount.
DosBoxLaunch game(std::string folder = "/games/gp2", std::string program = "GP2.EXE") {
    return {std::move(folder), std::move(program), "", "", ""};
}
// Takes the launch by value and returns the changed copy, so helpers nest as withCd(game(), ...).
// An empty folder with an image gives an image-only case.
DosBoxLaunch withCd(DosBoxLaunch launch, std::string folder, std::string image = "") {
    launch.cdFolder = std::move(folder);
    launch.cdImage = std::move(image);
    return launch;
}
// Any non-empty cycles value makes the expected text open with a [cpu] section and a blank line
// before [autoexec].
DosBoxLaunch withCycles(DosBoxLaunch launch, std::string cycles) {
    launch.cycles = std::move(cycles);
    return launch;
}

// The autoexec's tail for GP2.EXE: switch to C:, go to its root ("\\" is one backslash), run the
// program, then leave DOSBox when it returns.
const std::string Run = "c:\ncd \\\nGP2.EXE\nexit\n";
// The autoexec's head for the default folder: unmount any C: first, then mount the folder in
// double quotes. A CD mount, when present, comes between this and Run.
const std::string MountGame = "[autoexec]\nmount -u c\nmount c \"/games/gp2\"\n";

class DosBoxConfigTable : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(DosBoxConfigTable, WritesTheLines) {
    // The whole text is compared, so line order, blank lines, quoting and case all count.
    EXPECT_EQ(dosBoxConfiguration(GetParam().launch), Header + GetParam().expected);
}

// Rows are named case0, case1 and so on, since gtest names may hold only letters, digits and
// underscores. The readable label reaches failure output through PrintTo.
INSTANTIATE_TEST_SUITE_P(
    Launches, DosBoxConfigTable,
    ::testing::Values(
        ConfigCase{"no CD: no D: of ours, the player's stays", game(), MountGame + Run},
        ConfigCase{"CD folder", withCd(game(), "/media/cdrom"),
                   MountGame + "mount -u d\nmount d \"/media/cdrom\" -t cdrom\n" + Run},
        ConfigCase{"ISO image", withCd(game(), "", "/images/GP2.iso"),
                   MountGame + "mount -u d\nimgmount d \"/images/GP2.iso\" -t iso\n" + Run},
        ConfigCase{"CUE sheet in any case", withCd(game(), "", "/images/gp2.Cue"),
                   MountGame + "mount -u d\nimgmount d \"/images/gp2.Cue\" -t cdrom\n" + Run},
        ConfigCase{"the image wins over the folder", withCd(game(), "/media/cdrom", "/i/gp2.iso"),
                   MountGame + "mount -u d\nimgmount d \"/i/gp2.iso\" -t iso\n" + Run},
        ConfigCase{"the image wins even over a folder DOSBox cannot take",
                   withCd(game(), "D:\\", "/i/gp2.iso"),
                   MountGame + "mount -u d\nimgmount d \"/i/gp2.iso\" -t iso\n" + Run},
        ConfigCase{
            "blanks, non-ASCII bytes, letter case, shell characters and a trailing slash",
            withCd(game("/home/Ann/My Games/Grand Prix 2 \xC3\xA9\xE9 (x86) & <a>|b/", "gp2.exe"),
                   "/mnt/CD Rom"),
            "[autoexec]\nmount -u c\n"
            "mount c \"/home/Ann/My Games/Grand Prix 2 \xC3\xA9\xE9 (x86) & <a>|b\"\n"
            "mount -u d\nmount d \"/mnt/CD Rom\" -t cdrom\n" +
                Run},
        ConfigCase{"percent signs doubled for the batch file",
                   withCd(game("/g/100%"), "/cd/%PATH%"),
                   "[autoexec]\nmount -u c\nmount c \"/g/100%%\"\n"
                   "mount -u d\nmount d \"/cd/%%PATH%%\" -t cdrom\n" +
                       Run},
        ConfigCase{"a path of the longest length DOSBox mounts",
                   game("/" + std::string(MaxDosBoxPath - 1, 'a')),
                   "[autoexec]\nmount -u c\nmount c \"/" + std::string(MaxDosBoxPath - 1, 'a') +
                       "\"\n" + Run},
        ConfigCase{"cycles max", withCycles(game(), "max"),
                   "[cpu]\ncycles=max\n\n" + MountGame + Run},
        ConfigCase{"cycles auto", withCycles(game(), "auto"),
                   "[cpu]\ncycles=auto\n\n" + MountGame + Run},
        ConfigCase{"a number of cycles", withCycles(game(), "30000"),
                   "[cpu]\ncycles=30000\n\n" + MountGame + Run},
        ConfigCase{"a COM program, its name in capitals", game("/g", "setup.com"),
                   "[autoexec]\nmount -u c\nmount c \"/g\"\nc:\ncd \\\nSETUP.COM\nexit\n"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The message is the complete what() text expected, with the offending value shown raw, line
// breaks and tabs included.
struct RefusedCase {
    const char* name;
    DosBoxLaunch launch;
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class DosBoxConfigRefusals : public ::testing::TestWithParam<RefusedCase> {};

// Passes only if a DosBoxConfigError is thrown with exactly this message. A returned configuration
// hits FAIL(), and any other exception type escapes the catch and fails the test as an uncaught
// exception.
TEST_P(DosBoxConfigRefusals, SaysWhy) {
    try {
        dosBoxConfiguration(GetParam().launch);
        FAIL() << "no error";
    } catch (const DosBoxConfigError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// One byte longer than the longest path accepted in the table above ("/" plus MaxDosBoxPath - 1
// letters), so together the two rows pin the limit exactly.
const std::string TooLong = "/" + std::string(MaxDosBoxPath, 'a');

INSTANTIATE_TEST_SUITE_P(
    Launches, DosBoxConfigRefusals,
    ::testing::Values(
        RefusedCase{"a double quote", game("/games/\"GP2\""),
                    "The game folder /games/\"GP2\" cannot be given to DOSBox: it holds a double "
                    "quote."},
        RefusedCase{"a line break", withCd(game(), "/cd\n[cpu]"),
                    "The CD folder /cd\n[cpu] cannot be given to DOSBox: it holds a line break or "
                    "another control character."},
        RefusedCase{"a tab", withCd(game(), "", "/i/a\tb.iso"),
                    "The CD image /i/a\tb.iso cannot be given to DOSBox: it holds a line break or "
                    "another control character."},
        RefusedCase{"a Windows path", withCd(game(), "D:\\"),
                    "The CD folder D:\\ cannot be given to DOSBox: it is not a full path."},
        RefusedCase{"a relative path", game("games/gp2"),
                    "The game folder games/gp2 cannot be given to DOSBox: it is not a full path."},
        RefusedCase{"too long for DOSBox", game(TooLong),
                    "The game folder " + TooLong +
                        " cannot be given to DOSBox: it is longer than 238 bytes."},
        RefusedCase{"a long program name", game("/g", "GRANDPRIX2.EXE"),
                    "DOSBox cannot run GRANDPRIX2.EXE: DOS takes a name of up to 8 letters or "
                    "digits with the extension EXE, COM or BAT."},
        RefusedCase{"a blank in the program name", game("/g", "GP 2.EXE"),
                    "DOSBox cannot run GP 2.EXE: DOS takes a name of up to 8 letters or digits "
                    "with the extension EXE, COM or BAT."},
        RefusedCase{"no extension", game("/g", "GP2"),
                    "DOSBox cannot run GP2: DOS takes a name of up to 8 letters or digits with "
                    "the extension EXE, COM or BAT."},
        RefusedCase{"cycles that are no number", withCycles(game(), "max\n[autoexec]"),
                    "The CPU speed \"max\n[autoexec]\" is not one DOSBox takes: choose \"max\", "
                    "\"auto\" or a number of cycles from 1 to 2000000 in the Configuration "
                    "Center."}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// An empty value counts as valid. Numbers must run from 1 to 2000000 without a sign or a leading
// zero. Anything else is refused: wrong letter case, blanks, trailing letters, values too large to
// hold, and DOSBox's own "fixed" and percent forms.
TEST(DosBoxCycles, TakesTheValuesDosBoxTakes) {
    for (const char* good : {"", "max", "auto", "1", "30000", "2000000"})
        EXPECT_TRUE(isDosBoxCycles(good)) << good;
    for (const char* bad : {"0", "-5", "007", "2000001", "99999999999999999999", "12abc", "Max",
                            " max", "fixed 3000", "max 90%"})
        EXPECT_FALSE(isDosBoxCycles(bad)) << bad;
}

}  // namespace
}  // namespace Pitwright
