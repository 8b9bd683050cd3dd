// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the picture fuzzer's starting corpus: a small PNG (true colour and
// with alpha), BMP, JPEG, GIF and TIFF (RGB in Intel byte order, grey in
// Motorola's); the PCX seeds come from make_seeds.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "support/tiff_fixture.h"

// Passes the sizes on as the fixture's 32-bit unsigned values; motorola picks big-endian byte
// order, false picks Intel's little-endian.
std::vector<unsigned char> tiff(const std::vector<unsigned char>& pixels, int width, int height,
                                int samples, bool motorola) {
    return Pitwright::Testing::uncompressedTiff(pixels, static_cast<std::uint32_t>(width),
                                                static_cast<std::uint32_t>(height),
                                                static_cast<std::uint32_t>(samples), motorola);
}

// True only if the file opened and every byte was written, because a failed open leaves the stream
// in a failed state.
bool write(const std::string& path, const std::vector<unsigned char>& bytes) {
    return std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()))
        .good();
}

int main(int argc, char* argv[]) {
    // Exits with 2 on wrong usage, 1 if any seed could not be written and 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_picture_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // Red is x*19, green y*37, blue x*y*3 and alpha 255-x*9; at x=12 and y=6 these are 228, 222,
    // 216 and 147, so no channel wraps.
    const int width = 13, height = 7;
    std::vector<unsigned char> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(
                rgba.end(),
                {static_cast<unsigned char>(x * 19), static_cast<unsigned char>(y * 37),
                 static_cast<unsigned char>(x * y * 3), static_cast<unsigned char>(255 - x * 9)});
    std::vector<unsigned char> rgb;
    // Drops every fourth byte, the alpha, to give the RGB pixels.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
    // The stb writers return 0 on failure, and && stops at the first failure, so no later seed is
    // written. The JPEG quality is 80.
    bool ok =
        stbi_write_png((folder + "/rgb.png").c_str(), width, height, 3, rgb.data(), 3 * width) &&
        stbi_write_png((folder + "/rgba.png").c_str(), width, height, 4, rgba.data(), 4 * width) &&
        stbi_write_bmp((folder + "/rgb.bmp").c_str(), width, height, 3, rgb.data()) &&
        stbi_write_jpg((folder + "/rgb.jpg").c_str(), width, height, 3, rgb.data(), 80);
    // A 1x1 GIF, as small as the format allows.
    const unsigned char gif[] = {'G', 'I',  'F',  '8',  '9', 'a', 1, 0,   1, 0, 0x80, 0,
                                 0,   0xFF, 0xFF, 0xFF, 0,   0,   0, ',', 0, 0, 0,    0,
                                 1,   0,    1,    0,    0,   2,   2, 'D', 1, 0, ';'};
    ok = ok && std::ofstream(folder + "/dot.gif", std::ios::binary)
                   .write(reinterpret_cast<const char*>(gif), sizeof gif)
                   .good();
    std::vector<unsigned char> grey;
    // The grey picture takes each pixel's green channel.
    for (std::size_t i = 0; i < rgb.size(); i += 3) grey.push_back(rgb[i + 1]);
    // The RGB TIFF uses Intel byte order and the grey one Motorola's.
    ok = ok && write(folder + "/rgb.tif", tiff(rgb, width, height, 3, false)) &&
         write(folder + "/grey.tif", tiff(grey, width, height, 1, true));
    return ok ? 0 : 1;
}
