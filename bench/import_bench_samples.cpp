// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the pictures the import benchmarks take: painting.pcx, a 640x480
// true-colour picture with soft gradients and a little grain, as a painting
// has; palette.pcx, the stand-in game's SVGA cockpit, whose colours it is
// mapped onto.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/pcx_writer.h"
#include "demo/demo_game.h"
#include "demo/demo_picture.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: import_bench_samples FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    Pitwright::PcxPicture painting;
    painting.width = 640;
    painting.height = 480;
    painting.bitsPerPixel = 8;
    painting.planes = 3;
    std::uint32_t grain = 2463534242u;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            const double noise = static_cast<double>(grain % 25) - 12;
            const double channel[3] = {128 + 100 * std::sin(x / 57.0) * std::cos(y / 91.0) + noise,
                                       128 + 90 * std::sin((x + y) / 73.0) + noise,
                                       110 + 80 * std::cos(x / 41.0 - y / 67.0) + noise};
            for (double c : channel)
                painting.pixels.push_back(
                    static_cast<std::uint8_t>(std::lround(std::fmin(255, std::fmax(0, c)))));
        }
    }
    Pitwright::writePcxFile(folder + "/painting.pcx", painting);
    Pitwright::writePcxFile(folder + "/palette.pcx",
                            Pitwright::demoCockpitPicture(Pitwright::CockpitResolution::SVGA,
                                                          Pitwright::DemoTheme::Classic));
    return 0;
}
