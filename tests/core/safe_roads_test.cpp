// SPDX-License-Identifier: GPL-3.0-or-later
// The roads by which a player's files were lost or written where they should
// not be (issue 28), each closed by the structure: the one way in
// (InputFile), the one way out (the atomic writer and its game-file rule),
// the backup that is one, the all-or-nothing GP2.EXE change.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/game_exe_patch.h"
#include "core/game_files.h"
#include "core/game_picture.h"
#include "core/input_file.h"
#include "core/layout_patch.h"
#include "core/pcx_writer.h"
#include "core/picture_import.h"
#include "core/whole_file_read.h"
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

Bytes cockpit(std::uint8_t colour) {
    return Testing::pcxSingleColourFile(640, 480, colour);
}

// --- The one way in -------------------------------------------------------

TEST(OneWayIn, TheLimitIsExactAndCheckedOnTheSizeFirst) {
    ScratchFolder folder;
    writeWholeFile(folder / "exact", Bytes(1000, 7));
    writeWholeFile(folder / "over", Bytes(1001, 7));
    EXPECT_EQ(readFileBytes(folder / "exact", 1000).size(), 1000u);
    EXPECT_THROW(readFileBytes(folder / "over", 1000), FileTooLargeError);
    // A JSON layout file's limit: 1 MiB, and one byte more is refused.
    writeWholeFile(folder / "mib", Bytes(1u << 20, ' '));
    writeWholeFile(folder / "mib1", Bytes((1u << 20) + 1, ' '));
    EXPECT_EQ(readFileBytes(folder / "mib", 1u << 20).size(), 1u << 20);
    EXPECT_THROW(readFileBytes(folder / "mib1", 1u << 20), FileTooLargeError);
    // A 300 MB file (sparse) is refused on its size: its open is all it costs.
    {
        const fs::path huge = folder / "huge.png";
        writeWholeFile(huge, {});
        fs::resize_file(huge, 300u << 20);
        InputFile probe(huge, std::numeric_limits<std::size_t>::max());
        EXPECT_EQ(probe.fileSize(), 300u << 20);
        EXPECT_THROW(InputFile(huge, 64u << 20), FileTooLargeError);
    }
    // A stream without end stops one byte past the limit.
    EXPECT_THROW(readFileBytes("/dev/zero", 4096), FileTooLargeError);
}

TEST(OneWayIn, NeverWaitsOnAFifoAndSeesTheTypeOnTheOpenFile) {
    ScratchFolder folder;
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Nobody writes it: as a stream it reads empty at once, as a file it is refused.
    EXPECT_TRUE(readFileBytes(fifo, 100).empty());
    try {
        InputFile(fifo, 100, InputKinds::Files);
        ADD_FAILURE() << "a FIFO was taken for a file";
    } catch (const FileReadError& error) {
        EXPECT_STREQ(error.what(), "it is a pipe, not a file");
    }
    fs::create_directory(folder / "folder");
    EXPECT_THROW(InputFile(folder / "folder", 100), FileReadError);
    EXPECT_THROW(InputFile(folder / "missing", 100), FileReadError);
}

// The picture limits, both sides of each: 16384 a side, 50,000,000 pixels.
TEST(OneWayIn, ThePictureLimitsAreExact) {
    EXPECT_EQ(pictureSizeProblem(16384, 1), "");
    EXPECT_NE(pictureSizeProblem(16385, 1), "");
    EXPECT_NE(pictureSizeProblem(1, 16385), "");
    EXPECT_EQ(pictureSizeProblem(10000, 5000), "");  // 50,000,000
    EXPECT_NE(pictureSizeProblem(3561, 14041), "");  // 50,000,001
}

// --- The one way out ------------------------------------------------------

TEST(OneWayOut, TheGamesFilesAreRefusedToEveryOutputByNameCaseAndLink) {
    ScratchFolder folder;
    fs::create_directories(folder / "game/BITMAPS");
    const Bytes original{1, 2, 3};
    for (const char* name : {"GP2.EXE", "GP2.EXE.bak", "BITMAPS/CPITHI.PCX", "BITMAPS/cpitlow.pcx",
                             "BITMAPS/CPITHI.BAK", "BITMAPS/Cpitlow.Bak"})
        writeWholeFile(folder / "game" / name, original);
    fs::create_symlink(folder / "game/BITMAPS/cpitlow.pcx", folder / "low.png");
    fs::create_symlink("low.png", folder / "chain.png");
    for (const char* target :
         {"game/GP2.EXE", "game/gp2.exe", "game/GP2.EXE.bak", "game/BITMAPS/CPITHI.PCX",
          "game/BITMAPS/cpithi.pcx", "game/BITMAPS/CPITLOW.PCX", "game/BITMAPS/cpithi.bak",
          "game/BITMAPS/Cpitlow.Bak", "low.png", "chain.png"}) {
        SCOPED_TRACE(target);
        EXPECT_THROW(writeFileAtomically(folder / target, Bytes{9}), GameFileTargetError);
        EXPECT_THROW(AtomicFileWriter(folder / target), GameFileTargetError);
    }
    EXPECT_EQ(sortedFolderEntries(folder / "game/BITMAPS"),
              (std::vector<std::string>{"CPITHI.BAK", "CPITHI.PCX", "Cpitlow.Bak", "cpitlow.pcx"}));
    EXPECT_EQ(readWholeFile(folder / "game/BITMAPS/cpitlow.pcx"), original);
    EXPECT_EQ(readWholeFile(folder / "game/GP2.EXE"), original);
    // The game operation itself may.
    writeFileAtomically(folder / "game/BITMAPS/CPITHI.PCX", Bytes{9},
                        WriteRules{.owner = TargetOwner::GameOperation});
    EXPECT_EQ(readWholeFile(folder / "game/BITMAPS/CPITHI.PCX"), Bytes{9});
    EXPECT_FALSE(namesGameFile(folder / "game/BITMAPS/cpithi2.pcx"));
    // A player's collection may hold a CPITHI.PCX of its own (Arrange copies
    // the game's out there): only the game's bitmaps folder is the game's.
    fs::create_directory(folder / "collection");
    writeFileAtomically(folder / "collection/CPITHI.PCX", Bytes{7});
    EXPECT_EQ(readWholeFile(folder / "collection/CPITHI.PCX"), Bytes{7});
    EXPECT_THROW(writeFileAtomically(folder / "collection/gp2.exe", Bytes{7}), GameFileTargetError);
}

TEST(OneWayOut, AnOutputThatIsALinkIsReplacedNeverWrittenThrough) {
    ScratchFolder folder;
    fs::create_directory(folder / "elsewhere");
    writeWholeFile(folder / "elsewhere/notes.txt", Bytes{'n'});
    fs::create_symlink("elsewhere/notes.txt", folder / "OUT.png");
    writeFileAtomically(folder / "OUT.png", Bytes{'p', 'n', 'g'});
    EXPECT_EQ(readWholeFile(folder / "elsewhere/notes.txt"), Bytes{'n'});
    EXPECT_FALSE(fs::is_symlink(folder / "OUT.png"));
    EXPECT_EQ(readWholeFile(folder / "OUT.png"), (Bytes{'p', 'n', 'g'}));
    // Followed only when the writer says so (the settings file among dotfiles).
    fs::remove(folder / "OUT.png");
    fs::create_symlink("elsewhere/notes.txt", folder / "ZLT.INI");
    writeFileAtomically(folder / "ZLT.INI", Bytes{'i'}, WriteRules{.links = LinkHandling::Follow});
    EXPECT_TRUE(fs::is_symlink(folder / "ZLT.INI"));
    EXPECT_EQ(readWholeFile(folder / "elsewhere/notes.txt"), Bytes{'i'});
}

TEST(OneWayOut, AnInputNamedThroughALinkToTheOutputIsRefused) {
    ScratchFolder folder;
    writeWholeFile(folder / "design.zlt", Bytes{'z'});
    fs::create_symlink("design.zlt", folder / "link.zlt");
    const fs::path input = folder / "link.zlt";
    EXPECT_THROW(writeFileAtomically(folder / "design.zlt", Bytes{'p'}, std::span(&input, 1)),
                 FileWriteError);
    EXPECT_EQ(readWholeFile(folder / "design.zlt"), Bytes{'z'});
}

TEST(OneWayOut, AKeptTargetIsNeverReplacedByOneThatAppearedMeanwhile) {
    ScratchFolder folder;
    const fs::path backup = folder / "CPITHI.BAK";
    const WriteRules keep{.owner = TargetOwner::GameOperation, .existing = ExistingTarget::Keep};
    AtomicFileWriter first(backup, keep);
    first.write(Bytes{1});
    // A second install made its backup between the check and the rename.
    writeWholeFile(backup, Bytes{2});
    EXPECT_THROW(first.commit(), TargetAppearedError);
    EXPECT_EQ(readWholeFile(backup), Bytes{2});
    EXPECT_EQ(sortedFolderEntries(folder.path()), std::vector<std::string>{"CPITHI.BAK"});
    // Free, it is made.
    fs::remove(backup);
    writeFileAtomically(backup, Bytes{3}, keep);
    EXPECT_EQ(readWholeFile(backup), Bytes{3});
}

TEST(OneWayOut, AStaleTemporaryOfAKilledRunIsRemovedByTheNextWrite) {
    ScratchFolder folder;
    const Bytes copy(1000, 5);
    for (const char* name : {".pw-abc123", ".pw-zz9zz9", ".pw-short", "pw-abc123"})
        writeWholeFile(folder / name, copy);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const char* name : {".pw-abc123", ".pw-short", "pw-abc123"})
        fs::last_write_time(folder / name, old);
    writeFileAtomically(folder / "out.png", Bytes{1});
    // The old one goes; a fresh one (perhaps another run's, writing now) and
    // names of another pattern stay.
    EXPECT_EQ(sortedFolderEntries(folder.path()),
              (std::vector<std::string>{".pw-short", ".pw-zz9zz9", "out.png", "pw-abc123"}));
}

TEST(OneWayOut, APatchOfGP2ExeRemovesAStaleCopyBesideIt) {
    ScratchFolder folder;
    const fs::path exe = Testing::writeGp2ExeStandin(folder / "GP2.EXE", Testing::gp2ExeFullSize(),
                                                     Testing::StandinFill::Pattern);
    writeFileAtomically(folder / "GP2.EXE.bak", readWholeFile(exe),
                        WriteRules{.owner = TargetOwner::GameOperation});
    writeWholeFile(folder / ".pw-k1ll3d", readWholeFile(exe));
    fs::last_write_time(folder / ".pw-k1ll3d",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_EQ(writeLayoutToGameExe(exe, CockpitResolution::SVGA, Testing::layoutFrom(100, 200)),
              std::nullopt);
    EXPECT_EQ(sortedFolderEntries(folder.path()),
              (std::vector<std::string>{"GP2.EXE", "GP2.EXE.bak"}));
}

// --- The backup that is one -----------------------------------------------

struct GameFolder {
    ScratchFolder folder;
    fs::path exe = folder / "GP2.EXE";
    fs::path bitmaps = folder / "BITMAPS";
    Bytes old = cockpit(4);
    GameFolder() {
        fs::create_directories(bitmaps);
        writeWholeFile(exe, {});
        writeWholeFile(bitmaps / "CPITHI.PCX", old);
    }
    GamePicturePaths paths() const { return gamePicturePaths(exe, CockpitResolution::SVGA); }
};

TEST(BackupThatIsOne, AnythingButAPlainDecodingFileInItsPlaceIsRefusedBeforeAByte) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& backup)> make;
    };
    const std::vector<Case> cases{
        {"a folder", [](const fs::path& b) { fs::create_directory(b); }},
        {"a dangling link", [](const fs::path& b) { fs::create_symlink("nowhere", b); }},
        {"a link to a picture",
         [](const fs::path& b) {
             writeWholeFile(b.parent_path() / "real.pcx", cockpit(2));
             fs::create_symlink("real.pcx", b);
         }},
        {"a FIFO", [](const fs::path& b) { ASSERT_EQ(::mkfifo(b.c_str(), 0644), 0); }},
        {"an empty file", [](const fs::path& b) { writeWholeFile(b, {}); }},
        {"no picture",
         [](const fs::path& b) {
             writeWholeFile(b, Bytes{1, 2, 3});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder game;
        c.make(game.bitmaps / "CPITHI.BAK");
        const auto before = sortedFolderEntries(game.bitmaps);
        EXPECT_TRUE(gamePictureTargetProblem(game.paths(), {}).has_value());
        EXPECT_THROW(installGamePicture(game.paths(), cockpit(9)), FileWriteError);
        EXPECT_EQ(sortedFolderEntries(game.bitmaps), before);
        EXPECT_EQ(readWholeFile(game.bitmaps / "CPITHI.PCX"), game.old);
        // Without a backup asked for, it is no obstacle.
        EXPECT_FALSE(gamePictureTargetProblem(game.paths(), {.keepBackup = false}).has_value());
    }
    GameFolder game;
    writeWholeFile(game.bitmaps / "CPITHI.BAK", cockpit(1));
    EXPECT_EQ(installGamePicture(game.paths(), cockpit(9)), GamePictureBackup::KeptEarlier);
    EXPECT_EQ(readWholeFile(game.bitmaps / "CPITHI.BAK"), cockpit(1));
}

TEST(BackupThatIsOne, APictureLinkedToAFifoIsRefusedAndNoEmptyBackupIsMade) {
    GameFolder game;
    fs::remove(game.bitmaps / "CPITHI.PCX");
    ASSERT_EQ(::mkfifo((game.folder / "fifo").c_str(), 0644), 0);
    fs::create_symlink("../fifo", game.bitmaps / "CPITHI.PCX");
    EXPECT_TRUE(gamePictureTargetProblem(game.paths(), {}).has_value());
    EXPECT_THROW(installGamePicture(game.paths(), cockpit(9)), FileWriteError);
    EXPECT_EQ(sortedFolderEntries(game.bitmaps), std::vector<std::string>{"CPITHI.PCX"});
    EXPECT_TRUE(fs::is_symlink(game.bitmaps / "CPITHI.PCX"));
}

// Two installs at once: the second one runs in the first one's gap between
// "there is no backup" and the backup's write. The player's original stays
// the backup, and only one of them says it kept it.
TEST(BackupThatIsOne, TwoInstallsAtOnceNeverLoseTheOriginal) {
    GameFolder game;
    GamePictureBackup second = GamePictureBackup::NotAsked;
    bool once = false;
    setGamePictureBackupGapHookForTesting([&] {
        if (once) return;
        once = true;
        second = installGamePicture(game.paths(), cockpit(8));
    });
    const GamePictureBackup first = installGamePicture(game.paths(), cockpit(9));
    setGamePictureBackupGapHookForTesting({});
    EXPECT_EQ(second, GamePictureBackup::Made);
    EXPECT_EQ(first, GamePictureBackup::KeptEarlier);
    EXPECT_EQ(readWholeFile(game.bitmaps / "CPITHI.BAK"), game.old);
    EXPECT_EQ(readWholeFile(game.bitmaps / "CPITHI.PCX"), cockpit(9));
}

// The restore's check of where a picture goes: each refusal before a byte.
TEST(BackupThatIsOne, ThePictureTargetCheckRefusesEachPlaceItCannotWrite) {
    struct Case {
        const char* what;
        std::function<void(const GameFolder&)> spoil;
    };
    const std::vector<Case> cases{
        {"write-protected",
         [](const GameFolder& g) {
             fs::permissions(g.bitmaps / "CPITHI.PCX", fs::perms::owner_read);
         }},
        {"a folder in its place",
         [](const GameFolder& g) {
             fs::remove(g.bitmaps / "CPITHI.PCX");
             fs::create_directory(g.bitmaps / "CPITHI.PCX");
         }},
        {"no bitmaps folder", [](const GameFolder& g) { fs::remove_all(g.bitmaps); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder game;
        c.spoil(game);
        EXPECT_TRUE(gamePictureTargetProblem(game.paths(), {}).has_value());
        EXPECT_THROW(installGamePicture(game.paths(), cockpit(9)), FileWriteError);
        EXPECT_FALSE(fs::exists(game.bitmaps / "CPITHI.BAK"));
    }
}

// --- All or nothing into GP2.EXE ------------------------------------------

TEST(AllOrNothing, AWriteThatFailsPartWayPutsBackWhatItWroteAndNamesTheRealCause) {
    ScratchFolder folder;
    const fs::path exe = Testing::writeGp2ExeStandin(folder / "GP2.EXE", Testing::gp2ExeFullSize(),
                                                     Testing::StandinFill::Pattern);
    // The backup first, as any earlier patch leaves it.
    writeFileAtomically(folder / "GP2.EXE.bak", readWholeFile(exe),
                        WriteRules{.owner = TargetOwner::GameOperation});
    const Bytes before = readWholeFile(exe);
    CockpitLayout moved = Testing::layoutFrom(100, 200);

    // Writes past this length fail ("File too large"): the first value of
    // the game's order is written, the LCD byte after it is not.
    const rlim_t limit = 1285500;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit low = old;
    low.rlim_cur = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    const auto problem = writeLayoutToGameExe(exe, CockpitResolution::SVGA, moved);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, GameExeProblem::Kind::WriteFailed);
    EXPECT_NE(problem->message.find("File too large"), std::string::npos) << problem->message;
    EXPECT_NE(problem->message.find("is unchanged"), std::string::npos) << problem->message;
    EXPECT_EQ(readWholeFile(exe), before);
}

}  // namespace
}  // namespace Pitwright
