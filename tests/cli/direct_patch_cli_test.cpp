// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "cli_run.h"
#include "core/game_exe_reader.h"
#include "core/pcx_writer.h"
#include "demo/demo_game.h"
#include "support/gp2_exe_standin.h"
#include "support/pcx_fixtures.h"
#include "support/zlt_fixtures.h"

namespace Pitwright {
namespace {

using Testing::readWholeFile;
using Testing::runCli;
using Testing::ScratchFolder;
using Testing::writeWholeFile;
namespace fs = std::filesystem;

using enum CockpitResolution;

// A demo game, and a layout file of that resolution whose picture is a plain
// one of the given size.
struct DirectPatchCli : ::testing::Test {
    // Members are initialised in declaration order, so folder has to come first: game is built
    // from folder, and exe, high and low are built from game.
    ScratchFolder folder;
    fs::path game = folder / "game";
    fs::path exe = game / "GP2.EXE";
    // high is the SVGA cockpit picture and low is the VGA one. Both are under the upper-case names
    // that the tests below also expect any written file to keep.
    fs::path high = game / "BITMAPS" / "CPITHI.PCX";
    fs::path low = game / "BITMAPS" / "CPITLOW.PCX";

    // Each test gets a freshly made demo game, so every test starts from the same GP2.EXE and
    // pictures.
    void SetUp() override { makeDemoGame(game); }

    // Every pixel is overwritten with index 5, so two calls with the same size give the same
    // encoded bytes. Tests compare the game's picture file with these bytes directly.
    std::vector<std::uint8_t> picture(int width, int height) {
        PcxPicture pcx = Testing::pcxPatternPicture(8, 1, width, height);
        std::fill(pcx.pixels.begin(), pcx.pixels.end(), std::uint8_t(5));
        return encodePcx(pcx);
    }
    fs::path zlt(CockpitResolution resolution, const std::vector<std::uint8_t>& pcx) {
        // Each resolution writes to its own file name, so a second call for the same resolution
        // overwrites the first file.
        const fs::path path = folder / (resolution == SVGA ? "s.zlt" : "v.zlt");
        // The layout file carries the fixture layout for the resolution, and the given bytes as a
        // picture named x.pcx. The bytes are stored as given, which lets a later test put an empty
        // or undecodable picture in the file.
        writeWholeFile(path, Testing::zltFixtureImage(
                                 resolution, Testing::zltFixtureLayout(resolution), "x.pcx", pcx));
        return path;
    }
    // A GameExeReader is built for every index, and each one reads the executable as it is on disk
    // after the CLI has run.
    CockpitLayout gameLayout(CockpitResolution resolution) {
        CockpitLayout layout{};
        for (int index = 0; index < LayoutValueCount; ++index)
            layout[index] = GameExeReader(exe).value(resolution, index);
        return layout;
    }
};

// A VGA layout file applied without --picture changes only the VGA layout values in GP2.EXE. The
// SVGA values and both cockpit pictures keep their bytes, and no backup appears because --backup
// was not given.
TEST_F(DirectPatchCli, WritesTheLayoutOfTheFilesResolutionOnly) {
    const CockpitLayout svgaBefore = gameLayout(SVGA);
    const auto highBefore = readWholeFile(high);
    // Without --picture the game's VGA picture stays, though the file holds one.
    const auto lowBefore = readWholeFile(low);
    // The file holds a picture of the right VGA size, so CPITLOW.PCX could only change through
    // --picture.
    const auto result =
        runCli(folder, {"direct-patch", zlt(VGA, picture(320, 200)).string(), exe.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(gameLayout(VGA), Testing::zltFixtureLayout(VGA));
    EXPECT_EQ(gameLayout(SVGA), svgaBefore);
    EXPECT_EQ(readWholeFile(low), lowBefore);
    EXPECT_EQ(readWholeFile(high), highBefore);
    EXPECT_FALSE(fs::exists(game / "BITMAPS" / "CPITLOW.BAK"));
}

// With --picture and --backup, the SVGA picture is replaced by the file's bytes and the old bytes
// move to CPITHI.BAK. An empty stderr shows that a correctly sized picture draws no warning.
TEST_F(DirectPatchCli, PictureWithBackupReplacesTheGamesPictureInItsLetterCase) {
    const auto oldHigh = readWholeFile(high);
    const auto pcx = picture(640, 480);
    const auto result = runCli(
        folder, {"direct-patch", zlt(SVGA, pcx).string(), exe.string(), "--picture", "--backup"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(gameLayout(SVGA), Testing::zltFixtureLayout(SVGA));
    EXPECT_EQ(readWholeFile(high), pcx);
    EXPECT_EQ(readWholeFile(game / "BITMAPS" / "CPITHI.BAK"), oldHigh);
    // On a case-sensitive file system, a lower-case folder would be a second folder. Its absence
    // shows the picture went into the existing BITMAPS folder.
    EXPECT_FALSE(fs::exists(game / "bitmaps"));
    EXPECT_TRUE(result.err.empty()) << result.err;
}

// A 640x480 picture in a VGA layout file is still installed, with exit code 0, but stderr names
// both sizes. Because the VGA picture was removed first, --backup reports that there is nothing to
// back up and writes no .BAK.
TEST_F(DirectPatchCli, APictureOfTheWrongSizeIsNamedAndNoPictureNothingToBackUp) {
    fs::remove(low);
    const auto pcx = picture(640, 480);
    const auto result = runCli(
        folder, {"direct-patch", zlt(VGA, pcx).string(), exe.string(), "--picture", "--backup"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("640x480; the game's VGA cockpit is 320x200"), std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("no old cockpit picture to back up"), std::string::npos);
    // Made under the game's own name in the folder's letter case.
    EXPECT_EQ(readWholeFile(game / "BITMAPS" / "CPITLOW.PCX"), pcx);
    EXPECT_FALSE(fs::exists(game / "BITMAPS" / "CPITLOW.BAK"));
}

TEST_F(DirectPatchCli, RefusedPatchesLeaveTheGameByteForByte) {
    const auto file = zlt(SVGA, picture(640, 480));
    // spoil damages the fresh game before the run, and extra lists the options after the two
    // paths. exitCode is 2 for a misuse of options and 1 for a refusal; message must appear in
    // stderr.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::vector<std::string> extra;
        int exitCode;
        std::string message;
    };
    // A full-size executable of zeros with a foreign identity, used after the loop to check the
    // --force path.
    const fs::path other = folder / "other.exe";
    Testing::writeGp2ExeStandin(other, Testing::gp2ExeFullSize(), Testing::StandinFill::Zeros,
                                Testing::StandinIdentity::Foreign);
    const std::vector<Case> cases{
        {"backup without picture", [] {}, {"--backup"}, 2, "--backup goes with --picture"},
        {"too short", [&] { fs::resize_file(exe, 1000); }, {"--picture"}, 1, "Unable to patch GP2"},
        {"write-protected",
         [&] { fs::permissions(exe, fs::perms::owner_read | fs::perms::group_read); },
         {"--picture"},
         1,
         "write-protected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The game is rebuilt for every case, so a shortened or read-only GP2.EXE from one case
        // never reaches the next.
        fs::remove_all(game);
        makeDemoGame(game);
        c.spoil();
        // The snapshots are taken after spoil, so the checks below show that the refused CLI wrote
        // nothing.
        const auto exeBefore = readWholeFile(exe);
        const auto highBefore = readWholeFile(high);
        std::vector<std::string> args{"direct-patch", file.string(), exe.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto result = runCli(folder, args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(readWholeFile(exe), exeBefore);
        EXPECT_EQ(readWholeFile(high), highBefore);
        // Owner permissions are restored so the next case, and the scratch folder's cleanup, do
        // not meet a read-only executable.
        fs::permissions(exe, fs::perms::owner_all);
    }
    // A file that does not look like the game's is refused unless forced.
    const auto otherBefore = readWholeFile(other);
    auto result = runCli(folder, {"direct-patch", file.string(), other.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("--force"), std::string::npos) << result.err;
    EXPECT_EQ(readWholeFile(other), otherBefore);
    // With --force the same foreign file is accepted. Only the exit code is checked here, not what
    // was written.
    result = runCli(folder, {"direct-patch", file.string(), other.string(), "--force"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

// An empty picture and a three-byte picture both fail to decode. Without --force the run exits 1
// and touches neither GP2.EXE nor CPITHI.PCX; with --force the bytes are installed exactly as
// stored.
TEST_F(DirectPatchCli, APictureThatDoesNotDecodeNeedsForceAndNothingIsWrittenWithout) {
    for (const std::vector<std::uint8_t>& pcx :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{1, 2, 3}}) {
        const auto exeBefore = readWholeFile(exe);
        const auto highBefore = readWholeFile(high);
        const auto file = zlt(SVGA, pcx).string();
        auto result = runCli(folder, {"direct-patch", file, exe.string(), "--picture"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("--force"), std::string::npos) << result.err;
        EXPECT_EQ(readWholeFile(exe), exeBefore);
        EXPECT_EQ(readWholeFile(high), highBefore);

        result = runCli(folder, {"direct-patch", file, exe.string(), "--picture", "--force"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(readWholeFile(high), pcx);
        // Only the picture is restored. The second pass therefore snapshots the already patched
        // executable, which is still enough to prove that nothing is written without --force.
        writeWholeFile(high, highBefore);
    }
}

// CPITHI.PCX is replaced by a link to red.pcx. The install must replace the link with a regular
// file rather than write through it, and the backup must hold the linked picture's bytes.
TEST_F(DirectPatchCli, ALinkedPictureIsReplacedAndTheFirstBackupStays) {
    const fs::path red = folder / "red.pcx";
    const auto original = readWholeFile(high);
    fs::rename(high, red);
    fs::create_symlink(red, high);
    const auto first = picture(640, 480);
    auto result = runCli(
        folder, {"direct-patch", zlt(SVGA, first).string(), exe.string(), "--picture", "--backup"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readWholeFile(red), original);
    EXPECT_FALSE(fs::is_symlink(high));
    EXPECT_EQ(readWholeFile(high), first);
    EXPECT_EQ(readWholeFile(game / "BITMAPS" / "CPITHI.BAK"), original);

    // Installed again: the backup still holds the player's original.
    PcxPicture other = Testing::pcxPatternPicture(8, 1, 640, 480);
    std::fill(other.pixels.begin(), other.pixels.end(), std::uint8_t(6));
    const auto second = encodePcx(other);
    result = runCli(folder, {"direct-patch", zlt(SVGA, second).string(), exe.string(), "--picture",
                             "--backup"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // A second --backup keeps the existing CPITHI.BAK, which holds the original, and says so on
    // stdout instead of overwriting it with the first install's picture.
    EXPECT_NE(result.out.find("already holds an earlier picture"), std::string::npos) << result.out;
    EXPECT_EQ(readWholeFile(high), second);
    EXPECT_EQ(readWholeFile(game / "BITMAPS" / "CPITHI.BAK"), original);
}

}  // namespace
}  // namespace Pitwright
