// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the thumbnailer's whole road over any bytes as a layout
// file (the layout-file reader, the PCX inside, the shrinking, the PNG
// writer). Every input ends in a PNG or a refusal of the file, never in a
// crash or in memory touched outside what was given or made.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/zlt_file.h"
#include "thumbnail/zlt_thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The last byte picks the thumbnail size, so small and odd sizes are met.
    const int edge = size ? 1 + data[size - 1] * 4 : 128;
    Pitwright::ZltContents contents;
    try {
        contents = Pitwright::parseZltImage(std::vector<std::uint8_t>(data, data + size));
    } catch (const Pitwright::ZltError&) {
        return 0;
    }
    std::vector<std::uint8_t> png;
    try {
        png = Pitwright::pcxThumbnailPng(contents.picture, edge);
    } catch (const Pitwright::ThumbnailError&) {
        return 0;
    }
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(signature, signature + 8, png.begin())) std::abort();
    return 0;
}
