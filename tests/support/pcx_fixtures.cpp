// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pcx_fixtures.h"

#include <algorithm>

namespace Pitwright::Testing {

// One step in x adds 7 and one in y adds 13, modulo colourCount. With 16 colours, (0,0) gives 3,
// (1,0) gives 10 and (0,1) gives 0.
int pcxPatternIndex(int x, int y, int colourCount) {
    return (x * 7 + y * 13 + 3) % colourCount;
}

// Each channel wraps modulo 256 through the cast.
std::array<std::uint8_t, 3> pcxPatternColour(int x, int y) {
    return {static_cast<std::uint8_t>(x * 9 + y), static_cast<std::uint8_t>(x + y * 5 + 100),
            static_cast<std::uint8_t>(x * 3 + y * 11 + 1)};
}

// Green is 255-i, which differs for every i, so the 256 entries are distinct whatever the seed;
// the seed shifts red and blue (mod 256).
PcxPalette pcxDistinctPalette(int seed) {
    PcxPalette palette{};
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(i + seed);
        palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
        palette[3 * i + 2] = static_cast<std::uint8_t>(i * 3 + 7 + seed);
    }
    return palette;
}

PcxPicture pcxPatternPicture(int bitsPerPixel, int planes, int width, int height) {
    PcxPicture picture;
    picture.width = width;
    picture.height = height;
    picture.bitsPerPixel = bitsPerPixel;
    picture.planes = planes;
    const int bitCount = bitsPerPixel * planes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // 24-bit layouts store three bytes a pixel. All others store one index, below
            // 2^bitCount capped at 256: 1 bit and 4 planes give 16 colours.
            if (bitCount == 24) {
                const auto rgb = pcxPatternColour(x, y);
                picture.pixels.insert(picture.pixels.end(), rgb.begin(), rgb.end());
            } else {
                picture.pixels.push_back(
                    static_cast<std::uint8_t>(pcxPatternIndex(x, y, 1 << std::min(bitCount, 8))));
            }
        }
    }
    // The 48 header bytes (16 RGB colours) run down from 200 by 4, ending at 12.
    for (int i = 0; i < 48; ++i)
        picture.headerPalette[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(200 - 4 * i);
    // Only 8-bit pictures carry the 256-colour palette.
    if (bitCount == 8) picture.palette = pcxDistinctPalette();
    return picture;
}

std::vector<std::uint8_t> pcxSingleColourFile(int width, int height, std::uint8_t colour) {
    PcxPicture pcx = pcxPatternPicture(8, 1, width, height);
    std::fill(pcx.pixels.begin(), pcx.pixels.end(), colour);
    return encodePcx(pcx);
}

std::vector<std::uint8_t> pcxIndexedFile(int width, int height,
                                         const std::vector<std::uint8_t>& indices,
                                         const PcxPalette& palette) {
    PcxPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = indices;
    picture.palette = palette;
    // The header takes the palette's first 48 bytes.
    std::copy_n(palette.begin(), picture.headerPalette.size(), picture.headerPalette.begin());
    return encodePcx(picture);
}

std::vector<std::string> sortedFolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted, so comparisons do not depend on the order in which the directory lists its entries.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Pitwright::Testing
