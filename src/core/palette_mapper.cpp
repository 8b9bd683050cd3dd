// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/palette_mapper.h"

#include <algorithm>
#include <cmath>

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

// The Lab curve (a cube root above a small linear part) from a table with
// straight lines between its points: a few hundred-thousandths of a unit of
// lightness off, and the same for every colour, palette colours included.
constexpr int curvePoints = 4096;

const std::array<float, curvePoints + 2>& labCurveTable() {
    static const std::array<float, curvePoints + 2> table = [] {
        std::array<float, curvePoints + 2> t{};
        constexpr double delta = 6.0 / 29.0;
        for (int i = 0; i < curvePoints + 2; ++i) {
            const double x = static_cast<double>(i) / curvePoints;
            t[static_cast<std::size_t>(i)] =
                static_cast<float>(x > delta * delta * delta ? std::cbrt(x) : x / (3 * delta * delta) + 4.0 / 29.0);
        }
        return t;
    }();
    return table;
}

float labCurve(float t) {
    const auto& table = labCurveTable();
    const float at = std::clamp(t, 0.0f, 1.0f) * curvePoints;
    const auto i = static_cast<std::size_t>(at);
    return table[i] + (table[i + 1] - table[i]) * (at - static_cast<float>(i));
}

std::uint32_t packed(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

// Lab in quarter units: L 0..400, a and b within +-600, so a squared distance
// stays below 2^23 and leaves the low byte of a 32-bit key for the index.
std::int32_t quarterUnits(float value) { return static_cast<std::int32_t>(std::lround(value * 4)); }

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
    for (std::size_t i = 0; i < 256; ++i) {
        const Lab lab = labOf(packed(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]));
        paletteL_[i] = quarterUnits(lab.l);
        paletteA_[i] = quarterUnits(lab.a);
        paletteB_[i] = quarterUnits(lab.b);
    }
    for (std::size_t i = 0; i < 256; ++i) cells_[cellOf(packed(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]))] = cellExact;
}

std::uint8_t PaletteMapper::search(std::uint32_t rgb) {
    const Lab lab = labOf(rgb);
    const std::int32_t l = quarterUnits(lab.l), a = quarterUnits(lab.a), b = quarterUnits(lab.b);
    // Every entry, each distance with its index in the low byte: the smallest
    // key is the nearest entry, and of equally near ones the first. A straight
    // loop over all 256 costs no more than skipping by lightness did, which
    // saves little when the picture's colours are far from the palette's.
    std::uint32_t best = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < 256; ++i) {
        const std::int32_t dl = paletteL_[i] - l, da = paletteA_[i] - a, db = paletteB_[i] - b;
        const auto key = static_cast<std::uint32_t>(dl * dl + da * da + db * db) << 8 | static_cast<std::uint32_t>(i);
        best = std::min(best, key);
    }
    return static_cast<std::uint8_t>(best & 0xFF);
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
