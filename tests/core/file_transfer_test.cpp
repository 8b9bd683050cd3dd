// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file_transfer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <iterator>
#include <ostream>
#include <string>

#include "core/pcx_writer.h"
#include "support/pcx_fixtures.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder of its own in the system temp directory, named after the test,
// holding empty "from" and "to" folders. The read and write helpers work on raw bytes.
class FileTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("pitwright-transfer-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes leftovers from an earlier run that stopped before TearDown, so every test starts
        // from empty folders.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "from");
        fs::create_directories(folder_ / "to");
    }
    void TearDown() override {
        // Gives the owner full rights on "to" again before deleting, so remove_all can clear it
        // even if a test left it without them.
        fs::permissions(folder_ / "to", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    fs::path path(const std::string& name) const { return folder_ / name; }
    static void write(const fs::path& file, const std::string& text) {
        // The temporary stream writes the bytes unchanged in binary mode and closes at the end of
        // the statement, so the file is complete before the next line.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        // Reads the whole file as bytes. A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder_;
};

// The source "from/a.pcx" (written with "picture") and the target
// "to/b.pcx" (not there) of one case, which its setup changes.
struct TransferPaths {
    // The test's scratch folder, which setUp functions use to build further paths.
    fs::path folder;
    fs::path source;
    fs::path target;
};

// A free copy of the fixture's writer, needed because the case functions below are captureless
// lambdas with no fixture to call.
void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

struct ProblemCase {
    const char* name;
    // Runs after the source holds "picture". It may create files or reassign source and target,
    // for example pointing target at the source itself.
    void (*setUp)(TransferPaths& paths);
    TransferProblem expected;
};
void PrintTo(const ProblemCase& c, std::ostream* out) {
    *out << c.name;
}

class TransferProblemTest : public FileTransferTest,
                            public ::testing::WithParamInterface<ProblemCase> {};

// checkTransfer must report the expected problem and must not change an existing target's content.
TEST_P(TransferProblemTest, IsFoundBeforeAnythingIsWritten) {
    TransferPaths paths{folder_, path("from/a.pcx"), path("to/b.pcx")};
    write(paths.source, "picture");
    // setUp may reassign the target, so its old content is read only after setUp runs.
    GetParam().setUp(paths);
    const std::string before =
        fs::is_regular_file(paths.target) ? read(paths.target) : std::string();

    EXPECT_EQ(checkTransfer(paths.source, paths.target), GetParam().expected);
    // The content check runs only when the target is a regular file. is_regular_file follows
    // links, so the "link elsewhere" case compares the linked file.
    if (fs::is_regular_file(paths.target)) {
        EXPECT_EQ(read(paths.target), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferProblemTest,
    ::testing::Values(
        ProblemCase{"new target", [](TransferPaths&) {}, TransferProblem::None},
        ProblemCase{"existing target", [](TransferPaths& p) { write(p.target, "old"); },
                    TransferProblem::None},
        ProblemCase{"link elsewhere",
                    [](TransferPaths& p) {
                        write(p.folder / "from/other.pcx", "other");
                        // A link to a different file is not a problem: it counts as an ordinary
                        // existing target.
                        fs::create_symlink(p.folder / "from/other.pcx", p.target);
                    },
                    TransferProblem::None},
        ProblemCase{"missing source", [](TransferPaths& p) { fs::remove(p.source); },
                    TransferProblem::SourceMissing},
        ProblemCase{"FIFO source",
                    [](TransferPaths& p) {
                        fs::remove(p.source);
                        // A failed ASSERT here returns only from this lambda, not from the test,
                        // which then goes on to the check.
                        ASSERT_EQ(::mkfifo(p.source.c_str(), 0600), 0);
                    },
                    TransferProblem::SourceNotFile},
        ProblemCase{"folder source", [](TransferPaths& p) { p.source = p.folder / "from"; },
                    TransferProblem::SourceNotFile},
        ProblemCase{"missing folder",
                    [](TransferPaths& p) { p.target = p.folder / "nowhere/b.pcx"; },
                    TransferProblem::TargetFolderMissing},
        ProblemCase{"folder target", [](TransferPaths& p) { fs::create_directory(p.target); },
                    TransferProblem::TargetNotFile},
        ProblemCase{"FIFO target",
                    [](TransferPaths& p) { ASSERT_EQ(::mkfifo(p.target.c_str(), 0600), 0); },
                    TransferProblem::TargetNotFile},
        ProblemCase{"same path", [](TransferPaths& p) { p.target = p.source; },
                    TransferProblem::SameFile},
        ProblemCase{"hard link", [](TransferPaths& p) { fs::create_hard_link(p.source, p.target); },
                    TransferProblem::SameFile},
        ProblemCase{"link onto the source",
                    [](TransferPaths& p) { fs::create_symlink(p.source, p.target); },
                    TransferProblem::SameFile},
        ProblemCase{"write-protected target",
                    [](TransferPaths& p) {
                        write(p.target, "old");
                        // The owner and group may only read, so the check must report
                        // TargetWriteProtected.
                        fs::permissions(p.target, fs::perms::owner_read | fs::perms::group_read);
                    },
                    TransferProblem::TargetWriteProtected}),
    [](const auto& info) {
        // Turns the label into a gtest name by replacing each character that is not a letter or
        // digit with '_' ("new target" becomes new_target).
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(FileTransferTest, CopyReplacesTheTargetAndKeepsTheSource) {
    // A long content ending in a marker, so a copy that stops early or drops its tail fails the
    // comparison.
    write(path("from/a.pcx"), std::string(200000, 'x') + "end");
    // The old target is much shorter, so it must be replaced in full rather than overwritten in
    // part.
    write(path("to/b.pcx"), "old");
    transferFile(path("from/a.pcx"), path("to/b.pcx"), TransferMode::Copy);
    EXPECT_EQ(read(path("to/b.pcx")), std::string(200000, 'x') + "end");
    EXPECT_TRUE(fs::exists(path("from/a.pcx")));
}

TEST_F(FileTransferTest, MoveRemovesTheSourceOnlyAfterTheCopy) {
    write(path("from/a.pcx"), "picture");
    transferFile(path("from/a.pcx"), path("to/b.pcx"), TransferMode::Move);
    EXPECT_EQ(read(path("to/b.pcx")), "picture");
    EXPECT_FALSE(fs::exists(path("from/a.pcx")));

    // A target that cannot be written leaves the source where it was.
    write(path("from/c.pcx"), "second");
    // A folder in the target's place makes the move throw TransferError before the source is
    // removed.
    fs::create_directory(path("to/c.pcx"));
    EXPECT_THROW(transferFile(path("from/c.pcx"), path("to/c.pcx"), TransferMode::Move),
                 TransferError);
    EXPECT_EQ(read(path("from/c.pcx")), "second");
}

// A link in the target's place is replaced; the file it pointed at is not touched.
TEST_F(FileTransferTest, ALinkedTargetIsReplacedNotWrittenThrough) {
    write(path("from/a.pcx"), "new");
    write(path("from/kept.pcx"), "kept");
    // The target is a link to a file in "from". Writing through the link would change kept.pcx.
    fs::create_symlink(path("from/kept.pcx"), path("to/b.pcx"));
    transferFile(path("from/a.pcx"), path("to/b.pcx"), TransferMode::Copy);
    EXPECT_FALSE(fs::is_symlink(path("to/b.pcx")));
    EXPECT_EQ(read(path("to/b.pcx")), "new");
    EXPECT_EQ(read(path("from/kept.pcx")), "kept");
}

// A read that fails part way (here at once: the source is a folder, which
// opens but cannot be read) must not put a short copy in the target's place,
// and a move must then keep its source.
TEST_F(FileTransferTest, AReadErrorLeavesTargetAndSource) {
    // A folder with a picture's name serves as an unreadable source.
    fs::create_directory(path("from/unreadable.pcx"));
    write(path("to/b.pcx"), "old");
    for (TransferMode mode : {TransferMode::Copy, TransferMode::Move}) {
        EXPECT_THROW(transferFile(path("from/unreadable.pcx"), path("to/b.pcx"), mode),
                     TransferError);
        EXPECT_EQ(read(path("to/b.pcx")), "old");
        EXPECT_TRUE(fs::is_directory(path("from/unreadable.pcx")));
    }
    // Exactly one entry remains in "to", the old b.pcx, so neither failed attempt left a temporary
    // or partial file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("to")), fs::directory_iterator()), 1);
}

// Into the game: the picture of that name in the game's letter case is the one replaced.
TEST_F(FileTransferTest, IntoTheGameTheEntryInAnyCaseIsReplacedAndBackedUpOnce) {
    PcxPicture pcx = Testing::pcxPatternPicture(8, 1, 320, 200);
    writePcxFile(path("from/cpitlow.pcx"), pcx, TargetOwner::GameOperation);
    // The exact bytes of the game-ready file, compared with the replaced picture after the move.
    const std::string fresh = read(path("from/cpitlow.pcx"));
    write(path("to/CPITLOW.PCX"), "old");
    // Looking up the lower-case name finds the existing upper-case file, and that upper-case path
    // is the one replaced.
    const GamePicturePaths target = gamePicturePathsIn(path("to"), "cpitlow.pcx");
    EXPECT_EQ(target.picture, path("to/CPITLOW.PCX"));
    // An old picture existed, so the transfer reports that it made a backup.
    EXPECT_EQ(transferIntoGame(path("from/cpitlow.pcx"), target, TransferMode::Move, {}),
              GamePictureBackup::Made);
    EXPECT_EQ(read(path("to/CPITLOW.PCX")), fresh);
    // The backup has the picture's stem in the game's case with the extension BAK, and holds the
    // old content.
    EXPECT_EQ(read(path("to/CPITLOW.BAK")), "old");
    EXPECT_FALSE(fs::exists(path("from/cpitlow.pcx")));
    // Only the new picture and its one backup are in "to".
    EXPECT_EQ(std::distance(fs::directory_iterator(path("to")), fs::directory_iterator()), 2);

    // A file that is no picture stays where it was unless accepted.
    write(path("from/notes.pcx"), "text");
    // "text" is no PCX picture, so the move is refused with UnusablePictureError. The source stays
    // and no target is created.
    EXPECT_THROW(
        transferIntoGame(path("from/notes.pcx"), gamePicturePathsIn(path("to"), "notes.pcx"),
                         TransferMode::Move, {}),
        UnusablePictureError);
    EXPECT_TRUE(fs::exists(path("from/notes.pcx")));
    EXPECT_FALSE(fs::exists(path("to/notes.pcx")));
}

// Swapped for a FIFO while the replace question was open: a plain open
// would wait for a writer that never comes.
TEST_F(FileTransferTest, ASourceSwappedForAFifoAfterTheCheckIsRefusedAtOnce) {
    write(path("from/a.pcx"), "picture");
    write(path("to/a.pcx"), "old");
    // The check passes while the source is still a regular file. The swap for a FIFO happens only
    // afterwards.
    ASSERT_EQ(checkTransfer(path("from/a.pcx"), path("to/a.pcx")), TransferProblem::None);
    fs::remove(path("from/a.pcx"));
    ASSERT_EQ(::mkfifo(path("from/a.pcx").c_str(), 0600), 0);

    // Runs the move on another thread so a blocking open cannot hang the test. It gets five
    // seconds.
    auto move = std::async(std::launch::async, [this] {
        transferFile(path("from/a.pcx"), path("to/a.pcx"), TransferMode::Move);
    });
    if (move.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the copy waited on the FIFO";
        ::close(::open(path("from/a.pcx").c_str(), O_WRONLY | O_NONBLOCK));  // let it go
    }
    // get() rethrows what the move threw, and the expected result is TransferError.
    EXPECT_THROW(move.get(), TransferError);
    // The target keeps its old content, and the FIFO stays where it was because a failed move
    // removes nothing.
    EXPECT_EQ(read(path("to/a.pcx")), "old");
    EXPECT_EQ(fs::status(path("from/a.pcx")).type(), fs::file_type::fifo);
}

}  // namespace
}  // namespace Pitwright
