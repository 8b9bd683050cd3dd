// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the import's reading of pictures. Any bytes either give a
// picture within the import's size limit whose pixels fill it exactly, or a
// PictureReadError; nothing else escapes, and no memory outside is touched.
#include <cstdint>
#include <cstdlib>

#include "painting/painting_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Pitwright;
    try {
        const Pitwright::RgbPicture picture = decodePicture({data, size}, "input");
        const auto pixels =
            static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height);
        if (picture.width <= 0 || picture.height <= 0 || picture.width > maxPictureSide ||
            picture.height > maxPictureSide || pixels > maxPicturePixels ||
            picture.rgb.size() != 3 * pixels)
            std::abort();
        unsigned sum = 0;
        for (std::uint8_t byte : picture.rgb) sum += byte;
        if (sum == 0xFFFFFFFFu) std::abort();
    } catch (const PictureReadError&) {
    }
    return 0;
}
