// SPDX-License-Identifier: GPL-3.0-or-later
// The import of a picture in process: import_bench PICTURE.pcx PALETTE.pcx
// maps the (true-colour) picture onto the palette PCX's 256 colours, with and
// without Floyd-Steinberg dithering, and times the whole import with the PCX
// encoding. Every iteration starts with an empty colour cache.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/palette_mapper.h"
#include "core/pcx.h"
#include "core/picture_import.h"

namespace {

using namespace Pitwright;

// Fills picture from a 24-bit PCX and palette from the trailing palette of a second PCX. It
// returns false if the picture does not decode, is not 24-bit, or the palette file yields no
// trailing palette.
bool load(const char* picturePath, const char* palettePath, RgbPicture& picture,
          PcxPalette& palette) {
    PcxPalette table{};
    const auto bitmap = PcxDecoder(table).LoadFromFile(picturePath);
    if (!bitmap || bitmap->bitCount != 24) return false;
    picture = {bitmap->width, bitmap->height, {}};
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) {
            // Each pixel's three bytes are appended in reverse order, so the bitmap's third byte
            // becomes the first value in RgbPicture's rgb.
            const std::uint8_t* p = bitmap->topDownRow(y) + 3 * x;
            picture.rgb.insert(picture.rgb.end(), {p[2], p[1], p[0]});
        }
    std::ifstream in(palettePath, std::ios::binary);
    // A stream that failed to open reads as end of file, so the vector comes out empty.
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const auto colours = pcxTrailingPalette(file);
    if (!colours) return false;
    palette = *colours;
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Initialize runs first and removes the benchmark options from argv, so argc != 3 tests for
    // exactly the two paths.
    benchmark::Initialize(&argc, argv);
    RgbPicture picture;
    PcxPalette palette{};
    if (argc != 3 || !load(argv[1], argv[2], picture, palette)) {
        std::fprintf(
            stderr,
            "usage: import_bench [benchmark options] PICTURE.pcx (24-bit) PALETTE.pcx (8-bit)\n");
        return 2;
    }
    // Both benchmarks capture dither by value, because the loop variable ends with the loop.
    // Picture and palette are captured by reference; they live in main until
    // RunSpecifiedBenchmarks returns.
    for (const bool dither : {true, false}) {
        benchmark::RegisterBenchmark(dither ? "map/dither" : "map/plain",
                                     [&, dither](benchmark::State& state) {
                                         for (auto _ : state) {
                                             // The mapper is built inside the timed loop, so its
                                             // construction counts towards each iteration.
                                             PaletteMapper mapper(palette);
                                             auto indices = mapper.map(picture, dither);
                                             benchmark::DoNotOptimize(indices.data());
                                         }
                                     })
            ->Unit(benchmark::kMillisecond);
    }
    // The dithering alone: every box the picture reaches is answered before
    // the clock starts.
    benchmark::RegisterBenchmark("map/dither-warm", [&](benchmark::State& state) {
        PaletteMapper mapper(palette);
        mapper.map(picture, true);
        for (auto _ : state) {
            auto indices = mapper.map(picture, true);
            benchmark::DoNotOptimize(indices.data());
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("import/dither", [&](benchmark::State& state) {
        for (auto _ : state) {
            // The target size equals the source size, with Floyd-Steinberg dithering and the Sharp
            // filter.
            auto pcx = importPicture(picture, palette,
                                     {picture.width,
                                      picture.height,
                                      {DitherMethod::FloydSteinberg},
                                      ResizeFilter::Sharp,
                                      {}});
            benchmark::DoNotOptimize(pcx.data());
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
