// SPDX-License-Identifier: GPL-3.0-or-later
// The file work of Arrange Cockpits and of the restore, to see whether the
// window needs a busy cursor: a cockpit picture copied (the demo's SVGA
// picture, and one at the size limit), and the whole restore of both
// resolutions from a second demo game standing in for the CD. Every write is
// synced to the disk, so the times depend on the disk more than on the code.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/file_transfer.h"
#include "core/game_picture.h"
#include "core/layout_restore.h"
#include "demo/demo_game.h"

namespace {

namespace fs = std::filesystem;
using namespace Pitwright;

const fs::path& benchFolder() {
    static const fs::path folder = [] {
        const fs::path made =
            fs::temp_directory_path() / ("pitwright-arrange-bench-" + std::to_string(::getpid()));
        fs::create_directories(made / "cd");
        fs::create_directories(made / "game");
        makeDemoGame(made / "cd");
        makeDemoGame(made / "game");
        const std::vector<std::uint8_t> large(CockpitPictureSizeLimit, 0x55);
        writeFileAtomically(made / "large.pcx", large);
        return made;
    }();
    return folder;
}

void CopyPicture(benchmark::State& state, const fs::path& source) {
    const fs::path target = benchFolder() / "copy.pcx";
    for (auto _ : state) transferFile(source, target, TransferMode::Copy);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(source)));
}

void CopyDemoPicture(benchmark::State& state) {
    CopyPicture(
        state,
        gamePicturePaths(benchFolder() / "game" / "GP2.EXE", CockpitResolution::SVGA).picture);
}
BENCHMARK(CopyDemoPicture)->Unit(benchmark::kMillisecond);

void CopyPictureAtTheSizeLimit(benchmark::State& state) {
    CopyPicture(state, benchFolder() / "large.pcx");
}
BENCHMARK(CopyPictureAtTheSizeLimit)->Unit(benchmark::kMillisecond);

void RestoreBothResolutions(benchmark::State& state) {
    LayoutRestoreRequest request;
    request.source = benchFolder() / "cd" / "GP2.EXE";
    request.target = benchFolder() / "game" / "GP2.EXE";
    request.layouts = {CockpitResolution::SVGA, CockpitResolution::VGA};
    request.pictures = request.layouts;
    request.changedPictures = LayoutRestoreRequest::ChangedPictures::Replace;
    for (auto _ : state) {
        const LayoutRestoreOutcome outcome = runLayoutRestore(request);
        if (outcome.kind != LayoutRestoreOutcome::Kind::Done)
            state.SkipWithError(outcome.message.c_str());
    }
}
BENCHMARK(RestoreBothResolutions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
