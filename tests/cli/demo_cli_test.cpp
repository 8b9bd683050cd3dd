// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli_run.h"
#include "core/cockpit_options.h"
#include "core/game_exe_patch.h"
#include "core/game_exe_table.h"
#include "core/layout_patch.h"
#include "core/pcx.h"
#include "core/zlt_file.h"
#include "demo/demo_game.h"
#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

using Testing::CliResult;
using Testing::readWholeFile;
using Testing::runCli;
using Testing::ScratchFolder;
using Testing::textOf;
namespace fs = std::filesystem;

// Builds the text show-layout --json prints for a layout, with no comma before the first value:
// values 4 and 7 give "values": [4, 7].
std::string valuesLine(const CockpitLayout& layout) {
    std::string text = "\"values\": [";
    for (int index = 0; index < LayoutValueCount; ++index)
        text += (index ? ", " : "") + std::to_string(layout[index]);
    return text + "]";
}

// Defaulted equality lets EXPECT_EQ compare pixels whole.
struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

Rgb pixelAt(const DecodedBitmap& bitmap, int x, int y) {
    // The byte at (x, y) is a palette index, valid since the pictures are 8-bit; times 4 gives its
    // colour table entry, stored blue first.
    const std::size_t colour = bitmap.topDownRow(y)[x] * 4u;
    return {bitmap.colourTable[colour + 2], bitmap.colourTable[colour + 1],
            bitmap.colourTable[colour]};
}

TEST(DemoCli, MakeDemoWritesAStandInTheOtherVerbsRead) {
    ScratchFolder folder;
    const fs::path game = folder / "game";
    const CliResult made = runCli(folder, {"make-demo", game.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    // rfind from position 0 finding 0 means the README begins with the marker line.
    EXPECT_EQ(textOf(game / "README.txt").rfind(std::string(DemoGameMarker) + "\n", 0), 0u);
    EXPECT_NE(textOf(game / "README.txt").find("NOT the game"), std::string::npos);
    EXPECT_EQ(fs::file_size(game / "GP2.EXE"), DemoGameExeSize);
    // Each resolution paired with the word --res takes, so both layouts written to GP2.EXE are
    // read back.
    for (const auto& [resolution, word] :
         {std::pair{CockpitResolution::SVGA, "svga"}, std::pair{CockpitResolution::VGA, "vga"}}) {
        const CliResult shown =
            runCli(folder, {"show-layout", (game / "GP2.EXE").string(), "--res", word, "--json"});
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_NE(shown.out.find(valuesLine(demoLayout(resolution))), std::string::npos)
            << shown.out;
    }

    // Byte for byte what the game's own writers make of a file of zeros that
    // carries the game's identity values.
    Testing::writeGp2ExeStandin(folder / "zeros.exe", DemoGameExeSize);
    for (const auto resolution : {CockpitResolution::SVGA, CockpitResolution::VGA})
        ASSERT_EQ(writeLayoutToGameExe(folder / "zeros.exe", resolution, demoLayout(resolution)),
                  std::nullopt);
    ASSERT_EQ(
        editCockpitOptionsInGameExe(folder / "zeros.exe", everyCockpitOption(demoCockpitOptions())),
        std::nullopt);
    EXPECT_EQ(readWholeFile(game / "GP2.EXE"), readWholeFile(folder / "zeros.exe"));

    // The sample design has the fixed layout file size and carries the SVGA picture and layout.
    const fs::path sample = game / "designs" / "sample.zlt";
    EXPECT_EQ(fs::file_size(sample), Zlt::FileSize);
    const ZltContents contents = readZltFile(sample);
    EXPECT_EQ(contents.resolution, CockpitResolution::SVGA);
    EXPECT_EQ(contents.picture, readWholeFile(game / "BITMAPS" / "CPITHI.PCX"));
    EXPECT_EQ(contents.layout, demoLayout(CockpitResolution::SVGA));
}

// The editor's outlines must fall on the drawn displays: every framed display
// has its light frame exactly at the shape's corners.
TEST(DemoCli, PicturesDecodeWithEachDisplayWhereTheLayoutPutsIt) {
    ScratchFolder folder;
    ASSERT_EQ(runCli(folder, {"make-demo", (folder / "game").string()}).exitCode, 0);
    const struct {
        const char* file;
        CockpitResolution resolution;
    } pictures[] = {{"BITMAPS/CPITHI.PCX", CockpitResolution::SVGA},
                    {"BITMAPS/CPITLOW.PCX", CockpitResolution::VGA},
                    {"collection/red_cockpit.pcx", CockpitResolution::SVGA},
                    {"collection/blue_cockpit.pcx", CockpitResolution::SVGA}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.file);
        PcxPalette palette{};
        PcxDecoder decoder(palette);
        const auto bitmap = decoder.LoadFromFile(folder / "game" / picture.file);
        ASSERT_TRUE(bitmap);
        // Every picture has its resolution's size and 8 bits a pixel, which pixelAt relies on.
        const PixelSize size = resolutionInfo(picture.resolution).pictureSize;
        EXPECT_EQ(bitmap->width, size.width);
        EXPECT_EQ(bitmap->height, size.height);
        EXPECT_EQ(bitmap->bitCount, 8);

        const CockpitLayout layout = demoLayout(picture.resolution);
        const Rgb frame{150, 150, 150};
        for (const Instrument& instrument : instruments()) {
            const PixelSize base = instrument.baseSize(picture.resolution);
            // Shapes narrower or lower than 3 pixels are skipped: the inner pixel at (x+1, y+1)
            // would not lie inside the frame.
            if (base.width < 3 || base.height < 3) continue;
            // The display unit's x comes from the resolution, not from the layout.
            const int x = instrument.isDisplayUnit()
                              ? resolutionInfo(picture.resolution).lcdUnitXFromGame
                              : layout[instrument.xIndex];
            const int y = layout[instrument.yIndex];
            SCOPED_TRACE(std::string(instrument.shapeName));
            // A shape 10 by 6 at (100, 50) needs frame colour at (100, 50) and (109, 55), and
            // other colours at (101, 51) inside and (99, 49) outside.
            EXPECT_EQ(pixelAt(*bitmap, x, y), frame);
            EXPECT_EQ(pixelAt(*bitmap, x + base.width - 1, y + base.height - 1), frame);
            EXPECT_NE(pixelAt(*bitmap, x + 1, y + 1), frame);
            EXPECT_NE(pixelAt(*bitmap, x - 1, y - 1), frame);
        }
    }
}

// A folder without the demo marker is refused with exit code 1, its file unchanged and nothing
// added beside it.
TEST(DemoCli, NeverWritesIntoSomeoneElsesFolder) {
    ScratchFolder folder;
    const fs::path user = folder / "user";
    fs::create_directory(user);
    std::ofstream(user / "GP2.EXE") << "the user's own file";
    CliResult result = runCli(folder, {"make-demo", user.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("not a demo game folder"), std::string::npos) << result.err;
    EXPECT_EQ(textOf(user / "GP2.EXE"), "the user's own file");
    EXPECT_EQ(std::distance(fs::directory_iterator(user), fs::directory_iterator()), 1);

    // A plain file as the folder fails too; no folder at all is a usage error, exit code 2.
    std::ofstream(folder / "plain") << "x";
    EXPECT_EQ(runCli(folder, {"make-demo", (folder / "plain").string()}).exitCode, 1);
    EXPECT_EQ(textOf(folder / "plain"), "x");
    EXPECT_EQ(runCli(folder, {"make-demo"}).exitCode, 2);
}

TEST(DemoCli, MakesADemoFolderAgainFromScratch) {
    ScratchFolder folder;
    const fs::path game = folder / "game";
    ASSERT_EQ(runCli(folder, {"make-demo", game.string()}).exitCode, 0);
    const auto original = readWholeFile(game / "GP2.EXE");
    // After the game file is changed, running make-demo again restores it and leaves no ".making"
    // path anywhere in the folder.
    ASSERT_EQ(writeGameExeChange(game / "GP2.EXE",
                                 Testing::gameExeValueChange(CockpitResolution::SVGA, 3, 12)),
              std::nullopt);

    const CliResult again = runCli(folder, {"make-demo", game.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(readWholeFile(game / "GP2.EXE"), original);
    for (const auto& entry : fs::recursive_directory_iterator(game))
        EXPECT_EQ(entry.path().string().find(".making"), std::string::npos) << entry.path();
}

TEST(DemoCli, NeverFollowsALinkInsideItsFolderNorReplacesAProtectedFile) {
    ScratchFolder folder;
    const fs::path game = folder / "game";
    ASSERT_EQ(runCli(folder, {"make-demo", game.string()}).exitCode, 0);
    const auto exeBefore = readWholeFile(game / "GP2.EXE");

    // BITMAPS now points at someone else's pictures.
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    std::ofstream(elsewhere / "CPITHI.PCX") << "someone else's picture";
    fs::remove_all(game / "BITMAPS");
    // BITMAPS replaced by a link to another folder; make-demo must refuse it by name and write
    // nothing there.
    fs::create_directory_symlink(elsewhere, game / "BITMAPS");
    CliResult result = runCli(folder, {"make-demo", game.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find((game / "BITMAPS").string() + " is a symbolic link"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(textOf(elsewhere / "CPITHI.PCX"), "someone else's picture");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
    // Removes only the link; the folder it points to stays.
    fs::remove(game / "BITMAPS");

    std::ofstream(game / "designs" / "sample.zlt") << "the user's design";
    // A read-only sample.zlt holding other content must be refused before any write: BITMAPS stays
    // missing and GP2.EXE unchanged.
    fs::permissions(game / "designs" / "sample.zlt", fs::perms::owner_read);
    result = runCli(folder, {"make-demo", game.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("sample.zlt is write-protected"), std::string::npos) << result.err;
    EXPECT_EQ(textOf(game / "designs" / "sample.zlt"), "the user's design");
    EXPECT_FALSE(fs::exists(game / "BITMAPS"));  // checked before the first write
    EXPECT_EQ(readWholeFile(game / "GP2.EXE"), exeBefore);
}

TEST(DemoCli, CompletesAFolderItLeftHalfMade) {
    ScratchFolder folder;
    const fs::path game = folder / "game";
    fs::create_directory(game);
    // A folder holding only the marker README is taken as a demo folder and filled in to full
    // size.
    std::ofstream(game / "README.txt") << DemoGameMarker << "\n";
    const CliResult result = runCli(folder, {"make-demo", game.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(fs::file_size(game / "designs" / "sample.zlt"), Zlt::FileSize);
    EXPECT_EQ(fs::file_size(game / "GP2.EXE"), DemoGameExeSize);
}

}  // namespace
}  // namespace Pitwright
