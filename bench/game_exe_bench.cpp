// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and patching the demo game's GP2.EXE: a whole layout from one open
// under the read lock, and write-layout with its first backup (the backup is
// removed before every run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/atomic_file.h"
#include "core/byte_patch.h"
#include "core/game_exe_reader.h"
#include "core/layout_patch.h"
#include "demo/demo_game.h"

namespace {

namespace fs = std::filesystem;
using namespace Pitwright;

const fs::path& demoGame() {
    static const fs::path folder = [] {
        const fs::path made =
            fs::temp_directory_path() / ("pitwright-bench-" + std::to_string(::getpid()));
        fs::create_directories(made);
        makeDemoGame(made);
        return made;
    }();
    return folder;
}

void WholeLayoutRead(benchmark::State& state) {
    const fs::path exe = demoGame() / "GP2.EXE";
    for (auto _ : state) benchmark::DoNotOptimize(readGameExeLayout(exe, CockpitResolution::SVGA));
}
BENCHMARK(WholeLayoutRead)->Unit(benchmark::kMicrosecond);

// The way every value used to be read: an open of its own for each.
void LayoutReadValueByValue(benchmark::State& state) {
    const fs::path exe = demoGame() / "GP2.EXE";
    for (auto _ : state) {
        CockpitLayout layout{};
        for (int index = 0; index < LayoutValueCount; ++index)
            layout[index] = GameExeReader(exe).value(CockpitResolution::SVGA, index);
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(LayoutReadValueByValue)->Unit(benchmark::kMicrosecond);

void WriteLayoutWithFirstBackup(benchmark::State& state) {
    const fs::path exe = demoGame() / "GP2.EXE";
    const CockpitLayout layout = demoLayout(CockpitResolution::SVGA);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(demoGame() / "GP2.EXE.bak");
        state.ResumeTiming();
        if (writeLayoutToGameExe(exe, CockpitResolution::SVGA, layout))
            state.SkipWithError("write-layout failed");
    }
}
BENCHMARK(WriteLayoutWithFirstBackup)->Unit(benchmark::kMillisecond);

// The backup as it used to be made: the whole file read into memory, then
// written in one piece.
void WholeFileBackupInOnePiece(benchmark::State& state) {
    const fs::path exe = demoGame() / "GP2.EXE";
    for (auto _ : state) {
        ByteFile file(exe, ByteFile::Mode::Read);
        std::vector<std::uint8_t> image(file.size());
        file.read(0, image);
        writeFileAtomically(demoGame() / "old.bak", image);
    }
}
BENCHMARK(WholeFileBackupInOnePiece)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
