// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the benchmark's pictures: a 640x480 8-bit cockpit (flat panels, dials,
// some texture) and a 4000x3000 8-bit photo-like picture (gradients and noise,
// few runs).
#include <cmath>
#include <cstdio>
#include <string>

#include "core/atomic_file.h"
#include "core/pcx_writer.h"

namespace {

using Pitwright::PcxPicture;

// A linear congruential generator with a fixed seed, so both pictures come out the same on every
// run. next returns the upper bits modulo range, giving 0 to range - 1; range must be positive.
struct Noise {
    std::uint32_t state = 12345;
    int next(int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(range));
    }
};

// Pixels start at index 0. Palette entry i is red i, green (i * 5) & 0xFF and blue 255 - i; for
// example, entry 60 is 60, 44, 195.
PcxPicture blank(int width, int height) {
    PcxPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    Pitwright::PcxPalette palette{};
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(i);
        palette[3 * i + 1] = static_cast<std::uint8_t>((i * 5) & 0xFF);
        palette[3 * i + 2] = static_cast<std::uint8_t>(255 - i);
    }
    picture.palette = palette;
    return picture;
}

PcxPicture cockpit() {
    PcxPicture picture = blank(640, 480);
    Noise noise;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            int value = 0;  // the view through the visor stays a flat colour
            // The bands are 12 rows tall: row 301 gets 20 and row 479 gets 20 + 179 / 12 = 34.
            if (y > 300) value = 20 + (y - 300) / 12;                        // dashboard bands
            if (y > 300 && (x < 60 || x > 580)) value = 60 + noise.next(6);  // textured sides
            for (int dial = 0; dial < 3; ++dial) {
                // The dials are centred at x 180, 320 and 460 on row 390. Each has radius 55, with
                // the ring between 50 and 55 set to 200. atan2 spans about -3.14 to 3.14, so the
                // inner values run from about 75 to 125.
                const int dx = x - (180 + 140 * dial), dy = y - 390;
                const int r2 = dx * dx + dy * dy;
                if (r2 < 55 * 55)
                    value = r2 > 50 * 50 ? 200 : 100 + static_cast<int>(std::atan2(dy, dx) * 8);
            }
            picture.pixels[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(value);
        }
    }
    return picture;
}

PcxPicture photo() {
    PcxPicture picture = blank(4000, 3000);
    Noise noise;
    for (int y = 0; y < 3000; ++y) {
        for (int x = 0; x < 4000; ++x) {
            // The sum reaches 199 + 199 + 8 = 406, and the cast keeps the low eight bits, so the
            // gradient wraps: 406 becomes 150.
            const int value = (x / 20 + y / 15) + noise.next(9);
            picture.pixels[static_cast<std::size_t>(y) * 4000 + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(value);
        }
    }
    return picture;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pcx_bench_samples FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // A FileWriteError from either write ends the program with status 1.
    try {
        Pitwright::writePcxFile(folder + "/cockpit640.pcx", cockpit());
        Pitwright::writePcxFile(folder + "/photo4000.pcx", photo());
    } catch (const Pitwright::FileWriteError& error) {
        std::fprintf(stderr, "pcx_bench_samples: %s\n", error.what());
        return 1;
    }
    return 0;
}
