// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/palette_files.h"

#include <cstdio>

#include "core/ascii_case.h"

namespace Pitwright {

// The extension is lowercased first, so ".GPL" and ".gpl" both match; any other extension gives
// nullopt.
std::optional<PaletteFileFormat> paletteFileFormat(const std::filesystem::path& file) {
    const std::string extension = asciiLowerCase(file.extension().string());
    if (extension == ".gpl") return PaletteFileFormat::Gimp;
    if (extension == ".act") return PaletteFileFormat::AdobeColourTable;
    if (extension == ".pal") return PaletteFileFormat::Jasc;
    if (extension == ".png") return PaletteFileFormat::SwatchPng;
    return std::nullopt;
}

namespace {

void append(std::vector<std::uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::vector<std::uint8_t> gimpPaletteFile(const PcxPalette& palette, const std::string& name) {
    // The name is cut to 64 bytes, then control bytes, newlines and bytes above 0x7E become '_',
    // whether char is signed or not. This keeps the name on its one line.
    std::string clean = name.substr(0, 64);
    for (char& c : clean)
        if (c < 0x20 || c > 0x7E) c = '_';
    std::vector<std::uint8_t> out;
    append(out, "GIMP Palette\nName: " + clean + "\nColumns: 16\n#\n");
    for (std::size_t i = 0; i < 256; ++i) {
        char line[48];
        // Entry i is bytes 3i..3i+2 of the palette, padded to three places. Entry 1 in pure red
        // reads "255   0   0\tIndex 1".
        std::snprintf(line, sizeof line, "%3d %3d %3d\tIndex %zu\n", palette[3 * i],
                      palette[3 * i + 1], palette[3 * i + 2], i);
        append(out, line);
    }
    return out;
}

std::vector<std::uint8_t> adobeColourTableFile(const PcxPalette& palette) {
    // The palette's bytes go out as they are, in order, with no header.
    return {palette.begin(), palette.end()};
}

std::vector<std::uint8_t> jascPaletteFile(const PcxPalette& palette) {
    std::vector<std::uint8_t> out;
    // Every line of this format, header included, ends in CR LF.
    append(out, "JASC-PAL\r\n0100\r\n256\r\n");
    for (std::size_t i = 0; i < 256; ++i)
        append(out, std::to_string(palette[3 * i]) + ' ' + std::to_string(palette[3 * i + 1]) +
                        ' ' + std::to_string(palette[3 * i + 2]) + "\r\n");
    return out;
}

// Each pixel takes the index of the swatch it falls in: swatch row times 16 plus swatch column.
// For example, pixel x=40, y=20 gives 20/16*16 + 40/16 = 18.
std::vector<std::uint8_t> paletteSwatchIndices() {
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(SwatchPictureSide) *
                                      SwatchPictureSide);
    for (int y = 0; y < SwatchPictureSide; ++y)
        for (int x = 0; x < SwatchPictureSide; ++x)
            indices[static_cast<std::size_t>(y * SwatchPictureSide + x)] =
                static_cast<std::uint8_t>(y / SwatchSide * 16 + x / SwatchSide);
    return indices;
}

}  // namespace Pitwright
