// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/palette_mapper.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Pitwright {

namespace {

constexpr std::uint16_t cellUnknown = 0xFFFF;
constexpr std::uint16_t cellExact = 0x8000;
constexpr std::uint32_t regionUnknown = std::numeric_limits<std::uint32_t>::max();

// The regions cover lightness 0..112 and a, b -128..128 (in quarter units
// below), more than sRGB reaches; a point outside (none an sRGB colour
// gives) is weighed against every entry.
constexpr std::int32_t fineSide = 32, coarseSide = 2 * fineSide;
constexpr std::int32_t chromaOrigin = -512;
constexpr std::size_t fineLightnessSteps = 14, fineChromaSteps = 32;
constexpr std::size_t coarseChromaSteps = fineChromaSteps / 2;

std::size_t cellOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return (red >> 2) << 12 | (green >> 2) << 6 | blue >> 2;
}

// A colour's place among the 64 of its cell.
std::size_t placeInCell(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return (red & 3) << 4 | (green & 3) << 2 | (blue & 3);
}

// CIE Lab from tables: each channel's share of X, Y and Z (sRGB made linear,
// times its column of the sRGB to XYZ matrix, over the D65 white's value), and
// the Lab curve (a cube root above a small linear part) with straight lines
// between its points, a few hundred-thousandths of a unit of lightness off.
// The same tables serve the palette and the pictures, so a palette colour
// lands exactly on its entry.
constexpr int curvePoints = 4096;

}  // namespace

struct PaletteMapper::LabTables {
    std::array<std::array<float, 256>, 3> x, y, z;
    std::array<float, curvePoints + 2> curve;
};

const PaletteMapper::LabTables& PaletteMapper::labTables() {
    static const LabTables tables = [] {
        LabTables t{};
        constexpr double matrix[3][3] = {{0.4124564, 0.3575761, 0.1804375},
                                         {0.2126729, 0.7151522, 0.0721750},
                                         {0.0193339, 0.1191920, 0.9503041}};
        constexpr double white[3] = {0.95047, 1.0, 1.08883};
        for (std::size_t i = 0; i < 256; ++i) {
            const double c = static_cast<double>(i) / 255.0;
            const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            for (std::size_t channel = 0; channel < 3; ++channel) {
                t.x[channel][i] = static_cast<float>(linear * matrix[0][channel] / white[0]);
                t.y[channel][i] = static_cast<float>(linear * matrix[1][channel] / white[1]);
                t.z[channel][i] = static_cast<float>(linear * matrix[2][channel] / white[2]);
            }
        }
        constexpr double delta = 6.0 / 29.0;
        for (std::size_t i = 0; i < t.curve.size(); ++i) {
            const double x = static_cast<double>(i) / curvePoints;
            t.curve[i] = static_cast<float>(x > delta * delta * delta ? std::cbrt(x) : x / (3 * delta * delta) + 4.0 / 29.0);
        }
        return t;
    }();
    return tables;
}

namespace {

inline float labCurve(const std::array<float, curvePoints + 2>& table, float t) {
    const float below = t > 1.0f ? 1.0f : t;
    const float at = (below < 0.0f ? 0.0f : below) * curvePoints;
    const auto i = static_cast<std::int32_t>(at);
    const float* point = table.data() + i;
    return point[0] + (point[1] - point[0]) * (at - static_cast<float>(i));
}

std::uint32_t packed(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

// Lab in quarter units: L 0..400, a and b within +-600, so a squared distance
// stays below 2^23 and leaves the low byte of a 32-bit key for the index.
inline std::int32_t quarterUnits(float value) {
    const float quarters = value * 4;
    return static_cast<std::int32_t>(quarters + std::copysign(0.5f, quarters));
}

// One channel's Floyd-Steinberg error on its way along a line.
struct Spread {
    int right = 0;      // for the next pixel: 7/16 of this one's error
    int nearBelow = 0;  // for the pixel below this one: 5/16 of its error and 1/16 of the one before
    int farBelow = 0;   // for the pixel below the next: 1/16 of this one's error

    int wanted(int value, int fromAbove) const { return std::clamp(value + ((fromAbove + right + 8) >> 4), 0, 255); }
    // The pixel below the one before is complete once this one adds its 3/16.
    void pass(int error, int* below) {
        below[-3] = nearBelow + 3 * error;
        right = 7 * error;
        nearBelow = farBelow + 5 * error;
        farBelow = error;
    }
};

std::int64_t squaredLength(std::int64_t l, std::int64_t a, std::int64_t b) { return l * l + a * a + b * b; }

}  // namespace

PaletteMapper::Lab PaletteMapper::labOf(std::uint32_t rgb) {
    const LabTables& t = labTables();
    const std::size_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    const float fx = labCurve(t.curve, t.x[0][r] + t.x[1][g] + t.x[2][b]);
    const float fy = labCurve(t.curve, t.y[0][r] + t.y[1][g] + t.y[2][b]);
    const float fz = labCurve(t.curve, t.z[0][r] + t.z[1][g] + t.z[2][b]);
    return {quarterUnits(116 * fy - 16), quarterUnits(500 * (fx - fy)), quarterUnits(200 * (fy - fz))};
}

PaletteMapper::PaletteMapper(const PcxPalette& palette)
    : palette_(palette),
      coarseRegions_(fineLightnessSteps / 2 * coarseChromaSteps * coarseChromaSteps, Region{0, regionUnknown}),
      fineRegions_(fineLightnessSteps * fineChromaSteps * fineChromaSteps, Region{0, regionUnknown}),
      cells_(std::size_t{1} << 18, cellUnknown) {
    std::array<std::uint32_t, 256> colours{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        colours[i] = packed(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
        if (std::find(colours.begin(), colours.begin() + i, colours[i]) != colours.begin() + i) continue;
        const Lab lab = labOf(colours[i]);
        entries_[i] = {lab.l, lab.a, lab.b, i};
        candidates_.push_back(static_cast<std::uint8_t>(i));
        std::uint16_t& cell = cells_[cellOf(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2])];
        if (cell == cellUnknown) {
            cell = static_cast<std::uint16_t>(cellExact | (exactAnswers_.size() / 64));
            exactAnswers_.resize(exactAnswers_.size() + 64, cellUnknown);
        }
    }
    // The whole palette is the first run, the one every region narrows.
    everyEntry_ = {0, static_cast<std::uint32_t>(candidates_.size())};
}

// Keeps of a region's candidates those that can be nearest to some point of
// the box of side units from low: an entry is dropped when the one nearest the
// box's centre is nearer than it (or as near with a lower index) everywhere in
// the box. Their distances differ by a linear function of the point, so the
// corners of the box bound it, and a dropped entry never wins a search there.
PaletteMapper::Region PaletteMapper::narrowed(Region from, const Lab& low, std::int32_t side) {
    const Lab centre{low.l + side / 2, low.a + side / 2, low.b + side / 2};
    std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t bestAt = from.first;
    for (std::uint32_t i = from.first; i < from.first + from.count; ++i) {
        const Candidate& c = entries_[candidates_[i]];
        const std::int32_t dl = c.l - centre.l, da = c.a - centre.a, db = c.b - centre.b;
        const auto key = static_cast<std::uint32_t>(dl * dl + da * da + db * db) << 8 | c.index;
        if (key < best) {
            best = key;
            bestAt = i;
        }
    }
    const Candidate nearest = entries_[candidates_[bestAt]];
    const std::int64_t nearestLength = squaredLength(nearest.l, nearest.a, nearest.b);
    const Region result{static_cast<std::uint32_t>(candidates_.size()), 0};
    std::uint32_t count = 0;
    for (std::uint32_t i = from.first; i < from.first + from.count; ++i) {
        const Candidate& c = entries_[candidates_[i]];
        if (i != bestAt) {
            // Over the box, |p - c|^2 - |p - nearest|^2 = |c|^2 - |nearest|^2 - 2 p.(c - nearest).
            const std::int64_t w[3] = {c.l - nearest.l, c.a - nearest.a, c.b - nearest.b};
            const std::int64_t lo[3] = {low.l, low.a, low.b};
            std::int64_t most = 0;
            for (int k = 0; k < 3; ++k) most += w[k] * (w[k] > 0 ? lo[k] + side - 1 : lo[k]);
            const std::int64_t least = squaredLength(c.l, c.a, c.b) - nearestLength - 2 * most;
            if (least > 0 || (least == 0 && nearest.index < c.index)) continue;
        }
        candidates_.push_back(static_cast<std::uint8_t>(c.index));
        ++count;
    }
    return {result.first, count};
}

PaletteMapper::Region PaletteMapper::region(std::size_t coarse, std::size_t fine) {
    Region& found = fineRegions_[fine];
    if (found.count != regionUnknown) return found;
    Region& parent = coarseRegions_[coarse];
    const auto origin = [](std::size_t step, std::int32_t side, std::int32_t start) {
        return start + static_cast<std::int32_t>(step) * side;
    };
    if (parent.count == regionUnknown) {
        const std::size_t l = coarse / (coarseChromaSteps * coarseChromaSteps);
        const std::size_t a = coarse / coarseChromaSteps % coarseChromaSteps, b = coarse % coarseChromaSteps;
        parent = narrowed(everyEntry_,
                          {origin(l, coarseSide, 0), origin(a, coarseSide, chromaOrigin), origin(b, coarseSide, chromaOrigin)},
                          coarseSide);
    }
    const std::size_t l = fine / (fineChromaSteps * fineChromaSteps);
    const std::size_t a = fine / fineChromaSteps % fineChromaSteps, b = fine % fineChromaSteps;
    found = narrowed(parent, {origin(l, fineSide, 0), origin(a, fineSide, chromaOrigin), origin(b, fineSide, chromaOrigin)},
                     fineSide);
    return found;
}

std::uint8_t PaletteMapper::search(const Lab& lab) {
    const auto l = static_cast<std::uint32_t>(lab.l) / fineSide;
    const auto a = static_cast<std::uint32_t>(lab.a - chromaOrigin) / fineSide;
    const auto b = static_cast<std::uint32_t>(lab.b - chromaOrigin) / fineSide;
    Region within = everyEntry_;
    if (l < fineLightnessSteps && a < fineChromaSteps && b < fineChromaSteps) {
        within = region((l / 2 * coarseChromaSteps + a / 2) * coarseChromaSteps + b / 2,
                        (l * fineChromaSteps + a) * fineChromaSteps + b);
    }
    // Each distance with its index in the low byte: the smallest key is the
    // nearest entry, and of equally near ones the first.
    const auto key = [&lab](const Candidate& c) {
        const std::int32_t dl = c.l - lab.l, da = c.a - lab.a, db = c.b - lab.b;
        return static_cast<std::uint32_t>(dl * dl + da * da + db * db) << 8 | c.index;
    };
    std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
    const std::uint8_t* c = candidates_.data() + within.first;
    for (std::uint32_t i = 0; i < within.count; ++i) best = std::min(best, key(entries_[c[i]]));
    return static_cast<std::uint8_t>(best & 0xFF);
}

std::uint8_t PaletteMapper::fillCell(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    std::uint16_t& cell = cells_[cellOf(red, green, blue)];
    if (cell == cellUnknown) {
        // The centre of the cell: each channel's third of its four values.
        cell = search(labOf(((red & 0xFC) | 2) << 16 | ((green & 0xFC) | 2) << 8 | ((blue & 0xFC) | 2)));
        return static_cast<std::uint8_t>(cell);
    }
    std::uint16_t& exact = exactAnswers_[std::size_t{cell & 0xFFu} * 64 + placeInCell(red, green, blue)];
    if (exact == cellUnknown) exact = search(labOf(red << 16 | green << 8 | blue));
    return static_cast<std::uint8_t>(exact);
}

inline std::uint8_t PaletteMapper::answer(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    const std::uint16_t cell = cells_[cellOf(red, green, blue)];
    if (cell < 256) return static_cast<std::uint8_t>(cell);
    return fillCell(red, green, blue);
}

std::uint8_t PaletteMapper::nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return answer(red, green, blue);
}

std::vector<std::uint8_t> PaletteMapper::map(const RgbPicture& picture, bool dither) {
    const std::size_t width = static_cast<std::size_t>(std::max(picture.width, 0));
    const std::size_t height = static_cast<std::size_t>(std::max(picture.height, 0));
    std::vector<std::uint8_t> indices(width * height);
    if (!dither) {
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const std::uint8_t* p = picture.rgb.data() + 3 * i;
            indices[i] = answer(p[0], p[1], p[2]);
        }
        return indices;
    }
    // Errors in sixteenths. What the line above left for each pixel waits in
    // a row; what the pixel to the left passes on, and what the line below
    // still collects from this pixel and the one before, are carried along.
    // Rows start with a pixel of margin.
    //
    // Each pixel waits for the answer of the one to its left, a chain of
    // memory reads and sums no faster than its latency. A pixel's error
    // from above is complete once the line above is two pixels further, so
    // a few lines run at once, each two pixels behind the one above it: their
    // chains are independent and the processor overlaps them. The result is
    // that of one line after the other.
    constexpr std::size_t linesAtOnce = 4;
    const std::size_t rowLength = 3 * (width + 1);
    std::vector<int> errors((linesAtOnce + 1) * rowLength, 0);
    struct Line {
        const std::uint8_t* rgb;
        std::uint8_t* out;
        const int* above;
        int* below;
        Spread red, green, blue;
    };
    const auto step = [&](Line& line, std::size_t x) __attribute__((always_inline)) {
        const int* from = line.above + 3 * (x + 1);
        const int r = line.red.wanted(line.rgb[3 * x], from[0]);
        const int g = line.green.wanted(line.rgb[3 * x + 1], from[1]);
        const int b = line.blue.wanted(line.rgb[3 * x + 2], from[2]);
        const std::uint8_t index =
            answer(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(g), static_cast<std::uint32_t>(b));
        line.out[x] = index;
        const std::uint8_t* chosen = palette_.data() + 3 * std::size_t{index};
        int* to = line.below + 3 * (x + 1);
        line.red.pass(r - chosen[0], to);
        line.green.pass(g - chosen[1], to + 1);
        line.blue.pass(b - chosen[2], to + 2);
        if (x + 1 == width) {
            to[0] = line.red.nearBelow;
            to[1] = line.green.nearBelow;
            to[2] = line.blue.nearBelow;
        }
    };
    const auto lineAt = [&](std::size_t y) {
        return Line{picture.rgb.data() + 3 * width * y, indices.data() + width * y,
                    errors.data() + y % (linesAtOnce + 1) * rowLength, errors.data() + (y + 1) % (linesAtOnce + 1) * rowLength,
                    {}, {}, {}};
    };
    std::size_t y = 0;
    for (; y + linesAtOnce <= height; y += linesAtOnce) {
        std::array<Line, linesAtOnce> lines;
        for (std::size_t i = 0; i < linesAtOnce; ++i) lines[i] = lineAt(y + i);
        for (std::size_t t = 0; t < width + 2 * (linesAtOnce - 1); ++t) {
            for (std::size_t i = 0; i < linesAtOnce; ++i) {
                // Wraps around below the first pixel, so one test keeps x in the line.
                const std::size_t x = t - 2 * i;
                if (x < width) step(lines[i], x);
            }
        }
    }
    for (; y < height; ++y) {
        Line line = lineAt(y);
        for (std::size_t x = 0; x < width; ++x) step(line, x);
    }
    return indices;
}

}  // namespace Pitwright
