// SPDX-License-Identifier: GPL-3.0-or-later
// Readers of GP2.EXE against writers: one open, a shared lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "core/cockpit_options.h"
#include "core/game_exe_reader.h"
#include "core/layout_patch.h"
#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

using Testing::layoutFrom;
using Testing::ScratchFolder;
namespace fs = std::filesystem;
using enum CockpitResolution;

// The same standin as in the patch tests, carrying the game's identity values by default.
fs::path patternedGameExe(const ScratchFolder& folder) {
    return Testing::writeGp2ExeStandin(folder / "GP2.EXE", Testing::gp2ExeFullSize(),
                                       Testing::StandinFill::Pattern);
}

// While a child process keeps patching the two layouts in turn, each of 40 reads must return one
// whole layout.
TEST(GameExeRead, AWholeLayoutIsNeverHalfOfAnotherProgramsPatch) {
    ScratchFolder folder;
    const fs::path exe = patternedGameExe(folder);
    const CockpitLayout a = layoutFrom(100, 200);
    const CockpitLayout b = layoutFrom(2000, 400);
    // The file starts at layout a, so a read that comes before the child's first patch still
    // matches one of the two.
    ASSERT_EQ(writeLayoutToGameExe(exe, SVGA, a), std::nullopt);

    // Another program patches the two layouts in turn, as fast as it can.
    const pid_t writer = fork();
    if (writer == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
        for (int round = 0;; ++round) {
            // A refused or failed write is ignored, and the loop goes on to the other layout.
            writeLayoutToGameExe(exe, SVGA, round % 2 ? a : b);
            usleep(1000);  // a loop of patches, as a script runs them
        }
    }
    int mixed = 0;
    for (int round = 0; round < 40; ++round) {
        const CockpitLayout read = readGameExeLayout(exe, SVGA);
        // Any read that matches neither layout lists each value as read/a/b, so the indices that
        // got mixed show up in the failure.
        if (read == a || read == b) continue;
        ++mixed;
        std::string differs;
        for (int index = 0; index < LayoutValueCount; ++index)
            differs += " " + std::to_string(read[index]) + "/" + std::to_string(a[index]) + "/" +
                       std::to_string(b[index]);
        ADD_FAILURE() << "read/a/b:" << differs;
    }
    // The child loops forever, so it is killed and then reaped with waitpid.
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(mixed, 0) << "of 40 reads";
}

// With an exclusive lock held elsewhere, each way of reading must throw GameExeError carrying the
// busy message. Once the lock is shared, a read succeeds, so readers shut out only writers.
TEST(GameExeRead, ReadersWaitForAWriterAndNotForEachOther) {
    ScratchFolder folder;
    const fs::path exe = patternedGameExe(folder);
    const int holder = open(exe.c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);  // a writer at work
    for (auto read : std::initializer_list<void (*)(const fs::path&)>{
             [](const fs::path& path) {
                 // Constructing the reader is enough to take the lock; this one gives up after 50
                 // ms, while the other three use their default wait.
                 GameExeReader reader(path, std::chrono::milliseconds(50));
             },
             [](const fs::path& path) { readGameExeLayout(path, SVGA); },
             [](const fs::path& path) { readCockpitOptions(path); },
             [](const fs::path& path) { GameExeReader(path).value(SVGA, 1); }}) {
        try {
            read(exe);
            ADD_FAILURE() << "read while a writer held the file";
        } catch (const GameExeError& error) {
            EXPECT_NE(std::string(error.what()).find(GameExeBusyMessage), std::string::npos)
                << error.what();
        }
    }
    // flock converts the lock already held on this descriptor to a shared one, which stands for a
    // second reader.
    ASSERT_EQ(flock(holder, LOCK_SH), 0);  // now another reader
    EXPECT_NO_THROW(readGameExeLayout(exe, SVGA));
    close(holder);
}

}  // namespace
}  // namespace Pitwright
