// SPDX-License-Identifier: GPL-3.0-or-later
// The one operation that changes a picture of the game's bitmaps folder: the
// entry found in any letter case and replaced in its own, links replaced and
// never written through, the first backup kept and never overwritten, pictures
// that do not decode refused unless accepted.
#include "core/game_picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/pcx_writer.h"
#include "support/gp2_exe_standin.h"
#include "support/pcx_fixtures.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Testing::readWholeFile;
using Testing::ScratchFolder;
using Testing::sortedFolderEntries;
using Testing::writeWholeFile;

using enum CockpitResolution;

Bytes picture(int width, int height, std::uint8_t colour = 5) {
    return Testing::pcxSingleColourFile(width, height, colour);
}

struct LookupCase {
    const char* what;
    std::vector<std::string> files;  // in the game folder, made empty
    CockpitResolution resolution;
    const char* picture;  // expected, relative to the game folder
    const char* backup;
};
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.what;
}

class GamePictureLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(GamePictureLookup, NamesTheEntryThatIsThereOrOneInTheFoldersCase) {
    const LookupCase& c = GetParam();
    ScratchFolder folder;
    writeWholeFile(folder / "GP2.EXE", {});
    for (const std::string& file : c.files) {
        fs::create_directories((folder / file).parent_path());
        if (file.back() != '/') writeWholeFile(folder / file, {});
    }
    const GamePicturePaths paths = gamePicturePaths(folder / "GP2.EXE", c.resolution);
    EXPECT_EQ(paths.picture, folder.path() / c.picture);
    EXPECT_EQ(paths.backup, folder.path() / c.backup);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GamePictureLookup,
    ::testing::Values(
        LookupCase{"installer capitals",
                   {"BITMAPS/CPITHI.PCX"},
                   SVGA,
                   "BITMAPS/CPITHI.PCX",
                   "BITMAPS/CPITHI.BAK"},
        LookupCase{"the game's own names",
                   {"bitmaps/cpitlow.pcx"},
                   VGA,
                   "bitmaps/cpitlow.pcx",
                   "bitmaps/cpitlow.bak"},
        LookupCase{"mixed case, backup there",
                   {"Bitmaps/CpitHi.Pcx", "Bitmaps/cpithi.BAK"},
                   SVGA,
                   "Bitmaps/CpitHi.Pcx",
                   "Bitmaps/cpithi.BAK"},
        LookupCase{"picture missing in a capital folder",
                   {"BITMAPS/"},
                   VGA,
                   "BITMAPS/CPITLOW.PCX",
                   "BITMAPS/CPITLOW.BAK"},
        LookupCase{"no folder at all", {}, SVGA, "bitmaps/cpithi.pcx", "bitmaps/cpithi.bak"}));

struct InstallFolder {
    ScratchFolder folder;
    fs::path bitmaps = folder / "BITMAPS";
    fs::path exe = folder / "GP2.EXE";
    Bytes old = picture(640, 480, 1);
    InstallFolder() {
        fs::create_directories(bitmaps);
        writeWholeFile(exe, {});
        writeWholeFile(bitmaps / "CPITHI.PCX", old);
    }
    GamePicturePaths paths() const { return gamePicturePaths(exe, SVGA); }
};

TEST(GamePictureInstall, ReplacesTheEntryInItsCaseAndKeepsTheFirstBackupOnly) {
    InstallFolder game;
    const Bytes first = picture(640, 480, 2);
    const Bytes second = picture(640, 480, 3);
    EXPECT_EQ(installGamePicture(game.paths(), first), GamePictureBackup::Made);
    EXPECT_EQ(readWholeFile(game.bitmaps / "CPITHI.PCX"), first);
    EXPECT_EQ(readWholeFile(game.bitmaps / "CPITHI.BAK"), game.old);

    // A later install never overwrites the player's original.
    EXPECT_EQ(installGamePicture(game.paths(), second), GamePictureBackup::KeptEarlier);
    EXPECT_EQ(readWholeFile(game.bitmaps / "CPITHI.PCX"), second);
    EXPECT_EQ(readWholeFile(game.bitmaps / "CPITHI.BAK"), game.old);
    EXPECT_EQ(sortedFolderEntries(game.bitmaps),
              (std::vector<std::string>{"CPITHI.BAK", "CPITHI.PCX"}));

    // Without a backup asked for, none is made.
    fs::remove(game.bitmaps / "CPITHI.BAK");
    EXPECT_EQ(installGamePicture(game.paths(), first, {.keepBackup = false}),
              GamePictureBackup::NotAsked);
    EXPECT_FALSE(fs::exists(game.bitmaps / "CPITHI.BAK"));
}

TEST(GamePictureInstall, ALinkIsReplacedAndTheCollectionKeepsItsPicture) {
    InstallFolder game;
    const fs::path red = game.folder / "red.pcx";
    const Bytes redBytes = picture(640, 480, 7);
    writeWholeFile(red, redBytes);
    fs::remove(game.bitmaps / "CPITHI.PCX");
    fs::create_symlink("../red.pcx", game.bitmaps / "CPITHI.PCX");

    const Bytes fresh = picture(640, 480, 2);
    EXPECT_EQ(installGamePicture(game.paths(), fresh), GamePictureBackup::Made);
    EXPECT_EQ(readWholeFile(red), redBytes);
    EXPECT_FALSE(fs::is_symlink(game.bitmaps / "CPITHI.PCX"));
    EXPECT_EQ(readWholeFile(game.bitmaps / "CPITHI.PCX"), fresh);
    // The backup holds what the game showed: the linked picture.
    EXPECT_EQ(readWholeFile(game.bitmaps / "CPITHI.BAK"), redBytes);
}

TEST(GamePictureInstall, RefusalsLeaveTheFolderAsItWas) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(const fs::path& bitmaps)> spoil;
        const char* message;
    };
    const std::vector<Case> cases{
        {"empty picture", {}, [](const fs::path&) {}, "(it is empty)"},
        {"not a picture", {1, 2, 3, 4}, [](const fs::path&) {}, "does not decode"},
        {"write-protected", picture(640, 480, 2),
         [](const fs::path& bitmaps) {
             fs::permissions(bitmaps / "CPITHI.PCX", fs::perms::owner_read);
         },
         "write-protected"},
        {"a FIFO in its place", picture(640, 480, 2),
         [](const fs::path& bitmaps) {
             fs::remove(bitmaps / "CPITHI.PCX");
             ASSERT_EQ(::mkfifo((bitmaps / "CPITHI.PCX").c_str(), 0644), 0);
         },
         "not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallFolder game;
        c.spoil(game.bitmaps);
        const auto before = sortedFolderEntries(game.bitmaps);
        try {
            installGamePicture(game.paths(), c.bytes);
            ADD_FAILURE() << "installed";
        } catch (const FileWriteError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        EXPECT_EQ(sortedFolderEntries(game.bitmaps), before);
        if (fs::is_regular_file(game.bitmaps / "CPITHI.PCX")) {
            fs::permissions(game.bitmaps / "CPITHI.PCX", fs::perms::owner_all);
            EXPECT_EQ(readWholeFile(game.bitmaps / "CPITHI.PCX"), game.old);
        }
    }
}

TEST(GamePictureInstall, AnUndecodablePictureGoesInOnlyWhenAccepted) {
    InstallFolder game;
    EXPECT_THROW(installGamePicture(game.paths(), Bytes{1, 2, 3}), UnusablePictureError);
    EXPECT_EQ(installGamePicture(game.paths(), Bytes{1, 2, 3}, {.acceptUnusable = true}),
              GamePictureBackup::Made);
    EXPECT_EQ(readWholeFile(game.bitmaps / "CPITHI.PCX"), (Bytes{1, 2, 3}));
}

TEST(PictureMismatchNote, ComparesBothSidesOfTheSize) {
    struct Case {
        int width, height;
        CockpitResolution resolution;
        bool fits;
    };
    for (const Case c :
         {Case{640, 480, SVGA, true}, Case{640, 400, SVGA, false}, Case{600, 480, SVGA, false},
          Case{320, 200, VGA, true}, Case{320, 240, VGA, false}, Case{640, 480, VGA, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(pictureMismatchNote(picture(c.width, c.height), c.resolution).empty(), c.fits);
    }
}

// A picture made for the game is never written over one of the game's files:
// named as one in any case anywhere, a link to one, or another name of one.
TEST(GameFileTarget, TheGamesFilesByNameByLinkAndByIdentity) {
    ScratchFolder folder;
    const fs::path exe = folder / "game/GP2.EXE";
    fs::create_directories(folder / "game/BITMAPS");
    fs::create_directories(folder / "mine");
    writeWholeFile(exe, {1});
    writeWholeFile(folder / "game/BITMAPS/CPITLOW.PCX", {2});
    writeWholeFile(folder / "mine/painting.pcx", {3});
    fs::create_symlink(folder / "game/BITMAPS/CPITLOW.PCX", folder / "mine/link.pcx");
    fs::create_hard_link(folder / "game/BITMAPS/CPITLOW.PCX", folder / "mine/hard.pcx");
    fs::create_symlink(folder / "game/GP2.EXE", folder / "mine/exe-link.pcx");
    struct Case {
        const char* target;  // below the scratch folder
        bool game;
    };
    for (const Case c :
         {Case{"game/BITMAPS/CPITLOW.PCX", true}, Case{"game/BITMAPS/cpithi.pcx", true},
          Case{"elsewhere/CpitHi.Pcx", true}, Case{"elsewhere/cpitlow.bak", true},
          Case{"mine/gp2.exe", true}, Case{"mine/link.pcx", true}, Case{"mine/hard.pcx", true},
          Case{"mine/exe-link.pcx", true}, Case{"mine/painting.pcx", false},
          Case{"mine/new.pcx", false}, Case{"game/BITMAPS/cpithi2.pcx", false}}) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(isGameFileTarget(folder / c.target, exe), c.game);
    }
    // Without a configured game only the names count.
    EXPECT_FALSE(isGameFileTarget(folder / "mine/hard.pcx", {}));
    EXPECT_TRUE(isGameFileTarget(folder / "mine/link.pcx", {}));
}

}  // namespace
}  // namespace Pitwright
