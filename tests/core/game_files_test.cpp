// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/game_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;

class GameFolder : public ::testing::Test {
protected:
    void touch(const fs::path& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "x";
    }
    std::string folder() const { return root.string() + "/"; }
    Testing::ScratchFolder scratch;
    fs::path root = scratch.path();
};

TEST_F(GameFolder, FindsTheFileInAnyLetterCase) {
    for (const char* onDisk : {"bitmaps/cpithi.pcx", "BITMAPS/CPITHI.PCX", "Bitmaps/CpitHi.Pcx"}) {
        fs::remove_all(root / "bitmaps");
        fs::remove_all(root / "BITMAPS");
        fs::remove_all(root / "Bitmaps");
        touch(onDisk);
        EXPECT_EQ(findGameFile(folder(), "bitmaps\\cpithi.pcx"), (root / onDisk).string())
            << onDisk;
    }
}

TEST_F(GameFolder, PrefersTheExactSpellingWhenBothExist) {
    touch("bitmaps/cpitlow.pcx");
    touch("bitmaps/CPITLOW.PCX");
    EXPECT_EQ(findGameFile(folder(), "bitmaps\\cpitlow.pcx"),
              (root / "bitmaps/cpitlow.pcx").string());
}

TEST_F(GameFolder, MissingFileGivesThePlainJoinedName) {
    touch("BITMAPS/other.pcx");
    EXPECT_EQ(findGameFile(folder(), "bitmaps\\cpithi.pcx"), folder() + "bitmaps/cpithi.pcx");
    // A folder without its trailing separator is joined with one.
    EXPECT_EQ(findGameFile(root.string(), "bitmaps\\cpithi.pcx"), folder() + "bitmaps/cpithi.pcx");
}

TEST(GameFiles, WindowsFolderKeepsBackslashes) {
    EXPECT_EQ(findGameFile("C:\\GP2\\", "bitmaps\\cpithi.pcx"), "C:\\GP2\\bitmaps\\cpithi.pcx");
    // With no game path the name stays relative.
    EXPECT_EQ(findGameFile("", "bitmaps\\cpitlow.pcx"), "bitmaps/cpitlow.pcx");
}

TEST(GameFiles, FolderPartEndsAtTheLastSeparator) {
    EXPECT_EQ(folderPart("C:\\GP2\\GP2.EXE"), "C:\\GP2\\");
    EXPECT_EQ(folderPart("/home/me/gp2/GP2.EXE"), "/home/me/gp2/");
    EXPECT_EQ(folderPart("C:GP2.EXE"), "C:");
    EXPECT_EQ(folderPart("GP2.EXE"), "");
    EXPECT_EQ(folderPart("/games/gp2\\GP2.EXE"), "/games/gp2\\");
    EXPECT_EQ(folderPart("GP2.EXE"), "");
    EXPECT_EQ(folderPart(""), "");
}

}  // namespace
}  // namespace Pitwright
