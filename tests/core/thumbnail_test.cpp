// SPDX-License-Identifier: GPL-3.0-or-later
// The thumbnailer's shrinking over every layout the PCX decoder gives (1, 4,
// 8 and 24 bits): two-pixel pictures whose pixels come out exact and in their
// order at their own size, and averaged with rounding at one pixel.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "thumbnail/zlt_thumbnail.h"

namespace Pitwright {
namespace {

using Colour = std::array<std::uint8_t, 3>;

// A picture of two pixels, left and right, in the decoder's layout of `bits`.
DecodedBitmap twoPixels(int bits, Colour left, Colour right) {
    DecodedBitmap bitmap;
    bitmap.width = 2;
    bitmap.height = 1;
    bitmap.bitCount = bits;
    bitmap.stride = 4;
    bitmap.pixels.assign(4, 0);
    if (bits == 24) {
        bitmap.pixels = {left[2], left[1], left[0], right[2]};
        bitmap.stride = 8;
        bitmap.pixels.resize(8, 0);
        bitmap.pixels[4] = right[1];
        bitmap.pixels[5] = right[0];
        return bitmap;
    }
    const int entries = 1 << bits;
    bitmap.colourTable.assign(4 * static_cast<std::size_t>(entries), 0);
    // The left pixel takes the table's entry 1, the right one its last (0 for 1 bit).
    const int leftIndex = 1, rightIndex = bits == 1 ? 0 : entries - 1;
    for (const auto& [index, colour] : {std::pair{leftIndex, left}, std::pair{rightIndex, right}}) {
        bitmap.colourTable[4 * index] = colour[2];
        bitmap.colourTable[4 * index + 1] = colour[1];
        bitmap.colourTable[4 * index + 2] = colour[0];
    }
    switch (bits) {
        case 8:
            bitmap.pixels[0] = leftIndex, bitmap.pixels[1] = rightIndex;
            break;
        case 4:
            bitmap.pixels[0] = static_cast<std::uint8_t>(leftIndex << 4 | rightIndex);
            break;
        default:
            bitmap.pixels[0] = 0x80;  // 1 bit: pixel 0 is bit 7
    }
    return bitmap;
}

TEST(Thumbnail, EveryLayoutGivesItsPixelsExactAndInOrderAndRoundedAverages) {
    const Colour left{10, 20, 31}, right{11, 23, 32};
    for (const int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        const DecodedBitmap picture = twoPixels(bits, left, right);
        const ThumbnailPixels own = shrinkPicture(picture, 2);
        ASSERT_EQ(own.width, 2);
        EXPECT_EQ(own.rgb, (std::vector<std::uint8_t>{10, 20, 31, 11, 23, 32}));
        const ThumbnailPixels one = shrinkPicture(picture, 1);
        ASSERT_EQ(one.width, 1);
        // (10+11)/2 = 10.5 -> 11, (20+23)/2 = 21.5 -> 22, (31+32)/2 = 31.5 -> 32.
        EXPECT_EQ(one.rgb, (std::vector<std::uint8_t>{11, 22, 32}));
    }
}

}  // namespace
}  // namespace Pitwright
