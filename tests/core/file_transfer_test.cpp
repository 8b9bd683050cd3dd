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

namespace Pitwright {
namespace {

namespace fs = std::filesystem;

class FileTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("pitwright-transfer-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "from");
        fs::create_directories(folder_ / "to");
    }
    void TearDown() override {
        fs::permissions(folder_ / "to", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    fs::path path(const std::string& name) const { return folder_ / name; }
    static void write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder_;
};

struct ProblemCase {
    const char* name;
    TransferProblem expected;
};
void PrintTo(const ProblemCase& c, std::ostream* out) {
    *out << c.name;
}

class TransferProblemTest : public FileTransferTest,
                            public ::testing::WithParamInterface<ProblemCase> {};

// Each case builds its source "from/a.pcx" and target "to/b.pcx" in its own way.
TEST_P(TransferProblemTest, IsFoundBeforeAnythingIsWritten) {
    const std::string name = GetParam().name;
    fs::path source = path("from/a.pcx");
    fs::path target = path("to/b.pcx");
    if (name != "missing source" && name != "FIFO source") write(source, "picture");
    if (name == "FIFO source") ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
    if (name == "folder source") source = path("from");
    if (name == "missing folder") target = path("nowhere/b.pcx");
    if (name == "folder target") fs::create_directory(target);
    if (name == "FIFO target") ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    if (name == "same path") target = source;
    if (name == "hard link") fs::create_hard_link(source, target);
    if (name == "link onto the source") fs::create_symlink(source, target);
    if (name == "link elsewhere") {
        write(path("from/other.pcx"), "other");
        fs::create_symlink(path("from/other.pcx"), target);
    }
    if (name == "write-protected target") {
        write(target, "old");
        fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
    }
    if (name == "existing target") write(target, "old");
    const std::string before = fs::is_regular_file(target) ? read(target) : std::string();

    EXPECT_EQ(checkTransfer(source, target), GetParam().expected);
    if (fs::is_regular_file(target)) EXPECT_EQ(read(target), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferProblemTest,
    ::testing::Values(ProblemCase{"new target", TransferProblem::None},
                      ProblemCase{"existing target", TransferProblem::None},
                      ProblemCase{"link elsewhere", TransferProblem::None},
                      ProblemCase{"missing source", TransferProblem::SourceMissing},
                      ProblemCase{"FIFO source", TransferProblem::SourceNotFile},
                      ProblemCase{"folder source", TransferProblem::SourceNotFile},
                      ProblemCase{"missing folder", TransferProblem::TargetFolderMissing},
                      ProblemCase{"folder target", TransferProblem::TargetNotFile},
                      ProblemCase{"FIFO target", TransferProblem::TargetNotFile},
                      ProblemCase{"same path", TransferProblem::SameFile},
                      ProblemCase{"hard link", TransferProblem::SameFile},
                      ProblemCase{"link onto the source", TransferProblem::SameFile},
                      ProblemCase{"write-protected target", TransferProblem::TargetWriteProtected}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(FileTransferTest, CopyReplacesTheTargetAndKeepsTheSource) {
    write(path("from/a.pcx"), std::string(200000, 'x') + "end");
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
    fs::create_directory(path("to/c.pcx"));
    EXPECT_THROW(transferFile(path("from/c.pcx"), path("to/c.pcx"), TransferMode::Move),
                 TransferError);
    EXPECT_EQ(read(path("from/c.pcx")), "second");
}

// A link in the target's place is replaced; the file it pointed at is not touched.
TEST_F(FileTransferTest, ALinkedTargetIsReplacedNotWrittenThrough) {
    write(path("from/a.pcx"), "new");
    write(path("from/kept.pcx"), "kept");
    fs::create_symlink(path("from/kept.pcx"), path("to/b.pcx"));
    transferFile(path("from/a.pcx"), path("to/b.pcx"), TransferMode::Copy);
    EXPECT_FALSE(fs::is_symlink(path("to/b.pcx")));
    EXPECT_EQ(read(path("to/b.pcx")), "new");
    EXPECT_EQ(read(path("from/kept.pcx")), "kept");
}

// Swapped for a FIFO while the replace question was open: a plain open
// would wait for a writer that never comes.
TEST_F(FileTransferTest, ASourceSwappedForAFifoAfterTheCheckIsRefusedAtOnce) {
    write(path("from/a.pcx"), "picture");
    write(path("to/a.pcx"), "old");
    ASSERT_EQ(checkTransfer(path("from/a.pcx"), path("to/a.pcx")), TransferProblem::None);
    fs::remove(path("from/a.pcx"));
    ASSERT_EQ(::mkfifo(path("from/a.pcx").c_str(), 0600), 0);

    auto move = std::async(std::launch::async, [this] {
        transferFile(path("from/a.pcx"), path("to/a.pcx"), TransferMode::Move);
    });
    if (move.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the copy waited on the FIFO";
        ::close(::open(path("from/a.pcx").c_str(), O_WRONLY | O_NONBLOCK));  // let it go
    }
    EXPECT_THROW(move.get(), TransferError);
    EXPECT_EQ(read(path("to/a.pcx")), "old");
    EXPECT_EQ(fs::status(path("from/a.pcx")).type(), fs::file_type::fifo);
}

}  // namespace
}  // namespace Pitwright
