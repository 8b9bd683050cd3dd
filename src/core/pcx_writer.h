// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/atomic_file.h"
#include "core/pcx.h"

namespace Pitwright {

// The program's one PCX writer: imported pictures, the demo's pictures and the
// test fixtures all go through it. Every line of every plane is run-length
// encoded on its own (runs of at most 63; a single byte of 0xC0 or above is
// written as a run of one), bytes per line are even, and the 256-colour
// palette follows the image data behind its marker.
//
// A picture to be written as a run-length encoded ZSoft PCX file, in any of the
// six layouts the decoder reads: bitsPerPixel x planes of 1x1, 4x1, 1x4, 8x1,
// 24x1 or 8x3. Anything else is written as asked, which tests use to make
// files the decoder must refuse.
struct PcxPicture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 8;  // of one plane
    int planes = 1;
    std::uint8_t version = 5;
    // Top line first. Indexed layouts: one colour index per pixel. 24-bit
    // layouts: red, green, blue per pixel (a single 24-bit plane stores them
    // blue, green, red, the order the program shows).
    std::vector<std::uint8_t> pixels;
    // The 16 colours in the header (red, green, blue).
    std::array<std::uint8_t, 48> headerPalette{};
    // The 256 colours after the image data, behind the marker byte.
    std::optional<PcxPalette> palette;
    std::uint8_t paletteMarker = 12;
    // Bytes of one plane of one line; 0 picks the smallest even count.
    int bytesPerLine = 0;
    // The value of the padding bytes that fill each plane line past the width.
    std::uint8_t filler = 0;
    // Encode all lines as one stream, so that runs cross line and plane ends.
    bool runsAcrossLines = false;
    // Bytes after the image data (before the 256-colour palette, if any).
    std::vector<std::uint8_t> trailing;
};

// The smallest even byte count that holds one plane of one line.
int pcxMinimumBytesPerLine(const PcxPicture& picture);
// The 128-byte header.
std::vector<std::uint8_t> pcxHeader(const PcxPicture& picture);
// The plane lines as the decoder sees them after run-length decoding.
std::vector<std::uint8_t> pcxPlaneLines(const PcxPicture& picture);
// Run-length encodes bytes the way ZSoft files do (runs of at most 63).
void appendPcxRuns(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t count);
// The whole file.
std::vector<std::uint8_t> encodePcx(const PcxPicture& picture);
// Writes the file atomically; raises FileWriteError.
// The rules of the one way out (a game file only as the game operation:
// the stand-in game and test fixtures of a game folder).
void writePcxFile(const std::filesystem::path& path, const PcxPicture& picture,
                  TargetOwner owner = TargetOwner::Output);

}  // namespace Pitwright
