// SPDX-License-Identifier: GPL-3.0-or-later
// The program's whole-file writers, through their core functions, against
// every kind of target: the same rules as the command-line verbs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/atomic_file.h"
#include "core/ini_file.h"
#include "core/zlt_file.h"
#include "support/gp2_exe_standin.h"
#include "support/write_targets.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;
using Testing::TargetKind;
using Bytes = std::vector<std::uint8_t>;

struct CoreWriter {
    const char* name;
    // Writes to the target with `input` as its input; raises on refusal.
    std::function<void(const fs::path& target, const fs::path& input)> write;
    bool hasInput;
    bool readsTargetFirst;  // reads a regular file first: no FIFO, no device
    bool followsLinks;      // the settings file; every other writer replaces a link
};

const Bytes Content{'n', 'e', 'w'};

const CoreWriter Writers[] = {
    {"writeFileAtomically",
     [](const fs::path& target, const fs::path& input) {
         // The span wraps the one input path, so the writer is told which file it must not
         // overwrite; it points at the lambda's parameter and is used only during this call.
         writeFileAtomically(target, Content, std::span(&input, 1));
     },
     true, false, false},
    {"writeZltFile",
     [](const fs::path& target, const fs::path& input) {
         // The ZLT writer gets an SVGA layout of zeros, empty author info and Content as its
         // picture, so only the target decides whether it writes or refuses.
         writeZltFile(target, ZltFileContents{CockpitResolution::SVGA, {}, {}, Content},
                      std::span(&input, 1));
     },
     true, false, false},
    {"IniFile::writeString",
     [](const fs::path& target, const fs::path&) {
         // The settings writer ignores the input path and writes one key.
         IniFile(target).writeString("Paths", "GP2", "C:\\GP2\\GP2.EXE");
     },
     false, true, true},
};

struct CoreCase {
    const CoreWriter* writer;
    TargetKind kind;
};

// Gives each case a readable name in gtest's output, such as "writeZltFile to a" followed by the
// target kind's name.
void PrintTo(const CoreCase& c, std::ostream* out) {
    *out << c.writer->name << " to a " << Testing::targetKindName(c.kind);
}

class CoreWriterTargets : public testing::TestWithParam<CoreCase> {};

TEST_P(CoreWriterTargets, WriteWhereExpectedOrRefuseAndKeepTheTarget) {
    const auto& [writer, kind] = GetParam();
    Testing::ScratchFolder folder;
    const fs::path input = folder / "input";
    Testing::writeWholeFile(input, {'i', 'n'});
    const Bytes old{'[', 'x', ']', '\n'};
    // The state of folder/"real" is recorded as well, so every branch below can check whether a
    // write went through to it or left it alone.
    const fs::path target = Testing::makeTarget(folder.path(), kind, old, input);
    const Testing::TargetState before = Testing::targetState(target);
    const Testing::TargetState realBefore = Testing::targetState(folder / "real");
    std::optional<Testing::FifoDrain> fifo;
    // A FIFO needs a reader before a writer can open it for writing, so the drain is set up before
    // the write and reads whatever comes through.
    if (kind == TargetKind::Fifo) fifo.emplace(target);

    std::string error;
    // Any exception counts as a refusal; its message is kept so it can be checked for the target's
    // name.
    try {
        writer->write(target, input);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The drain is finished only after the write returns, whether it wrote or threw.
    const Bytes piped = fifo ? fifo->finish() : Bytes{};
    // A writer that does not follow links replaces a link to a file, even to a read-only one,
    // instead of refusing or writing through it.
    const bool replacesLink = !writer->followsLinks && (kind == TargetKind::Symlink ||
                                                        kind == TargetKind::SymlinkToReadOnly);
    if (replacesLink) {
        EXPECT_EQ(error, "");
        // symlink_status looks at the link path itself, which must now be a regular file, while
        // the file it pointed to keeps its old state.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_TRUE(Testing::targetState(folder / "real") == realBefore);
        return;
    }
    // A refusal must name the target and leave both the target and folder/"real" exactly as they
    // were.
    if (Testing::isRefusedTarget(kind)) {
        EXPECT_FALSE(error.empty());
        // The settings file is named by its file name alone.
        const std::string name =
            writer->readsTargetFirst ? target.filename().string() : target.string();
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_TRUE(Testing::targetState(target) == before);
        EXPECT_TRUE(Testing::targetState(folder / "real") == realBefore);
        return;
    }
    EXPECT_EQ(error, "");
    // An accepted write keeps the target's kind: a link stays a link and a FIFO stays a FIFO.
    EXPECT_EQ(fs::symlink_status(target).type(), before.type);
    if (kind == TargetKind::Fifo) {
        EXPECT_FALSE(piped.empty());
    }
    if (kind == TargetKind::Symlink) {
        // Writing through a link changes the file it points to.
        EXPECT_NE(Testing::readWholeFile(folder / "real"), old);
    }
    if (kind == TargetKind::Regular) {
        EXPECT_NE(Testing::readWholeFile(target), old);
    }
}

// Pairs every writer with every target kind except those that cannot apply: Input for a writer
// with no input, and FIFO or device for one that reads its target first. The first two writers get
// all eight kinds, the settings writer five, 21 cases in all.
std::vector<CoreCase> allCases() {
    std::vector<CoreCase> cases;
    for (const CoreWriter& writer : Writers)
        for (const TargetKind kind :
             {TargetKind::Regular, TargetKind::ReadOnly, TargetKind::Symlink,
              TargetKind::SymlinkToReadOnly, TargetKind::Fifo, TargetKind::DevNull,
              TargetKind::Folder, TargetKind::Input}) {
            if (kind == TargetKind::Input && !writer.hasInput) continue;
            if ((kind == TargetKind::Fifo || kind == TargetKind::DevNull) &&
                writer.readsTargetFirst)
                continue;
            cases.push_back({&writer, kind});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, CoreWriterTargets, testing::ValuesIn(allCases()));

TEST(AtomicFileNames, ANameAtTheSystemsLimitWorksAndMessagesNameTheFolder) {
    Testing::ScratchFolder folder;
    // A 255-byte name leaves no room for a longer temporary name beside it, yet both writes must
    // succeed.
    const fs::path longest = folder / std::string(255, 'n');
    writeFileAtomically(longest, Content);
    EXPECT_EQ(Testing::readWholeFile(longest), Content);
    writeFileAtomically(longest, Bytes{'2'});
    EXPECT_EQ(Testing::readWholeFile(longest), Bytes{'2'});
    // Exactly one entry in the folder after two writes means no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);

    try {
        // The parent folder does not exist, so the error must name that folder.
        writeFileAtomically(folder / "missing" / "out.pcx", Content);
        FAIL() << "no error";
    } catch (const FileWriteError& error) {
        EXPECT_NE(std::string(error.what()).find((folder / "missing").string()), std::string::npos)
            << error.what();
    }
}

// A writer that follows links (the settings file) names a loop or a link to
// nothing; every other writer replaces the link.
TEST(AtomicFileNames, ALoopOrALinkToNothingIsNamedAsSuch) {
    Testing::ScratchFolder folder;
    // "a" and "b" point at each other, forming a loop; "dangling" points at "nothing", which is
    // never created.
    fs::create_symlink("b", folder / "a");
    fs::create_symlink("a", folder / "b");
    fs::create_symlink("nothing", folder / "dangling");
    for (const auto& [name, says] : {std::pair{"a", "Too many levels of symbolic links"},
                                     std::pair{"dangling", "symbolic link to the missing"}}) {
        try {
            writeFileAtomically(folder / name, Content, WriteRules{.links = LinkHandling::Follow});
            ADD_FAILURE() << name;
        } catch (const FileWriteError& error) {
            EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << error.what();
        }
    }
    // Refusing the dangling link must not create the file it names.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "nothing")));
    // With the default rules the dangling link itself is replaced by a regular file, and its
    // target still does not appear.
    writeFileAtomically(folder / "dangling", Content);
    EXPECT_EQ(Testing::readWholeFile(folder / "dangling"), Content);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "nothing")));
}

}  // namespace
}  // namespace Pitwright
