// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs that are no plain files, and writers at the end of the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <ostream>

#include "cli_run.h"
#include "support/gp2_exe_standin.h"
#include "support/zlt_fixtures.h"

namespace Pitwright {
namespace {

using Testing::CliResult;
using Testing::runCli;
using Testing::runCliAfter;
using Testing::ScratchFolder;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
using enum CockpitResolution;

// Writes an SVGA ZLT image built by the fixture helpers into the scratch folder and returns its
// path. The image uses the fixture layout, the picture name "cpithi.pcx" and a 300-byte picture of
// all 7s, which the pipe test later expects back byte for byte.
fs::path designFile(const ScratchFolder& folder) {
    const fs::path zlt = folder / "design.zlt";
    Testing::writeWholeFile(zlt, Testing::zltFixtureImage(SVGA, Testing::zltFixtureLayout(SVGA),
                                                          "cpithi.pcx", Bytes(300, 7)));
    return zlt;
}

// Counts the direct entries of a folder without recursing, so a test can tell whether a failed
// command left any extra file, such as a temporary or backup, behind.
std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A FIFO that nobody writes: a reader that opens it plainly waits forever.
TEST(InputKinds, AFifoNobodyWritesEndsTheCommandAtOnce) {
    // Each command gets the FIFO where it expects a ZLT file. The placeholder words are swapped
    // for real paths below, so one loop covers reading, extracting and patching.
    const std::vector<std::vector<std::string>> commands{
        {"zlt-info", "FIFO"},
        {"zlt-extract", "FIFO", "out.pcx"},
        {"direct-patch", "FIFO", "GP2.EXE"},
    };
    for (const auto& words : commands) {
        SCOPED_TRACE(words[0]);
        // A fresh folder for each command keeps a leftover out.pcx or a changed GP2.EXE from one
        // command from hiding a failure in the next.
        ScratchFolder folder;
        const fs::path fifo = folder / "design.zlt";
        // mkfifo returns 0 on success. Without the FIFO, the rest of the iteration would only test
        // an ordinary file.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const fs::path exe = Testing::writeGp2ExeStandin(
            folder / "GP2.EXE", Testing::gp2ExeFullSize(), Testing::StandinFill::Pattern);
        // Snapshot used to prove the patch command leaves the executable unchanged when its design
        // input cannot be read.
        const Bytes before = Testing::readWholeFile(exe);
        std::vector<std::string> args;
        for (const std::string& word : words)
            args.push_back(word == "FIFO"      ? fifo.string()
                           : word == "GP2.EXE" ? exe.string()
                           : word == "out.pcx" ? (folder / word).string()
                                               : word);
        // Runs under "timeout 20", so a CLI that blocks on the FIFO is killed and shows up as exit
        // 124 rather than stalling the suite. The expected outcome is exit 1 with a "too short"
        // message.
        const CliResult result = runCliAfter(folder, "timeout 20", args);
        EXPECT_EQ(result.exitCode, 1) << "124 is a hang: " << result.err;
        EXPECT_NE(result.err.find("too short"), std::string::npos) << result.err;
        EXPECT_EQ(Testing::readWholeFile(exe), before);
        EXPECT_FALSE(fs::exists(folder / "out.pcx"));
    }
}

TEST(InputKinds, APipeGivenOnPurposeIsReadAsItComes) {
    ScratchFolder folder;
    const fs::path zlt = designFile(folder);
    // The plain-file run is the reference: the same image read through /dev/stdin from a cat pipe
    // must give identical JSON.
    const CliResult fromFile = runCli(folder, {"zlt-info", zlt.string(), "--json"});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    const CliResult piped =
        runCliAfter(folder, "cat '" + zlt.string() + "' |", {"zlt-info", "/dev/stdin", "--json"});
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, fromFile.out);

    // "-" as the output sends the extracted picture to standard output, where it is compared with
    // the 300 bytes of 7 that designFile wrote.
    const CliResult extracted =
        runCliAfter(folder, "cat '" + zlt.string() + "' |", {"zlt-extract", "/dev/stdin", "-"});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
    EXPECT_EQ(extracted.out, std::string(300, '\7'));
}

// Past the limit a write fails with EFBIG instead of killing the writer.
TEST(InputKinds, AWriterAtTheFileSizeLimitSaysSoAndLeavesNoTemporaryFile) {
    ScratchFolder folder;
    const fs::path exe = Testing::writeGp2ExeStandin(folder / "GP2.EXE", Testing::gp2ExeFullSize(),
                                                     Testing::StandinFill::Pattern);
    // Builds a full values array whose first value is 200 and whose others count up from 11, e.g.
    // "[200, 11, 12, ...".
    std::string values = "[200";
    for (int index = 1; index < LayoutValueCount; ++index)
        values += ", " + std::to_string(10 + index);
    std::ofstream(folder / "layout.json") << "{\"values\": " + values + "]}";
    Testing::writeWholeFile(folder / "pic.pcx", Bytes(300, 7));
    const Bytes before = Testing::readWholeFile(exe);
    // Taken before either run. The last check allows exactly two more entries than this count.
    const std::size_t entries = entriesIn(folder.path());

    // 100 blocks of 512 bytes: less than the backup of GP2.EXE or a layout file.
    const CliResult patched = runCliAfter(
        folder, "ulimit -f 100;",
        {"write-layout", exe.string(), "--res", "svga", (folder / "layout.json").string()});
    // write-layout must fail while writing the GP2.EXE.bak backup, name that file, and leave
    // GP2.EXE unchanged.
    EXPECT_EQ(patched.exitCode, 1) << "153 is death by SIGXFSZ";
    EXPECT_NE(patched.err.find("GP2.EXE.bak"), std::string::npos) << patched.err;
    EXPECT_EQ(Testing::readWholeFile(exe), before);

    // zlt-create under the same limit must also fail cleanly and name its target, new.zlt.
    const CliResult created =
        runCliAfter(folder, "ulimit -f 100;",
                    {"zlt-create", (folder / "new.zlt").string(), "--picture",
                     (folder / "pic.pcx").string(), "--from-exe", exe.string(), "--res", "svga"});
    EXPECT_EQ(created.exitCode, 1) << "153 is death by SIGXFSZ";
    EXPECT_NE(created.err.find("new.zlt"), std::string::npos) << created.err;

    EXPECT_EQ(entriesIn(folder.path()), entries + 2);  // cli.out and cli.err, nothing else
}

}  // namespace
}  // namespace Pitwright
