// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a fuzzer's starting corpus: one small picture of every layout, as
// PCX files (pcx) or inside layout files (zlt), cut after the picture as the
// reader allows, so the fuzzer works on short inputs.
#include <cstdio>
#include <string>
#include <string_view>

#include "core/atomic_file.h"
#include "core/zlt_file.h"
#include "support/pcx_fixtures.h"
#include "support/zlt_fixtures.h"

int main(int argc, char* argv[]) {
    if (argc != 3 || (std::string_view(argv[1]) != "pcx" && std::string_view(argv[1]) != "zlt")) {
        std::fprintf(stderr, "usage: make_seeds pcx|zlt FOLDER\n");
        return 2;
    }
    const bool zlt = std::string_view(argv[1]) == "zlt";
    const std::string folder = argv[2];
    struct Seed {
        const char* name;
        int bitsPerPixel, planes, width, height;
        bool across;
    };
    const Seed seeds[] = {{"mono", 1, 1, 13, 5, false},
                          {"packed16", 4, 1, 7, 4, false},
                          {"planar16", 1, 4, 11, 3, true},
                          {"indexed256", 8, 1, 9, 6, false},
                          {"rgb-one-plane", 8 * 3, 1, 5, 3, false},
                          {"rgb-planes", 8, 3, 6, 4, true}};
    for (const Seed& seed : seeds) {
        Pitwright::PcxPicture picture = Pitwright::Testing::pcxPatternPicture(
            seed.bitsPerPixel, seed.planes, seed.width, seed.height);
        picture.runsAcrossLines = seed.across;
        if (!zlt) {
            Pitwright::writePcxFile(folder + "/" + seed.name + ".pcx", picture);
            continue;
        }
        const auto pcx = Pitwright::encodePcx(picture);
        const auto resolution = Pitwright::CockpitResolution::SVGA;
        auto image = Pitwright::Testing::zltFixtureImage(
            resolution, Pitwright::Testing::zltFixtureLayout(resolution), "cpithi.pcx", pcx);
        image.resize(Pitwright::Zlt::PictureOffset + pcx.size());
        Pitwright::writeFileAtomically(folder + "/" + seed.name + ".zlt", image);
    }
    return 0;
}
