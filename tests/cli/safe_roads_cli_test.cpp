// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's roads past the game's files (issue 28), tried on the stand-in
// game: every verb that writes a file is refused a game file, whatever its
// letter case or link; nothing waits on a FIFO; direct-patch checks the
// picture's place before it writes the layout.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Testing::CliResult;
using Testing::readWholeFile;
using Testing::runCli;
using Testing::ScratchFolder;

struct DemoGame {
    ScratchFolder folder;
    fs::path game = folder / "demo";
    explicit DemoGame() {
        const CliResult made = runCli(folder, {"make-demo", game.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }
    std::string at(const std::string& name) const { return (game / name).string(); }
    // Every file of the game's own, byte for byte, and the folder's entries.
    std::vector<std::pair<std::string, Bytes>> state() const {
        // Lists every entry under the game folder, paired with its bytes, to be compared before
        // and after.
        std::vector<std::pair<std::string, Bytes>> files;
        for (const auto& entry : fs::recursive_directory_iterator(game)) {
            // symlink_status does not follow links, so a link or a FIFO is recorded by name with
            // an empty byte list, and its target is never opened, which would block on a FIFO.
            const bool regular = fs::is_regular_file(fs::symlink_status(entry.path()));
            files.emplace_back(entry.path().string(),
                               regular ? readWholeFile(entry.path()) : Bytes{});
        }
        // Sorting by path makes the listing independent of directory order, so two states compare
        // equal exactly when their names and contents match.
        std::sort(files.begin(), files.end());
        return files;
    }
};

// Each run aims a writing verb at a game file: in a different letter case, through a link outside
// the game folder, at GP2.EXE itself, or at a backup name. Every run must fail with exit 1 and a
// one-line message, and the game folder must stay the same byte for byte.
TEST(SafeRoadsCli, NoVerbWritesAGameFilePastThePictureOperation) {
    DemoGame demo;
    // low.png lies outside the game folder but links to a game picture, so the refusal must look
    // through the link to its target.
    fs::create_symlink(demo.game / "BITMAPS/CPITLOW.PCX", demo.folder / "low.png");
    const std::string red = demo.at("collection/red_cockpit.pcx");
    const std::string design = demo.at("designs/sample.zlt");
    const std::vector<std::vector<std::string>> runs{
        {"decode-pcx", red, demo.at("BITMAPS/CPITHI.PCX")},
        {"decode-pcx", red, (demo.folder / "low.png").string()},
        {"zlt-extract", design, demo.at("BITMAPS/cpithi.pcx")},
        {"zlt-extract", design, demo.at("BITMAPS/CPITLOW.PCX")},
        {"zlt-create", demo.at("GP2.EXE"), "--picture", red, "--from-exe", demo.at("GP2.EXE"),
         "--res", "svga"},
        {"thumbnail", design, demo.at("GP2.EXE.bak")},
        {"thumbnail", design, demo.at("BITMAPS/cpithi.bak")},
    };
    const auto before = demo.state();
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0] + " " + args[2]);
        const CliResult result = runCli(demo.folder, args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("one of the game's files"), std::string::npos) << result.err;
        EXPECT_TRUE(Testing::isOneLine(result.err)) << result.err;
    }
    EXPECT_EQ(demo.state(), before);
    // The link must still be a link, and not replaced by a file.
    EXPECT_TRUE(fs::is_symlink(demo.folder / "low.png"));
}

// Besides refusing, the message must point the user to direct-patch --picture.
TEST(SafeRoadsCli, zltExtractIntoTheBitmapsFolderNamesDirectPatch) {
    DemoGame demo;
    const CliResult result = runCli(
        demo.folder, {"zlt-extract", demo.at("designs/sample.zlt"), demo.at("BITMAPS/CPITHI.PCX")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("direct-patch --picture"), std::string::npos) << result.err;
}

// OUT.png is a relative link to a file outside the game. The thumbnail must take the place of the
// link as a new file, while the link's target keeps its text.
TEST(SafeRoadsCli, TheThumbnailerReplacesALinkAndNeverWritesThroughIt) {
    DemoGame demo;
    fs::create_directory(demo.folder / "elsewhere");
    Testing::writeText(demo.folder / "elsewhere/notes.txt", "notes\n");
    fs::create_symlink("elsewhere/notes.txt", demo.folder / "OUT.png");
    const CliResult result = runCli(demo.folder, {"thumbnail", demo.at("designs/sample.zlt"),
                                                  (demo.folder / "OUT.png").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Testing::textOf(demo.folder / "elsewhere/notes.txt"), "notes\n");
    EXPECT_FALSE(fs::is_symlink(demo.folder / "OUT.png"));
}

// link.zlt and design.zlt are one file under two names, so writing the output could overwrite the
// input while it is being read. The tool must refuse and leave the design as it was.
TEST(SafeRoadsCli, AnInputNamedThroughALinkToTheOutputIsRefused) {
    DemoGame demo;
    const fs::path design = demo.folder / "design.zlt";
    fs::copy_file(demo.game / "designs/sample.zlt", design);
    fs::create_symlink("design.zlt", demo.folder / "link.zlt");
    const Bytes before = readWholeFile(design);
    const CliResult result =
        runCli(demo.folder, {"zlt-extract", (demo.folder / "link.zlt").string(), design.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readWholeFile(design), before);
}

// A FIFO named README.txt would block any reader that opens it, so timeout 20 bounds the run. The
// folder is not empty, so make-demo must say so and exit 1 instead of opening the FIFO.
TEST(SafeRoadsCli, MakeDemoNeverWaitsOnAFifo) {
    ScratchFolder folder;
    fs::create_directory(folder / "d");
    ASSERT_EQ(::mkfifo((folder / "d/README.txt").c_str(), 0644), 0);
    Testing::writeText(folder / "d/x", "");
    const CliResult result =
        Testing::runCliAfter(folder, "timeout 20", {"make-demo", (folder / "d").string()});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("not empty"), std::string::npos) << result.err;
}

// Each case spoils the picture's place or its backup in a fresh demo and then asks direct-patch to
// write both the picture and a backup. The run must fail before anything is written, including the
// layout into GP2.EXE, and must print nothing on standard output.
TEST(SafeRoadsCli, DirectPatchChecksThePicturesPlaceBeforeTheLayout) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path& game);
    };
    const Case cases[] = {
        {"a folder as the backup",
         [](const fs::path& g) { fs::create_directory(g / "BITMAPS/CPITHI.BAK"); }},
        {"an empty backup",
         [](const fs::path& g) { Testing::writeText(g / "BITMAPS/CPITHI.BAK", ""); }},
        {"a picture linked to a FIFO",
         [](const fs::path& g) {
             // The picture becomes a relative link up to a FIFO in the game root, and opening it
             // to write would block, hence timeout 20 on the run.
             fs::remove(g / "BITMAPS/CPITHI.PCX");
             ASSERT_EQ(::mkfifo((g / "fifo").c_str(), 0644), 0);
             fs::create_symlink("../fifo", g / "BITMAPS/CPITHI.PCX");
         }},
        {"a write-protected picture",
         [](const fs::path& g) {
             // Leaving only owner_read takes away write permission from everyone.
             fs::permissions(g / "BITMAPS/CPITHI.PCX", fs::perms::owner_read);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoGame demo;
        c.spoil(demo.game);
        const auto before = demo.state();
        const CliResult result =
            Testing::runCliAfter(demo.folder, "timeout 20",
                                 {"direct-patch", demo.at("designs/sample.zlt"), demo.at("GP2.EXE"),
                                  "--picture", "--backup"});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("Nothing was written"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(demo.state(), before);
    }
}

// A layout JSON is read to 1 MiB exactly; one byte more is refused before it
// is parsed. Nesting is taken to 32 levels, and 33 are refused.
TEST(SafeRoadsCli, TheLayoutJsonLimitsAreExact) {
    // The shown JSON is padded with trailing spaces to exactly 1 MiB, which must be written, and
    // to one byte more, which must be refused as too large.
    DemoGame demo;
    const CliResult shown =
        runCli(demo.folder, {"show-layout", demo.at("GP2.EXE"), "--res", "svga", "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const std::string json = shown.out;
    const fs::path file = demo.folder / "layout.json";
    for (const std::size_t size : {std::size_t{1} << 20, (std::size_t{1} << 20) + 1}) {
        SCOPED_TRACE(size);
        std::string padded = json;
        // size - json.size() needs the shown layout to be shorter than 1 MiB.
        padded.append(size - json.size(), ' ');
        Testing::writeText(file, padded);
        const CliResult result = runCli(
            demo.folder, {"write-layout", demo.at("GP2.EXE"), "--res", "svga", file.string()});
        EXPECT_EQ(result.exitCode, size == (std::size_t{1} << 20) ? 0 : 1) << result.err;
        if (size > (std::size_t{1} << 20)) {
            EXPECT_NE(result.err.find("too large"), std::string::npos) << result.err;
        }
    }
    // Nested empty arrays are not a layout, so both depths fail. At 32 the input must get past the
    // depth check and fail on its shape, and only 33 is reported as too deep.
    for (const int depth : {32, 33}) {
        SCOPED_TRACE(depth);
        Testing::writeText(file, std::string(depth, '[') + std::string(depth, ']'));
        const CliResult result = runCli(
            demo.folder, {"write-layout", demo.at("GP2.EXE"), "--res", "svga", file.string()});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.find("nested deeper than 32 levels") != std::string::npos, depth == 33)
            << result.err;
    }
}

}  // namespace
}  // namespace Pitwright
