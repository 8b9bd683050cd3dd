// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzzer's starting corpus: one small picture of every layout.
#include <cstdio>
#include <string>

#include "support/pcx_fixtures.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Seed {
        const char* name;
        int bitsPerPixel, planes, width, height;
        bool across;
    };
    const Seed seeds[] = {{"mono", 1, 1, 13, 5, false},    {"packed16", 4, 1, 7, 4, false},
                          {"planar16", 1, 4, 11, 3, true},   {"indexed256", 8, 1, 9, 6, false},
                          {"rgb-one-plane", 8 * 3, 1, 5, 3, false}, {"rgb-planes", 8, 3, 6, 4, true}};
    for (const Seed& seed : seeds) {
        Pitwright::PcxPicture picture =
            Pitwright::Testing::pcxPatternPicture(seed.bitsPerPixel, seed.planes, seed.width, seed.height);
        picture.runsAcrossLines = seed.across;
        Pitwright::writePcxFile(folder + "/" + seed.name + ".pcx", picture);
    }
    return 0;
}
