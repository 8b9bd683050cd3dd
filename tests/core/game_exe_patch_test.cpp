// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/game_exe_patch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>

#include "core/layout_patch.h"
#include "demo/demo_game.h"
#include "support/file_size_limit.h"
#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

using Testing::layoutFrom;
using Testing::ScratchFolder;
using Testing::StandinFill;
using Testing::StandinIdentity;
using Bytes = std::vector<std::uint8_t>;
using Kind = GameExeProblem::Kind;
namespace fs = std::filesystem;
using enum CockpitResolution;

// The first test asserts that these two layouts write different bytes, so after a race the file
// can be matched against exactly one of them.
const CockpitLayout LayoutA = layoutFrom(100, 200);
const CockpitLayout LayoutB = layoutFrom(2000, 400);

// Writes a full-size standin filled with a pattern. Identity Game gives it the values the writer
// checks for, and Foreign leaves them out so the file reads as another program's.
fs::path patternedExe(const ScratchFolder& folder, const std::string& name = "GP2.EXE",
                      StandinIdentity identity = StandinIdentity::Game) {
    return Testing::writeGp2ExeStandin(folder / name, Testing::gp2ExeFullSize(),
                                       StandinFill::Pattern, identity);
}

// Counts the entries directly in a folder, without recursing; the tests use it to show that a
// write left no temporary file and made at most one backup.
std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// What the file holds after writing the layout alone into a copy of it.
Bytes afterWriting(const fs::path& exe, const CockpitLayout& layout) {
    // The copy sits in a subfolder so that its own backup lands there too and is removed with it,
    // leaving the real folder's GP2.EXE.bak untouched for the backup checks.
    const fs::path copy = exe.parent_path() / "copies" / "GP2.EXE";
    fs::create_directories(copy.parent_path());
    fs::copy_file(exe, copy, fs::copy_options::overwrite_existing);
    // writeLayoutToGameExe returns an empty optional on success, so any problem here aborts the
    // test's setup.
    if (writeLayoutToGameExe(copy, SVGA, layout)) throw std::runtime_error("cannot write a copy");
    Bytes bytes = Testing::readWholeFile(copy);
    fs::remove_all(copy.parent_path());
    return bytes;
}

// A writer in a process of its own: 0 written, 1 refused as busy, 2 anything else.
pid_t startWriter(const fs::path& exe, const CockpitLayout& layout, const int (&start)[2]) {
    // Parent and child both return from fork; the parent leaves at once with the child's pid, and
    // only the child goes on to write.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child drops its own copy of the write end. read then sees end-of-file only once every
    // write end is closed, in the other child and in the parent too, so neither writer can start
    // before both exist.
    close(start[1]);
    char go;
    [[maybe_unused]] const auto got = read(start[0], &go, 1);  // returns at the parent's close
    const auto problem = writeLayoutToGameExe(exe, SVGA, layout);
    // _exit skips atexit handlers and stdio flushing, so the child never runs exit work it
    // inherited from the test framework in the parent.
    _exit(!problem                                                                ? 0
          : problem->kind == Kind::Busy && problem->message == GameExeBusyMessage ? 1
                                                                                  : 2);
}

// Waits for one child and returns its exit code. A child ended by a signal reports 100, which
// fails the at-most-1 checks as an unknown outcome.
int exitCodeOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Forty races between two writers: in every round at least one must succeed, a loser may only be
// refused as busy, and the file must equal one writer's whole result, never a mix of both.
TEST(GameExePatch, TwoWritersAtOnceLeaveOneWholeLayout) {
    ScratchFolder folder;
    const fs::path exe = patternedExe(folder);
    const Bytes original = Testing::readWholeFile(exe);
    // The expected end states come from writing each layout alone into a copy.
    const Bytes withA = afterWriting(exe, LayoutA);
    const Bytes withB = afterWriting(exe, LayoutB);
    ASSERT_NE(withA, withB);

    for (int round = 0; round < 40; ++round) {
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        const pid_t a = startWriter(exe, LayoutA, start);
        const pid_t b = startWriter(exe, LayoutB, start);
        close(start[0]);
        close(start[1]);  // both start now
        const int codeA = exitCodeOf(a);
        const int codeB = exitCodeOf(b);
        ASSERT_LE(codeA, 1) << "round " << round;
        ASSERT_LE(codeB, 1) << "round " << round;
        // Both may succeed one after the other; what may not happen is that both are refused.
        ASSERT_TRUE(codeA == 0 || codeB == 0) << "round " << round;
        const Bytes now = Testing::readWholeFile(exe);
        ASSERT_TRUE(now == withA || now == withB) << "a mixed layout in round " << round;
    }
    // The first round made the backup; no later one replaced it.
    EXPECT_EQ(Testing::readWholeFile(folder / "GP2.EXE.bak"), original);
    // Only GP2.EXE and its backup remain, so no writer left a temporary file behind.
    EXPECT_EQ(entriesIn(folder.path()), 2u);
}

// With another descriptor holding an exclusive flock, the writer waits the 100 ms lockWait and
// then returns Busy, without touching the file or making a backup.
TEST(GameExePatch, ASecondWriterWaitsThenGivesUpWithoutWriting) {
    ScratchFolder folder;
    const fs::path exe = patternedExe(folder);
    const Bytes before = Testing::readWholeFile(exe);
    // flock grants an exclusive lock even on a read-only descriptor; the lock stands for another
    // program in the middle of a write.
    const int holder = open(exe.c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    const auto problem =
        writeGameExeChange(exe, gameExeLayoutChange(SVGA, LayoutA),
                           GameExeWriteOptions{.lockWait = std::chrono::milliseconds(100)});
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, Kind::Busy);
    EXPECT_EQ(problem->message, "GP2.EXE is being changed by another program");
    close(holder);
    EXPECT_EQ(Testing::readWholeFile(exe), before);
    EXPECT_FALSE(fs::exists(folder / "GP2.EXE.bak"));
}

TEST(GameExePatch, BackupIsMadeOnceInTheFilesOwnCaseAndNeverReplaced) {
    ScratchFolder folder;
    // The lowercase name checks that the backup name keeps the file's case: gp2.exe gets
    // gp2.exe.bak.
    const fs::path exe = patternedExe(folder, "gp2.exe");
    const Bytes original = Testing::readWholeFile(exe);

    ASSERT_EQ(writeLayoutToGameExe(exe, SVGA, LayoutA), std::nullopt);
    EXPECT_EQ(Testing::readWholeFile(folder / "gp2.exe.bak"), original);
    // After a second write the backup still holds the bytes from before the first write, not the
    // bytes between the two writes.
    ASSERT_EQ(writeLayoutToGameExe(exe, SVGA, LayoutB), std::nullopt);
    EXPECT_EQ(Testing::readWholeFile(folder / "gp2.exe.bak"), original);
    EXPECT_EQ(entriesIn(folder.path()), 2u);

    // A backup that is there in other letters is the backup.
    ScratchFolder other;
    const fs::path upper = patternedExe(other, "GP2.EXE");
    // These three bytes cannot pass for a copy of the game, so finding them unchanged shows that
    // the writer neither rewrote nor replaced an existing backup, whatever it holds.
    Testing::writeWholeFile(other / "GP2.EXE.BAK", {1, 2, 3});
    ASSERT_EQ(writeLayoutToGameExe(upper, SVGA, LayoutA), std::nullopt);
    EXPECT_EQ(Testing::readWholeFile(other / "GP2.EXE.BAK"), (Bytes{1, 2, 3}));
    // Two entries mean that no second backup in other letters was made beside it.
    EXPECT_EQ(entriesIn(other.path()), 2u);
}

// Every way the backup can fail must stop the write before it starts. The problem names the backup
// path and says nothing was written, and the folder and the game file stay as they were.
TEST(GameExePatch, NoBackupMeansNoWrite) {
    struct Case {
        const char* what;
        // spoil puts something in the backup's place before the write; fullDisk instead sets a
        // file size limit of 4096 bytes around the write.
        std::function<void(const ScratchFolder&)> spoil;
        bool fullDisk;
    };
    const Case cases[] = {
        {"a folder where the backup goes",
         [](const ScratchFolder& folder) { fs::create_directory(folder / "GP2.EXE.bak"); }, false},
        {"a dangling link where the backup goes",
         [](const ScratchFolder& folder) {
             fs::create_symlink(folder / "nowhere", folder / "GP2.EXE.bak");
         },
         false},
        {"a link to an unrelated file where the backup goes",
         [](const ScratchFolder& folder) {
             Testing::writeWholeFile(folder / "notes.txt", {'n'});
             // A link at the backup path must not lead the writer to write through it into
             // notes.txt, which is checked for its old content below.
             fs::create_symlink(folder / "notes.txt", folder / "GP2.EXE.bak");
         },
         false},
        {"a full disk", [](const ScratchFolder&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const fs::path exe = patternedExe(folder);
        c.spoil(folder);
        const Bytes before = Testing::readWholeFile(exe);
        const std::size_t entries = entriesIn(folder.path());
        std::optional<GameExeProblem> problem;
        {
            // The braces end the limit's lifetime right after the write, so the file is read back
            // below without it.
            std::optional<Testing::FileSizeLimit> limit;
            if (c.fullDisk) limit.emplace(4096);
            problem = writeLayoutToGameExe(exe, SVGA, LayoutA);
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, Kind::BackupFailed);
        EXPECT_NE(problem->message.find((folder / "GP2.EXE.bak").string()), std::string::npos)
            << problem->message;
        EXPECT_NE(problem->message.find("Nothing was written."), std::string::npos);
        EXPECT_EQ(Testing::readWholeFile(exe), before);
        EXPECT_EQ(entriesIn(folder.path()), entries);  // no temporary file left
        if (fs::exists(folder / "notes.txt")) {
            EXPECT_EQ(Testing::readWholeFile(folder / "notes.txt"), Bytes{'n'});
        }
    }
}

// A symlink whose relative target is its own name cannot be resolved. The problem must give the
// system's ELOOP text rather than calling the file missing.
TEST(GameExePatch, ALinkToItselfIsNamedAsALoop) {
    ScratchFolder folder;
    fs::create_symlink("GP2.EXE", folder / "GP2.EXE");
    const auto problem = writeLayoutToGameExe(folder / "GP2.EXE", SVGA, LayoutA);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message.find("No game executable"), std::string::npos) << problem->message;
    EXPECT_NE(problem->message.find(std::strerror(ELOOP)), std::string::npos) << problem->message;
}

// checkLayoutForGameExe reports, without writing, what a write would refuse. A file lacking the
// identity values is refused until the caller passes confirmedForeign; it is then backed up and
// written like the game's own file.
TEST(GameExePatch, AFileWithoutTheGamesValuesIsWrittenOnlyWhenConfirmed) {
    ScratchFolder folder;
    const fs::path exe = patternedExe(folder, "GP2.EXE", StandinIdentity::Foreign);
    const Bytes before = Testing::readWholeFile(exe);

    const auto checked = checkLayoutForGameExe(exe, SVGA, LayoutA);
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->kind, Kind::NotTheGame);
    EXPECT_EQ(checked->message, exe.string() +
                                    " does not look like the game's GP2.EXE (another program's "
                                    "file, or a damaged one)");
    EXPECT_EQ(writeLayoutToGameExe(exe, SVGA, LayoutA)->kind, Kind::NotTheGame);
    EXPECT_EQ(Testing::readWholeFile(exe), before);
    EXPECT_FALSE(fs::exists(folder / "GP2.EXE.bak"));

    ASSERT_EQ(writeLayoutToGameExe(exe, SVGA, LayoutA, /*confirmedForeign=*/true), std::nullopt);
    // Reading index 1 back through GameExeReader shows that the layout actually reached the file.
    EXPECT_EQ(GameExeReader(exe).value(SVGA, 1), LayoutA[1]);
    EXPECT_EQ(Testing::readWholeFile(folder / "GP2.EXE.bak"), before);
}

TEST(GameExePatch, EachOfTheFourIdentityValuesCounts) {
    // One byte of each value changed in turn: the high byte of its low word.
    for (const std::size_t spoiled : {1280141u, 1280157u, 1282425u, 1282429u}) {
        // For each offset the identity check must fail, the write must refuse, and the file must
        // keep the spoiled bytes.
        SCOPED_TRACE(spoiled);
        ScratchFolder folder;
        const fs::path exe = patternedExe(folder);
        ASSERT_EQ(checkLayoutForGameExe(exe, SVGA, LayoutA), std::nullopt);
        Bytes bytes = Testing::readWholeFile(exe);
        // Flipping the lowest bit turns, for example, the 8 of 0x800 at 1280141 into 9, so exactly
        // one byte changes.
        bytes[spoiled] ^= 0x01;
        Testing::writeWholeFile(exe, bytes);
        ASSERT_TRUE(checkLayoutForGameExe(exe, SVGA, LayoutA));
        EXPECT_EQ(checkLayoutForGameExe(exe, SVGA, LayoutA)->kind, Kind::NotTheGame);
        EXPECT_EQ(writeLayoutToGameExe(exe, SVGA, LayoutA)->kind, Kind::NotTheGame);
        EXPECT_EQ(Testing::readWholeFile(exe), bytes);
    }
}

// The demo game's executable carries the four identity values, passes the check in both
// resolutions, and reads back the demo layout value for value.
TEST(GameExePatch, TheDemoGameLooksLikeTheGame) {
    ScratchFolder folder;
    makeDemoGame(folder.path());
    const fs::path exe = folder / "GP2.EXE";
    const Bytes image = Testing::readWholeFile(exe);
    // 0x800, 0x1000, 0x400, 0x1500, little-endian.
    EXPECT_EQ((Bytes(image.begin() + 1280140, image.begin() + 1280144)), (Bytes{0, 8, 0, 0}));
    EXPECT_EQ((Bytes(image.begin() + 1280156, image.begin() + 1280160)), (Bytes{0, 16, 0, 0}));
    EXPECT_EQ((Bytes(image.begin() + 1282424, image.begin() + 1282428)), (Bytes{0, 4, 0, 0}));
    EXPECT_EQ((Bytes(image.begin() + 1282428, image.begin() + 1282432)), (Bytes{0, 21, 0, 0}));
    for (const auto resolution : {CockpitResolution::SVGA, CockpitResolution::VGA}) {
        EXPECT_EQ(checkLayoutForGameExe(exe, resolution, demoLayout(resolution)), std::nullopt);
        for (int index = 0; index < LayoutValueCount; ++index)
            EXPECT_EQ(GameExeReader(exe).value(resolution, index), demoLayout(resolution)[index]);
    }
}

// Installs a hook on the writer's read-back for as long as this object lives; the destructor
// installs an empty function so later tests write without it.
class ReadBackHook {
public:
    explicit ReadBackHook(std::function<void(const fs::path&)> hook) {
        setGameExeReadBackHookForTesting(std::move(hook));
    }
    ~ReadBackHook() { setGameExeReadBackHookForTesting({}); }
};

TEST(GameExePatch, AByteThatDoesNotReadBackIsAFailureNamingTheValue) {
    ScratchFolder folder;
    const fs::path exe = patternedExe(folder);
    // The damage gauge's part 4 Y (SVGA 1285528) ends up other than written.
    ReadBackHook spoil([](const fs::path& path) {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(1285528);
        file.put(static_cast<char>(0xEE));
    });
    const auto problem = writeLayoutToGameExe(exe, SVGA, LayoutA);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, Kind::ReadBackMismatch);
    // Index 58 is the damage gauge Y value. The spoiled byte belongs to one of its parts, yet the
    // problem names the value the part belongs to, and it reports 0xEE as 238.
    EXPECT_EQ(problem->index, 58);
    EXPECT_EQ(problem->value, "Damage Gauge Y");
    EXPECT_NE(problem->message.find("offset 1285528 holds 238"), std::string::npos)
        << problem->message;
}

// One way the GP2.EXE path can be unfit to write, with the problem kind that both checking and
// writing must report for it.
struct TargetCase {
    const char* what;
    std::function<fs::path(const ScratchFolder&)> make;  // returns the GP2.EXE path
    Kind kind;
};

// Google Test calls PrintTo to show a parameter, so failures name the case by its description
// instead of by raw bytes.
void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.what;
}

class GameExePatchTarget : public testing::TestWithParam<TargetCase> {};

// For each target, check and write agree on the kind, the message contains the path, and nothing
// is added to the folder. The bytes are compared only when there is a regular file to read.
TEST_P(GameExePatchTarget, IsRefusedUnchangedAndNamed) {
    const TargetCase& c = GetParam();
    ScratchFolder folder;
    const fs::path exe = c.make(folder);
    const bool regular = fs::is_regular_file(exe);
    // A missing file, a folder or a FIFO has no bytes to compare.
    const Bytes before = regular ? Testing::readWholeFile(exe) : Bytes{};
    const std::size_t entries = entriesIn(folder.path());

    const auto checked = checkLayoutForGameExe(exe, SVGA, LayoutA);
    const auto written = writeLayoutToGameExe(exe, SVGA, LayoutA);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(written);
    EXPECT_EQ(checked->kind, c.kind);
    EXPECT_EQ(written->kind, c.kind);
    EXPECT_NE(written->message.find(exe.string()), std::string::npos) << written->message;
    if (regular) {
        EXPECT_EQ(Testing::readWholeFile(exe), before);
    }
    // Equal counts show that no backup or temporary file was made for a refused target.
    EXPECT_EQ(entriesIn(folder.path()), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameExePatchTarget,
    testing::Values(TargetCase{"no file", [](const ScratchFolder& f) { return f / "GP2.EXE"; },
                               Kind::FileMissing},
                    TargetCase{"a folder",
                               [](const ScratchFolder& f) {
                                   // A folder, like a FIFO, is reported as FileMissing, the same
                                   // as no file at all.
                                   fs::create_directory(f / "GP2.EXE");
                                   return f / "GP2.EXE";
                               },
                               Kind::FileMissing},
                    TargetCase{"a FIFO",
                               [](const ScratchFolder& f) {
                                   mkfifo((f / "GP2.EXE").c_str(), 0644);
                                   return f / "GP2.EXE";
                               },
                               Kind::FileMissing},
                    TargetCase{"a write-protected file",
                               [](const ScratchFolder& f) {
                                   const fs::path exe = patternedExe(f);
                                   // Leaves only read bits, with no write bit for anyone.
                                   fs::permissions(exe,
                                                   fs::perms::owner_read | fs::perms::group_read);
                                   return exe;
                               },
                               Kind::FileWriteProtected},
                    TargetCase{"a link to a write-protected file",
                               [](const ScratchFolder& f) {
                                   const fs::path exe = patternedExe(f, "real.exe");
                                   fs::permissions(exe, fs::perms::owner_read);
                                   // Through a link the target's protection still applies, and the
                                   // message must name the link's path, the one the caller passed.
                                   fs::create_symlink(exe, f / "GP2.EXE");
                                   return f / "GP2.EXE";
                               },
                               Kind::FileWriteProtected},
                    TargetCase{"a file one byte short",
                               [](const ScratchFolder& f) {
                                   // One byte under sizeNeededForLayout is the largest size that
                                   // is still refused as too short.
                                   return Testing::writeGp2ExeStandin(
                                       f / "GP2.EXE",
                                       GameExeLayoutTable::sizeNeededForLayout(SVGA) - 1,
                                       StandinFill::Pattern);
                               },
                               Kind::FileTooShort},
                    TargetCase{"another program's file",
                               [](const ScratchFolder& f) {
                                   return patternedExe(f, "GP2.EXE", StandinIdentity::Foreign);
                               },
                               Kind::NotTheGame}));

// The change lists 59 values, one per layout index. values[0] writes at the offset the table gives
// index 1, and values[1] at the offset for index 0.
TEST(GameExePatch, LayoutIsWrittenInTheGamesOrderWithItsDamageParts) {
    const GameExeChange change = gameExeLayoutChange(SVGA, LayoutA);
    ASSERT_EQ(change.values.size(), 59u);
    EXPECT_EQ(change.values[0].name, "Gear Gauge X");
    // A little-endian word: 103 is the low byte and 0 the high byte.
    EXPECT_EQ(change.values[0].bytes, (std::vector<GameExeByte>{{1285300, 103}, {1285301, 0}}));
    EXPECT_EQ(change.values[1].bytes, (std::vector<GameExeByte>{{1285753, 95}}));  // LCD 200
    EXPECT_EQ(change.values[2].index, 2);
    // Red damage X 271: the gauge's word, then the ten parts at +3, +5, +0, +16, ...
    const std::vector<GameExeByte>& damageX = change.values[57].bytes;
    // Two bytes for the gauge and two for each of the ten parts.
    ASSERT_EQ(damageX.size(), 22u);
    EXPECT_EQ(damageX[0], (GameExeByte{1285468, 15}));
    EXPECT_EQ(damageX[1], (GameExeByte{1285469, 1}));
    EXPECT_EQ(damageX[2], (GameExeByte{1285500, 18}));
    EXPECT_EQ(damageX[8], (GameExeByte{1285524, 31}));
    EXPECT_EQ(damageX[20], (GameExeByte{1285572, 23}));
}

}  // namespace
}  // namespace Pitwright

namespace Pitwright {
namespace {

// A sparse 64 MiB file must be refused as too large before any copy or backup is made, even with
// confirmedForeign, which waives only the identity check.
TEST(GameExePatch, AFileFarLargerThanTheGamesIsRefusedBeforeItIsCopied) {
    ScratchFolder folder;
    const fs::path exe = patternedExe(folder);
    // The game's bytes and then a long hole: no disk space, but a size no
    // GP2.EXE has.
    fs::resize_file(exe, 64u * 1024u * 1024u);
    const auto checked = checkLayoutForGameExe(exe, SVGA, LayoutA);
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->kind, Kind::FileTooLarge);
    const auto written = writeLayoutToGameExe(exe, SVGA, LayoutA, /*confirmedForeign=*/true);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->kind, Kind::FileTooLarge);
    EXPECT_NE(written->message.find(exe.string()), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "GP2.EXE.bak"));
    // Only the executable remains: no backup and no temporary copy.
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

}  // namespace
}  // namespace Pitwright
