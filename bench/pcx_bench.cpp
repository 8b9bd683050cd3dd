// SPDX-License-Identifier: GPL-3.0-or-later
// Times one PcxDecoder::LoadFromFile per PCX file named on the command line; each
// benchmark is named after its file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "core/pcx.h"

int main(int argc, char* argv[]) {
    // Initialize removes the benchmark options from argv first, so whatever is left after the
    // program name is a list of files.
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: pcx_bench [benchmark options] FILE.pcx...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        // The name is only the file name, so files with the same name in different folders get the
        // same benchmark name.
        benchmark::RegisterBenchmark(path.filename().string().c_str(),
                                     [path](benchmark::State& state) {
                                         for (auto _ : state) {
                                             Pitwright::PcxDecoder decoder;
                                             auto bitmap = decoder.LoadFromFile(path);
                                             // On the first failed decode the run is marked
                                             // skipped, and break leaves the loop.
                                             if (!bitmap) {
                                                 state.SkipWithError("the picture does not decode");
                                                 break;
                                             }
                                             benchmark::DoNotOptimize(bitmap->pixels.data());
                                         }
                                     })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
