// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/picture_import.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/pcx_writer.h"

namespace Pitwright {

namespace {

// One output position's source pixels and their weights.
struct Taps {
    // weights[k] belongs to source pixel first + k.
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> tentTaps(int from, int to) {
    const double scale = static_cast<double>(from) / to;
    const double support = std::max(1.0, scale);
    std::vector<Taps> all(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        // The centre of output pixel i, in source pixel coordinates.
        const double centre = (i + 0.5) * scale - 0.5;
        // Only pixels strictly inside the tent are taps, clamped to the source's ends.
        const int first = std::max(0, static_cast<int>(std::floor(centre - support)) + 1);
        const int last = std::min(from - 1, static_cast<int>(std::ceil(centre + support)) - 1);
        Taps& taps = all[static_cast<std::size_t>(i)];
        taps.first = first;
        double sum = 0;
        for (int s = first; s <= last; ++s) {
            const double w = std::max(0.0, 1.0 - std::abs(s - centre) / support);
            taps.weights.push_back(static_cast<float>(w));
            sum += w;
        }
        // When no tap has any weight, the source pixel nearest the centre is taken whole.
        if (sum <= 0) {
            taps.first = std::clamp(static_cast<int>(std::lround(centre)), 0, from - 1);
            taps.weights.assign(1, 1.0f);
        } else {
            // Normalising makes the weights sum to 1. A flat area then keeps its colour, even at
            // the edges where taps are cut off.
            for (float& w : taps.weights) w = static_cast<float>(w / sum);
        }
    }
    return all;
}

}  // namespace

// Sharp copies the nearest source pixel. Smooth filters in two passes with tent weights.
RgbPicture resizedPicture(const RgbPicture& picture, int width, int height, ResizeFilter filter,
                          const ImportProgress& progress) {
    // Asked every few lines of the source, so a stop comes soon.
    const auto report = [&](std::size_t done, std::size_t all) {
        if (progress && !progress(static_cast<double>(done) /
                                  static_cast<double>(std::max<std::size_t>(all, 1))))
            throw ImportStopped();
    };
    RgbPicture out{width, height,
                   std::vector<std::uint8_t>(3 * static_cast<std::size_t>(width) * height)};
    const auto inWidth = static_cast<std::size_t>(picture.width);
    if (filter == ResizeFilter::Sharp) {
        for (int y = 0; y < height; ++y) {
            // Samples at pixel centres: row (2y + 1) * H / (2h). For H = 10 and h = 4, y = 0 reads
            // row 1 and y = 3 reads row 8. The long long arithmetic keeps the product from
            // overflowing.
            const std::size_t sy = static_cast<std::size_t>((static_cast<long long>(y) * 2 + 1) *
                                                            picture.height / (2LL * height));
            for (int x = 0; x < width; ++x) {
                const std::size_t sx = static_cast<std::size_t>(
                    (static_cast<long long>(x) * 2 + 1) * picture.width / (2LL * width));
                std::copy_n(picture.rgb.data() + 3 * (sy * inWidth + sx), 3,
                            out.rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x));
            }
        }
        return out;
    }
    // Across first, into floats, then down.
    const std::vector<Taps> across = tentTaps(picture.width, width);
    const std::vector<Taps> down = tentTaps(picture.height, height);
    std::vector<float> middle(3 * static_cast<std::size_t>(width) * picture.height);
    const auto inHeight = static_cast<std::size_t>(picture.height);
    for (std::size_t y = 0; y < inHeight; ++y) {
        // The down pass counts a quarter per line, so the whole job is inHeight + height / 4
        // units. Progress is asked every 16 lines.
        if (y % 16 == 0) report(y, inHeight + static_cast<std::size_t>(height) / 4);
        const std::uint8_t* line = picture.rgb.data() + 3 * y * inWidth;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            const Taps& taps = across[x];
            float sum[3] = {0, 0, 0};
            for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                const std::uint8_t* p = line + 3 * (static_cast<std::size_t>(taps.first) + k);
                for (int c = 0; c < 3; ++c) sum[c] += taps.weights[k] * p[c];
            }
            std::copy_n(sum, 3, middle.data() + 3 * (y * static_cast<std::size_t>(width) + x));
        }
    }
    const std::size_t rowFloats = 3 * static_cast<std::size_t>(width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        if (y % 16 == 0) report(inHeight + y / 4, inHeight + static_cast<std::size_t>(height) / 4);
        const Taps& taps = down[y];
        for (std::size_t i = 0; i < rowFloats; ++i) {
            float sum = 0;
            for (std::size_t k = 0; k < taps.weights.size(); ++k)
                sum += taps.weights[k] *
                       middle[(static_cast<std::size_t>(taps.first) + k) * rowFloats + i];
            // The weights are non-negative and sum to 1; the clamp keeps float error from wrapping
            // the byte.
            out.rgb[y * rowFloats + i] =
                static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
    return out;
}

// The file must hold the header, the marker and 768 palette bytes. Byte 0 must be 10, the bits at
// byte 3 must be 8, and the planes at byte 65 must be 1. The byte just before the last 768 must be
// 12.
std::optional<PcxPalette> pcxTrailingPalette(std::span<const std::uint8_t> file) {
    constexpr std::size_t headerBytes = 128, paletteBytes = 768;
    if (file.size() < headerBytes + 1 + paletteBytes) return std::nullopt;
    if (file[0] != 10 || file[3] != 8 || file[65] != 1) return std::nullopt;
    if (file[file.size() - paletteBytes - 1] != 12) return std::nullopt;
    PcxPalette palette{};
    std::copy(file.end() - paletteBytes, file.end(), palette.begin());
    return palette;
}

namespace {

// Written as 8 bits in one plane with the smallest even bytes per line, so an odd width gets one
// padding byte of 0 per line.
std::vector<std::uint8_t> indexedPcx(int width, int height, std::vector<std::uint8_t> indices,
                                     const PcxPalette& palette) {
    PcxPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = std::move(indices);
    picture.palette = palette;
    // The first 16 colours in the header too, for readers that look there.
    std::copy_n(palette.begin(), picture.headerPalette.size(), picture.headerPalette.begin());
    return encodePcx(picture);
}

}  // namespace

std::vector<std::uint8_t> importPicture(const RgbPicture& picture, const PcxPalette& palette,
                                        const PictureImport& how, const ImportProgress& progress) {
    PaletteMapper mapper(palette, how.keptOut);
    // A picture already at the asked size skips scaling, and the progress callback is never
    // called.
    if (picture.width == how.width && picture.height == how.height)
        return indexedPcx(how.width, how.height, mapper.map(picture, how.dithering), palette);
    // The scaling is most of the work; the mapping is the last tenth.
    const ImportProgress scaling = [&](double done) { return !progress || progress(0.9 * done); };
    const RgbPicture sized = resizedPicture(picture, how.width, how.height, how.resize, scaling);
    // The mapping does not report progress, so this is the last chance to stop the import.
    if (progress && !progress(0.9)) throw ImportStopped();
    return indexedPcx(how.width, how.height, mapper.map(sized, how.dithering), palette);
}

// The side test comes first, and && skips the product unless both sides are at most 16384, so the
// product cannot overflow. For example, 20000x1000 fails on its side, and 10000x10000 fails on its
// 100 million pixels.
std::string pictureSizeProblem(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) return "holds an empty picture";
    if (width <= static_cast<std::uint64_t>(maxPictureSide) &&
        height <= static_cast<std::uint64_t>(maxPictureSide) && width * height <= maxPicturePixels)
        return {};
    return "says it is " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels: more than a picture may have here (" + std::to_string(maxPictureSide) +
           " a side, " + std::to_string(maxPicturePixels / 1'000'000) + " million in all)";
}

// Reads the little-endian window, with left and top at bytes 4 and 6 and right and bottom at 8 and
// 10, so 12 bytes are needed. A right below the left, or a bottom above the top, gives nothing.
std::optional<std::pair<std::uint64_t, std::uint64_t>> pcxClaimedSize(
    std::span<const std::uint8_t> file) {
    if (file.size() < 12) return std::nullopt;
    const auto word = [&](std::size_t at) { return file[at] | (file[at + 1] << 8); };
    const int width = word(8) - word(4) + 1, height = word(10) - word(6) + 1;
    if (width <= 0 || height <= 0) return std::nullopt;
    return std::pair{static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)};
}

}  // namespace Pitwright
