// SPDX-License-Identifier: GPL-3.0-or-later
// The thumbnailer's work for one layout file, as a file manager asks for it:
// the demo's cockpit picture (SVGA 640x480 and VGA 320x200, 256 colours)
// decoded, shrunk to the asked size and written as a PNG, in memory.
#include <benchmark/benchmark.h>

#include "core/pcx_writer.h"
#include "demo/demo_game.h"
#include "demo/demo_picture.h"
#include "thumbnail/zlt_thumbnail.h"

namespace {

void thumbnail(benchmark::State& state, Pitwright::CockpitResolution resolution) {
    const auto pcx = Pitwright::encodePcx(
        Pitwright::demoCockpitPicture(resolution, Pitwright::DemoTheme::Classic));
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const auto png = Pitwright::pcxThumbnailPng(pcx, size);
        benchmark::DoNotOptimize(png.data());
    }
}

}  // namespace

BENCHMARK_CAPTURE(thumbnail, svga, Pitwright::CockpitResolution::SVGA)
    ->Arg(128)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(thumbnail, vga, Pitwright::CockpitResolution::VGA)
    ->Arg(128)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
