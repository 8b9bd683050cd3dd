// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/palette_mapper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Pitwright {

namespace {

constexpr int cacheBits = 16;
constexpr std::uint16_t cellUnknown = 0xFFFF;
constexpr std::uint16_t cellExact = 0xFFFE;

std::size_t cellOf(std::uint32_t rgb) { return ((rgb >> 6) & 0x3F000) | ((rgb >> 4) & 0xFC0) | ((rgb >> 2) & 0x3F); }

const std::array<float, 256>& linearOfSrgb() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[static_cast<std::size_t>(i)] =
                static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

float labCurve(float t) {
    constexpr float delta = 6.0f / 29.0f;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0f / 29.0f;
}

std::uint32_t packed(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

std::size_t slotOf(std::uint32_t rgb) { return (rgb * 2654435761u) >> (32 - cacheBits); }

}  // namespace

PaletteMapper::Lab PaletteMapper::labOf(std::uint32_t rgb) {
    const auto& linear = linearOfSrgb();
    const float r = linear[(rgb >> 16) & 0xFF], g = linear[(rgb >> 8) & 0xFF], b = linear[rgb & 0xFF];
    // sRGB to XYZ, each row divided by the D65 white's value.
    const float x = (0.4124564f * r + 0.3575761f * g + 0.1804375f * b) / 0.95047f;
    const float y = 0.2126729f * r + 0.7151522f * g + 0.0721750f * b;
    const float z = (0.0193339f * r + 0.1191920f * g + 0.9503041f * b) / 1.08883f;
    const float fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

PaletteMapper::PaletteMapper(const PcxPalette& palette)
    : palette_(palette), cells_(std::size_t{1} << 18, cellUnknown), cacheKeys_(std::size_t{1} << cacheBits, 0), cacheAnswers_(std::size_t{1} << cacheBits, 0) {
    std::array<Lab, 256> lab{};
    for (std::size_t i = 0; i < 256; ++i) lab[i] = labOf(packed(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]));
    std::iota(sortedIndex_.begin(), sortedIndex_.end(), 0);
    std::stable_sort(sortedIndex_.begin(), sortedIndex_.end(),
                     [&](std::uint8_t x, std::uint8_t y) { return lab[x].l < lab[y].l; });
    for (std::size_t p = 0; p < 256; ++p) sorted_[p] = lab[sortedIndex_[p]];
    for (std::size_t i = 0; i < 256; ++i) cells_[cellOf(packed(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]))] = cellExact;
}

std::uint8_t PaletteMapper::search(std::uint32_t rgb) {
    const Lab q = labOf(rgb);
    float best = std::numeric_limits<float>::infinity();
    int bestIndex = 256;
    int bestPosition = 0;
    const auto consider = [&](int p) {
        const Lab& c = sorted_[static_cast<std::size_t>(p)];
        const float dl = c.l - q.l, da = c.a - q.a, db = c.b - q.b;
        const float d = dl * dl + da * da + db * db;
        const int index = sortedIndex_[static_cast<std::size_t>(p)];
        if (d < best || (d == best && index < bestIndex)) {
            best = d;
            bestIndex = index;
            bestPosition = p;
        }
    };
    // The last answer is usually near (neighbouring pixels are alike): it gives
    // the bound that ends both scans early.
    consider(lastPosition_);
    const int start = static_cast<int>(
        std::lower_bound(sorted_.begin(), sorted_.end(), q.l, [](const Lab& c, float l) { return c.l < l; }) -
        sorted_.begin());
    for (int p = start; p < 256; ++p) {
        const float dl = sorted_[static_cast<std::size_t>(p)].l - q.l;
        if (dl * dl > best) break;
        consider(p);
    }
    for (int p = start - 1; p >= 0; --p) {
        const float dl = q.l - sorted_[static_cast<std::size_t>(p)].l;
        if (dl * dl > best) break;
        consider(p);
    }
    lastPosition_ = bestPosition;
    return static_cast<std::uint8_t>(bestIndex);
}

std::uint8_t PaletteMapper::nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const std::uint32_t rgb = packed(red, green, blue);
    std::uint16_t& cell = cells_[cellOf(rgb)];
    if (cell < 256) return static_cast<std::uint8_t>(cell);
    if (cell == cellExact) return exactNearest(rgb);
    // The centre of the cell: each channel's third of its four values.
    cell = search((rgb & 0xFCFCFC) | 0x020202);
    return static_cast<std::uint8_t>(cell);
}

std::uint8_t PaletteMapper::exactNearest(std::uint32_t rgb) {
    const std::size_t slot = slotOf(rgb);
    if (cacheKeys_[slot] == rgb + 1) return cacheAnswers_[slot];
    const std::uint8_t answer = search(rgb);
    cacheKeys_[slot] = rgb + 1;
    cacheAnswers_[slot] = answer;
    return answer;
}

std::vector<std::uint8_t> PaletteMapper::map(const RgbPicture& picture, bool dither) {
    const std::size_t width = static_cast<std::size_t>(std::max(picture.width, 0));
    const std::size_t height = static_cast<std::size_t>(std::max(picture.height, 0));
    std::vector<std::uint8_t> indices(width * height);
    if (!dither) {
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const std::uint8_t* p = picture.rgb.data() + 3 * i;
            indices[i] = nearest(p[0], p[1], p[2]);
        }
        return indices;
    }
    // Errors in sixteenths, one pixel of margin at either end of a line.
    std::vector<int> current((width + 2) * 3, 0), below((width + 2) * 3, 0);
    for (std::size_t y = 0; y < height; ++y) {
        std::fill(below.begin(), below.end(), 0);
        const std::uint8_t* line = picture.rgb.data() + 3 * width * y;
        for (std::size_t x = 0; x < width; ++x) {
            int* error = current.data() + 3 * (x + 1);
            int wanted[3];
            for (int c = 0; c < 3; ++c) wanted[c] = std::clamp(line[3 * x + c] + ((error[c] + 8) >> 4), 0, 255);
            const std::uint8_t index = nearest(static_cast<std::uint8_t>(wanted[0]), static_cast<std::uint8_t>(wanted[1]),
                                             static_cast<std::uint8_t>(wanted[2]));
            indices[y * width + x] = index;
            int* next = below.data() + 3 * (x + 1);
            for (int c = 0; c < 3; ++c) {
                const int e = wanted[c] - palette_[3 * std::size_t{index} + static_cast<std::size_t>(c)];
                error[3 + c] += 7 * e;
                next[c - 3] += 3 * e;
                next[c] += 5 * e;
                next[c + 3] += e;
            }
        }
        std::swap(current, below);
    }
    return indices;
}

}  // namespace Pitwright
