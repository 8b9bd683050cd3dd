// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class AtomicFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder named after it, so tests never see each other's files.
        folder_ = fs::temp_directory_path() /
                  ("pitwright-atomic-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing first keeps files left from an earlier run of the same test out of
        // filesInFolder's counts.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        target_ = folder_ / "out.bin";
    }
    void TearDown() override { fs::remove_all(folder_); }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Views the string's bytes without copying. Callers pass temporaries, which live until the end
    // of the full expression that holds the call.
    static std::span<const std::uint8_t> bytes(const std::string& text) {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }
    // Counts every entry in the folder. A count above the expected number means a temporary file
    // stayed behind.
    std::size_t filesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
    fs::path target_;
};

// Two writes are joined in order. Until commit the target still reads as before, and the
// replacement keeps the old file's 0640 permissions.
TEST_F(AtomicFileWriterTest, PiecesReplaceTheOldFileOnCommitKeepingItsPermissions) {
    std::ofstream(target_) << "old content";
    fs::permissions(target_,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        AtomicFileWriter writer(target_);
        writer.write(bytes("first "));
        writer.write(bytes(std::string(100000, 'x')));
        EXPECT_EQ(read(target_), "old content");
        writer.commit();
    }
    EXPECT_EQ(read(target_), "first " + std::string(100000, 'x'));
    EXPECT_EQ(fs::status(target_).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the target remains, so no temporary outlives the commit.
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(AtomicFileWriterTest, WithoutCommitNothingChangesAndNoTemporaryStays) {
    std::ofstream(target_) << "old content";
    {
        AtomicFileWriter writer(target_);
        // The writer is destroyed without commit, so the half-written data must vanish.
        writer.write(bytes("half a file"));
    }
    EXPECT_EQ(read(target_), "old content");
    EXPECT_EQ(filesInFolder(), 1u);

    // With no old file at all, a writer dropped without writing or committing must create nothing.
    fs::remove(target_);
    { AtomicFileWriter writer(target_); }
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(AtomicFileWriterTest, FolderOrMissingFolderAsTargetIsAnError) {
    EXPECT_THROW(AtomicFileWriter{folder_}, FileWriteError);
    EXPECT_THROW(AtomicFileWriter{folder_ / "missing" / "out.bin"}, FileWriteError);
    EXPECT_THROW(writeFileAtomically(folder_, bytes("x")), FileWriteError);
    // folder_ started empty and stays empty, so none of the failed attempts left a temporary
    // there.
    EXPECT_EQ(filesInFolder(), 0u);
}

// A named pipe is written through, as a shell's `>(...)` is; one that nothing
// reads is refused at once instead of holding the program for good.
TEST_F(AtomicFileWriterTest, APipeIsWrittenThroughOnlyWhileSomethingReadsIt) {
    ASSERT_EQ(::mkfifo(target_.c_str(), 0600), 0);
    // Opening with no reader must throw at once, with the cause in its message. Reaching
    // ADD_FAILURE means the open went through.
    try {
        AtomicFileWriter writer(target_);
        ADD_FAILURE() << "a pipe nothing reads was opened";
    } catch (const FileWriteError& error) {
        EXPECT_NE(std::string(error.what()).find("a pipe that nothing reads"), std::string::npos)
            << error.what();
    }
    // O_NONBLOCK lets the read end open without a writer. Once it is open, the writer's own open
    // finds a reader.
    const int reader = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    writeFileAtomically(target_, bytes("through"));
    // The buffer is zero-filled, so std::string(got) stops right after the seven bytes read.
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 7);
    EXPECT_EQ(std::string(got), "through");
    ::close(reader);
    // The one entry is the pipe itself; no temporary was made beside it.
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(AtomicFileWriterTest, AFullDiskLeavesTheOldFileAndNoTemporary) {
    std::ofstream(target_) << "old content";
    const std::string big(100000, 'x');
    {
        Testing::FileSizeLimit full(4096);
        // Inside this scope, a 100000-byte whole write throws, 4000 bytes fit, a further 100000
        // bytes throw, and commit after that failed write throws too.
        EXPECT_THROW(writeFileAtomically(target_, bytes(big)), FileWriteError);
        AtomicFileWriter writer(target_);
        writer.write(bytes(big.substr(0, 4000)));
        EXPECT_THROW(writer.write(bytes(big)), FileWriteError);
        EXPECT_THROW(writer.commit(), FileWriteError);
    }
    // Once the scope ends, the old file is intact and nothing extra remains.
    EXPECT_EQ(read(target_), "old content");
    EXPECT_EQ(filesInFolder(), 1u);
}

// What the target held each time the new file's data was put on the disk.
std::vector<std::string> contentAtSync;
// The sync hook lambda captures nothing, so it reaches the target and the log through these
// globals.
fs::path watchedTarget;

TEST_F(AtomicFileWriterTest, TheNewDataReachesTheDiskBeforeItsNameReplacesTheOld) {
    std::ofstream(target_) << "old content";
    contentAtSync.clear();
    watchedTarget = target_;
    // Logs what the target holds at each sync, then does the real fsync.
    setFileSyncFunction([](int fd) {
        contentAtSync.push_back(read(watchedTarget));
        return ::fsync(fd);
    });
    writeFileAtomically(target_, bytes("new content"));
    // Restores the default sync so later tests use fsync itself.
    setFileSyncFunction(nullptr);
    // Exactly one sync happened, and the target still held the old content at that moment. So the
    // new data was on disk before its name replaced the old one.
    EXPECT_EQ(contentAtSync, std::vector<std::string>{"old content"});
    EXPECT_EQ(read(target_), "new content");
}

TEST_F(AtomicFileWriterTest, AFailedSyncLeavesTheOldFile) {
    std::ofstream(target_) << "old content";
    // Every sync fails with EIO. The write must throw and must not rename the unsynced file over
    // the target.
    setFileSyncFunction([](int) {
        errno = EIO;
        return -1;
    });
    EXPECT_THROW(writeFileAtomically(target_, bytes("new content")), FileWriteError);
    setFileSyncFunction(nullptr);
    EXPECT_EQ(read(target_), "old content");
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST(AtomicFile, ReplacesWholeOrLeavesTheOldFile) {
    Testing::ScratchFolder folder;
    const auto target = folder / "out.pcx";
    writeFileAtomically(target, Bytes{1, 2, 3});
    EXPECT_EQ(Testing::readWholeFile(target), (Bytes{1, 2, 3}));
    // Owner read and write only; the second write must carry these permissions over.
    std::filesystem::permissions(
        target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    writeFileAtomically(target, Bytes{9});
    EXPECT_EQ(Testing::readWholeFile(target), Bytes{9});
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A missing parent folder and a folder as target both throw, and neither leaves a temporary in
    // the scratch folder.
    EXPECT_THROW(writeFileAtomically(folder / "no" / "such.pcx", Bytes{1}), FileWriteError);
    EXPECT_THROW(writeFileAtomically(folder.path(), Bytes{1}), FileWriteError);
    const auto entries = std::distance(std::filesystem::directory_iterator(folder.path()), {});
    EXPECT_EQ(entries, 1);  // no temporary file left behind
}

}  // namespace
}  // namespace Pitwright
