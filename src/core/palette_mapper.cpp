// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/palette_mapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Pitwright {

namespace {

// Where the processor has AVX2 (x86-64 machines since 2013), the functions
// that do the work get a second build with it, chosen once when the program
// loads: twice the lanes for the search, and single instructions for
// widening bytes, clamping and blending. FMA stays off, as in the first build:
// a fused multiply-add rounds once where two steps round twice, and every
// machine must put a colour at the same Lab.
// GCC's clones only: Clang 14 leaves a member function's clones unresolved
// for callers in other files.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__)
#define PITWRIGHT_BOTH_BUILDS __attribute__((target_clones("avx2", "default")))
#endif
#ifndef PITWRIGHT_BOTH_BUILDS
#define PITWRIGHT_BOTH_BUILDS
#endif

constexpr std::uint16_t cellUnknown = 0xFFFF;
constexpr std::uint16_t cellExact = 0x8000;
// Points weighed side by side in a box's search.
constexpr std::size_t lanes = 16;

// Cells are laid out box by box (8x8x8 cells, 32 values a channel), each
// box corner by corner (4x4x4 cells), so a box's cells are answered into one
// run and a picture's neighbouring colours, which mostly share a corner, sit
// in the same few cache lines. The bits of a cell's place: red, green and
// blue's top three, then their fourth, then their fifth and sixth.
struct CellBits {
    std::array<std::array<std::uint32_t, 256>, 3> of{};
    constexpr CellBits() {
        for (unsigned shift = 0; shift < 3; ++shift)
            for (std::uint32_t value = 0; value < 256; ++value)
                of[2 - shift][value] = (value >> 5) << (9 + 3 * shift) |
                                       (value >> 4 & 1) << (6 + shift) |
                                       (value >> 2 & 3) << (2 * shift);
    }
};
constexpr CellBits cellBits;

std::size_t cellOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return cellBits.of[0][red & 0xFF] | cellBits.of[1][green & 0xFF] | cellBits.of[2][blue & 0xFF];
}

// A colour's place among the 64 of its cell.
std::size_t placeInCell(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return (red & 3) << 4 | (green & 3) << 2 | (blue & 3);
}

// CIE Lab from tables of each channel's share of X, Y and Z (sRGB made
// linear, times its column of the sRGB to XYZ matrix, over the D65 white's
// value), and the Lab curve (a cube root above a small linear part) worked
// out several values at a time. The same steps serve the palette and the
// pictures, so a palette colour lands exactly on its entry: every step works
// lane by lane, so four lanes or eight give each value the same result.
using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));
using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = std::int32_t __attribute__((vector_size(32)));

// The vector of whole numbers as wide as a vector of floats.
template <typename F>
using IntsOf = std::conditional_t<sizeof(F) == sizeof(Floats), Ints, Ints8>;

// The Lab curve of values from 0 to 1 (sums of the tables, never negative).
// The cube root is t times the square of t's inverse cube root, which comes
// from a first guess off the float's bits (within 7 %) and two of Newton's
// steps, each squaring the relative error and none dividing: the root is then
// within 2.3e-5 of itself, a fortieth of a hundredth of a unit of L. Below
// (6/29)^3 the curve's straight part.
// Vectors go in and out by reference: an eight-lane one passed by value
// would be passed differently by the two builds.
template <typename F>
inline void labCurve(const F& t, F& curve) {
    using I = IntsOf<F>;
    I bits;
    std::memcpy(&bits, &t, sizeof bits);
    bits = 0x54a21d2a - __builtin_convertvector(__builtin_convertvector(bits, F) * (1.0f / 3), I);
    F inverse;
    std::memcpy(&inverse, &bits, sizeof inverse);
    const F third = t * (1.0f / 3);
    for (int step = 0; step < 2; ++step)
        inverse = inverse * (4.0f / 3 - third * (inverse * inverse * inverse));
    constexpr float delta = 6.0f / 29.0f;
    curve = t > delta * delta * delta ? t * (inverse * inverse)
                                      : t * (1.0f / (3 * delta * delta)) + 4.0f / 29.0f;
}

// Lab in quarter units: L 0..400, a and b within +-600, so a squared distance
// stays below 2^23 and leaves the low byte of a 32-bit key for the index.
// Rounded half away from zero.
template <typename F>
inline void quarterUnits(const F& value, F& rounded) {
    using I = IntsOf<F>;
    const F quarters = value * 4;
    I sign, half;
    std::memcpy(&sign, &quarters, sizeof sign);
    const F halves = F{} + 0.5f;
    std::memcpy(&half, &halves, sizeof half);
    half |= sign & static_cast<std::int32_t>(0x80000000u);
    F rounding;
    std::memcpy(&rounding, &half, sizeof rounding);
    rounded = __builtin_convertvector(__builtin_convertvector(quarters + rounding, I), F);
}

}  // namespace

struct PaletteMapper::LabTables {
    std::array<std::array<float, 256>, 3> x, y, z;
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
        return t;
    }();
    return tables;
}

namespace {

std::uint32_t packed(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

}  // namespace

PaletteMapper::Lab PaletteMapper::labOf(std::uint32_t rgb) {
    const LabTables& t = labTables();
    const std::size_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    Floats f;
    labCurve(Floats{t.x[0][r] + t.x[1][g] + t.x[2][b], t.y[0][r] + t.y[1][g] + t.y[2][b],
                    t.z[0][r] + t.z[1][g] + t.z[2][b], 0.0f},
             f);
    const Floats fx{f[0], f[0], f[0], f[0]}, fy{f[1], f[1], f[1], f[1]}, fz{f[2], f[2], f[2], f[2]};
    Floats lightness, greenRed, blueYellow;
    quarterUnits(Floats(116 * fy - 16), lightness);
    quarterUnits(Floats(500 * (fx - fy)), greenRed);
    quarterUnits(Floats(200 * (fy - fz)), blueYellow);
    return {static_cast<std::int32_t>(lightness[0]), static_cast<std::int32_t>(greenRed[0]),
            static_cast<std::int32_t>(blueYellow[0])};
}

PaletteMapper::PaletteMapper(const PcxPalette& palette, const PaletteEntries& keptOut)
    : palette_(palette), cells_(std::size_t{1} << 18, cellUnknown) {
    std::array<std::uint32_t, 256> colours{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        colours[i] = packed(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
        if (keptOut.test(i)) continue;
        bool repeat = false;
        for (const std::uint8_t earlier : distinct_)
            repeat = repeat || colours[earlier] == colours[i];
        if (repeat) continue;
        entries_[i] = labOf(colours[i]);
        distinct_.push_back(static_cast<std::uint8_t>(i));
        exactColours_.push_back(colours[i] << 8 | i);
        std::uint16_t& cell =
            cells_[cellOf(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2])];
        if (cell == cellUnknown) {
            exactInBox_[cellOf(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]) >> 9] = true;
            cell = static_cast<std::uint16_t>(cellExact | (exactAnswers_.size() / 64));
            exactAnswers_.resize(exactAnswers_.size() + 64, cellUnknown);
        }
    }
    if (distinct_.empty()) throw std::invalid_argument("every colour of the palette is kept out");
    std::sort(exactColours_.begin(), exactColours_.end());
}

// Keeps of the entries from those that can be nearest to some point of the
// box from low to high (inclusive): an entry is dropped when the one nearest
// the box's centre is nearer than it (or as near with a lower index)
// everywhere in the box. Their squared distances differ by a linear function
// of the point, so the corners of the box bound it, and a dropped entry never
// wins a search there. Keeps the order of from.
PITWRIGHT_BOTH_BUILDS void PaletteMapper::pickCandidates(const std::vector<std::uint8_t>& from,
                                                         const Lab& low, const Lab& high,
                                                         std::vector<std::uint8_t>& kept) const {
    // The entries side by side, channel by channel, so the weighing below runs
    // several at a time. Quarter units of Lab keep every term within +-2^23,
    // so 32 bits do.
    const std::size_t n = from.size();
    alignas(32) std::array<std::int32_t, 256> el, ea, eb, length;
    alignas(32) std::array<std::uint32_t, 256> key;
    for (std::size_t k = 0; k < n; ++k) {
        const Lab& c = entries_[from[k]];
        el[k] = c.l, ea[k] = c.a, eb[k] = c.b;
    }
    const Lab centre{(low.l + high.l) / 2, (low.a + high.a) / 2, (low.b + high.b) / 2};
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t dl = el[k] - centre.l, da = ea[k] - centre.a, db = eb[k] - centre.b;
        key[k] = static_cast<std::uint32_t>(dl * dl + da * da + db * db) << 8 | from[k];
        length[k] = el[k] * el[k] + ea[k] * ea[k] + eb[k] * eb[k];
    }
    std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t k = 0; k < n; ++k) best = std::min(best, key[k]);
    const std::uint32_t nearestIndex = best & 0xFF;
    const Lab& nearest = entries_[nearestIndex];
    const std::int32_t nearestLength =
        nearest.l * nearest.l + nearest.a * nearest.a + nearest.b * nearest.b;
    // Over the box, |p - c|^2 - |p - nearest|^2 = |c|^2 - |nearest|^2 - 2 p.(c - nearest);
    // an entry is kept when that can be below zero (or zero, for a lower index).
    alignas(32) std::array<std::uint8_t, 256> keep;
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t wl = el[k] - nearest.l, wa = ea[k] - nearest.a, wb = eb[k] - nearest.b;
        const std::int32_t most = wl * (wl > 0 ? high.l : low.l) + wa * (wa > 0 ? high.a : low.a) +
                                  wb * (wb > 0 ? high.b : low.b);
        const std::int32_t least = length[k] - nearestLength - 2 * most;
        const std::uint32_t index = from[k];
        keep[k] = static_cast<std::uint8_t>(index == nearestIndex || least < 0 ||
                                            (least == 0 && index < nearestIndex));
    }
    kept.resize(n);
    std::size_t count = 0;
    for (std::size_t k = 0; k < n; ++k) {
        kept[count] = from[k];
        count += keep[k];
    }
    kept.resize(count);
}

// The nearest of the candidates for each of the points [first, first + count),
// count a multiple of lanes. Lab in quarter units and squared distances (below
// 2^23) are whole numbers a float holds exactly, so the distances are the
// integer ones; each with its index in the low byte, the smallest key is the
// nearest entry, and of equally near ones the first. The inner loop runs the
// same steps on every lane, so the compiler does them several at a time.
PITWRIGHT_BOTH_BUILDS void PaletteMapper::searchPoints(
    std::size_t first, std::size_t count, const std::vector<std::uint8_t>& candidates) {
    const std::size_t n = candidates.size();
    std::array<float, 256> cl{}, ca{}, cb{};
    std::array<std::int32_t, 256> ci{};
    for (std::size_t c = 0; c < n; ++c) {
        const Lab& entry = entries_[candidates[c]];
        cl[c] = static_cast<float>(entry.l);
        ca[c] = static_cast<float>(entry.a);
        cb[c] = static_cast<float>(entry.b);
        ci[c] = candidates[c];
    }
    for (std::size_t start = first; start < first + count; start += lanes) {
        const float* pl = pointL_.data() + start;
        const float* pa = pointA_.data() + start;
        const float* pb = pointB_.data() + start;
        std::array<std::int32_t, lanes> best;
        best.fill(std::numeric_limits<std::int32_t>::max());
        for (std::size_t c = 0; c < n; ++c) {
            for (std::size_t lane = 0; lane < lanes; ++lane) {
                const float dl = pl[lane] - cl[c], da = pa[lane] - ca[c], db = pb[lane] - cb[c];
                best[lane] =
                    std::min(best[lane],
                             static_cast<std::int32_t>(dl * dl + da * da + db * db) << 8 | ci[c]);
            }
        }
        for (std::size_t lane = 0; lane < lanes; ++lane)
            pointAnswer_[start + lane] = static_cast<std::uint8_t>(best[lane] & 0xFF);
    }
}

// Answers every cell of the box of 8x8x8 cells that holds red, green, blue
// (at the cell's centre), and every colour of its cells that hold a palette
// colour. The box's eight corners of 4x4x4 cells each pick their own
// candidates from the box's.
PITWRIGHT_BOTH_BUILDS void PaletteMapper::fillBox(std::uint32_t red, std::uint32_t green,
                                                  std::uint32_t blue) {
    const LabTables& t = labTables();
    const std::uint32_t r0 = red & 0xE0, g0 = green & 0xE0, b0 = blue & 0xE0;
    std::array<std::array<float, 8>, 3> xr{}, xg{}, xb{};
    for (std::size_t i = 0; i < 8; ++i) {
        // The centre of a cell: each channel's third of its four values.
        const std::size_t r = r0 + 4 * i + 2, g = g0 + 4 * i + 2, b = b0 + 4 * i + 2;
        xr[0][i] = t.x[0][r], xr[1][i] = t.y[0][r], xr[2][i] = t.z[0][r];
        xg[0][i] = t.x[1][g], xg[1][i] = t.y[1][g], xg[2][i] = t.z[1][g];
        xb[0][i] = t.x[2][b], xb[1][i] = t.y[2][b], xb[2][i] = t.z[2][b];
    }
    // The cells in point order: corner by corner, 64 cells each.
    std::uint16_t* const cells = cells_.data() + cellOf(r0, g0, b0);
    pointL_.resize(512);
    pointA_.resize(512);
    pointB_.resize(512);
    // Eight centres at a time, four along blue on two lines of green, by the
    // same steps as labOf (its sums in the same order), so a centre gets the
    // same Lab either way. The bounds of each corner's points, and (last) of
    // the whole box's.
    std::array<Lab, 9> low, high;
    for (std::size_t corner = 0; corner < 8; ++corner) {
        const Floats8 none = Floats8{} + 1e9f;
        Floats8 lowL = none, lowA = none, lowB = none, highL = -none, highA = -none, highB = -none;
        for (std::size_t point = 64 * corner; point < 64 * corner + 64; point += 8) {
            const std::size_t i = (corner >> 2) * 4 + (point >> 4 & 3),
                              j = (corner >> 1 & 1) * 4 + (point >> 2 & 3), k = (corner & 1) * 4;
            Floats8 sum[3];
            for (std::size_t axis = 0; axis < 3; ++axis) {
                const float first = xr[axis][i] + xg[axis][j],
                            second = xr[axis][i] + xg[axis][j + 1];
                const Floats8 across{first, first, first, first, second, second, second, second};
                const float* blues = xb[axis].data() + k;
                const Floats8 along{blues[0], blues[1], blues[2], blues[3],
                                    blues[0], blues[1], blues[2], blues[3]};
                sum[axis] = across + along;
            }
            Floats8 fx, fy, fz, l, a, b;
            labCurve(sum[0], fx);
            labCurve(sum[1], fy);
            labCurve(sum[2], fz);
            quarterUnits(Floats8(116 * fy - 16), l);
            quarterUnits(Floats8(500 * (fx - fy)), a);
            quarterUnits(Floats8(200 * (fy - fz)), b);
            std::memcpy(pointL_.data() + point, &l, sizeof l);
            std::memcpy(pointA_.data() + point, &a, sizeof a);
            std::memcpy(pointB_.data() + point, &b, sizeof b);
            lowL = l < lowL ? l : lowL, highL = l > highL ? l : highL;
            lowA = a < lowA ? a : lowA, highA = a > highA ? a : highA;
            lowB = b < lowB ? b : lowB, highB = b > highB ? b : highB;
        }
        const auto least = [](const Floats8& v) {
            return static_cast<std::int32_t>(
                std::min({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}));
        };
        const auto greatest = [](const Floats8& v) {
            return static_cast<std::int32_t>(
                std::max({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}));
        };
        low[corner] = {least(lowL), least(lowA), least(lowB)};
        high[corner] = {greatest(highL), greatest(highA), greatest(highB)};
    }
    low[8] = low[0];
    high[8] = high[0];
    for (std::size_t corner = 1; corner < 8; ++corner) {
        low[8] = {std::min(low[8].l, low[corner].l), std::min(low[8].a, low[corner].a),
                  std::min(low[8].b, low[corner].b)};
        high[8] = {std::max(high[8].l, high[corner].l), std::max(high[8].a, high[corner].a),
                   std::max(high[8].b, high[corner].b)};
    }
    const auto add = [&](std::size_t at, const Lab& lab) {
        pointL_[at] = static_cast<float>(lab.l);
        pointA_[at] = static_cast<float>(lab.a);
        pointB_[at] = static_cast<float>(lab.b);
        low[8] = {std::min(low[8].l, lab.l), std::min(low[8].a, lab.a), std::min(low[8].b, lab.b)};
        high[8] = {std::max(high[8].l, lab.l), std::max(high[8].a, lab.a),
                   std::max(high[8].b, lab.b)};
    };
    // Cells that hold a palette colour: each of their 64 colours after the centres.
    std::size_t points = 512;
    const bool anyExact = exactInBox_[cellOf(r0, g0, b0) >> 9];
    for (std::size_t point = 0; anyExact && point < 512; ++point) {
        const std::uint16_t cell = cells[point];
        if (cell == cellUnknown || !(cell & cellExact)) continue;
        pointL_.resize(points + 64);
        pointA_.resize(points + 64);
        pointB_.resize(points + 64);
        const auto corner = static_cast<std::uint32_t>(point / 64),
                   inCorner = static_cast<std::uint32_t>(point % 64);
        for (std::uint32_t place = 0; place < 64; ++place) {
            const std::uint32_t r = r0 + 16 * (corner >> 2) + 4 * (inCorner >> 4) + (place >> 4);
            const std::uint32_t g =
                g0 + 16 * (corner >> 1 & 1) + 4 * (inCorner >> 2 & 3) + (place >> 2 & 3);
            const std::uint32_t b = b0 + 16 * (corner & 1) + 4 * (inCorner & 3) + (place & 3);
            add(points + place, labOf(r << 16 | g << 8 | b));
        }
        points += 64;
    }
    pointAnswer_.resize(points);
    pickCandidates(distinct_, low[8], high[8], boxCandidates_);
    for (std::size_t corner = 0; corner < 8; ++corner) {
        pickCandidates(boxCandidates_, low[corner], high[corner], cornerCandidates_);
        if (cornerCandidates_.size() == 1) {
            std::fill_n(pointAnswer_.begin() + static_cast<std::ptrdiff_t>(64 * corner), 64,
                        cornerCandidates_[0]);
        } else {
            searchPoints(64 * corner, 64, cornerCandidates_);
        }
    }
    if (points > 512) searchPoints(512, points - 512, boxCandidates_);

    if (!anyExact) {
        for (std::size_t point = 0; point < 512; ++point) cells[point] = pointAnswer_[point];
        return;
    }
    std::size_t exactAt = 512;
    for (std::size_t point = 0; point < 512; ++point) {
        std::uint16_t& cell = cells[point];
        if (cell == cellUnknown) {
            cell = pointAnswer_[point];
        } else if (cell & cellExact) {
            std::uint16_t* exact = exactAnswers_.data() + std::size_t{cell & 0xFFu} * 64;
            for (std::size_t place = 0; place < 64; ++place)
                exact[place] = pointAnswer_[exactAt + place];
            exactAt += 64;
        }
    }
}

std::uint8_t PaletteMapper::fillCell(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    std::uint16_t cell = cells_[cellOf(red, green, blue)];
    if (cell == cellUnknown) {
        fillBox(red, green, blue);
        cell = cells_[cellOf(red, green, blue)];
        if (cell < 256) return static_cast<std::uint8_t>(cell);
    }
    std::uint16_t& exact =
        exactAnswers_[std::size_t{cell & 0xFFu} * 64 + placeInCell(red, green, blue)];
    if (exact == cellUnknown) fillBox(red, green, blue);
    return static_cast<std::uint8_t>(exact);
}

inline std::uint8_t PaletteMapper::answer(std::uint32_t red, std::uint32_t green,
                                          std::uint32_t blue) {
    const std::uint16_t cell = cells_[cellOf(red, green, blue)];
    if (cell < 256) return static_cast<std::uint8_t>(cell);
    return fillCell(red, green, blue);
}

std::uint8_t PaletteMapper::nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return answer(red, green, blue);
}

int PaletteMapper::exactEntry(std::uint32_t red, std::uint32_t green, std::uint32_t blue) const {
    const std::uint16_t cell = cells_[cellOf(red, green, blue)];
    if (cell == cellUnknown || !(cell & cellExact)) return -1;
    const std::uint32_t key = (red << 16 | green << 8 | blue) << 8;
    const auto at = std::lower_bound(exactColours_.begin(), exactColours_.end(), key);
    if (at == exactColours_.end() || (*at >> 8) != (key >> 8)) return -1;
    return static_cast<int>(*at & 0xFF);
}

std::vector<std::uint8_t> PaletteMapper::map(const RgbPicture& picture,
                                             const Dithering& dithering) {
    const int strength = std::clamp(dithering.strength, 0, 100);
    if (dithering.method == DitherMethod::None || strength == 0) return mapPlain(picture);
    if (dithering.method == DitherMethod::Ordered) return mapOrdered(picture, strength);
    return mapDiffused(picture, strength, dithering.serpentine);
}

std::vector<std::uint8_t> PaletteMapper::mapPlain(const RgbPicture& picture) {
    const std::size_t width = static_cast<std::size_t>(std::max(picture.width, 0));
    const std::size_t height = static_cast<std::size_t>(std::max(picture.height, 0));
    std::vector<std::uint8_t> indices(width * height);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::uint8_t* p = picture.rgb.data() + 3 * i;
        indices[i] = answer(p[0], p[1], p[2]);
    }
    return indices;
}

std::vector<std::uint8_t> PaletteMapper::mapOrdered(const RgbPicture& picture, int strength) {
    static constexpr std::array<std::uint8_t, 64> bayer{
        0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, 12, 44, 4,  36, 14, 46,
        6,  38, 60, 28, 52, 20, 62, 30, 54, 22, 3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27,
        49, 17, 57, 25, 15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};
    // The spacing of an even grid of as many colours as are in use.
    const double levels = std::cbrt(static_cast<double>(distinct_.size()));
    const double spread = levels < 2.0 ? 255.0 : std::min(255.0, 255.0 / (levels - 1.0));
    std::array<int, 64> offsets{};
    for (std::size_t i = 0; i < 64; ++i)
        offsets[i] = static_cast<int>(
            std::lround((2.0 * bayer[i] + 1 - 64) / 128.0 * spread * strength / 100.0));
    const std::size_t width = static_cast<std::size_t>(std::max(picture.width, 0));
    const std::size_t height = static_cast<std::size_t>(std::max(picture.height, 0));
    std::vector<std::uint8_t> indices(width * height);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t i = y * width + x;
            const std::uint8_t* p = picture.rgb.data() + 3 * i;
            if (const int exact = exactEntry(p[0], p[1], p[2]); exact >= 0) {
                indices[i] = static_cast<std::uint8_t>(exact);
                continue;
            }
            const int offset = offsets[(y & 7) * 8 + (x & 7)];
            const auto channel = [offset](int value) {
                return static_cast<std::uint32_t>(std::clamp(value + offset, 0, 255));
            };
            indices[i] = answer(channel(p[0]), channel(p[1]), channel(p[2]));
        }
    return indices;
}

// Errors wait in sixteenths, red, green and blue (and a fourth lane left at
// zero) side by side. Rows of what a line leaves for the one below have a
// pixel of margin at both ends; pixel x's slot is x + 1.
//
// Each pixel waits for the answer of the one before it, a chain of memory
// reads and sums no faster than its latency. Left to right, a pixel's error
// from above is complete once the line above is two pixels further on, so a
// few lines run at once, each two pixels behind the one above: their chains
// are independent and the processor overlaps them. The result is that of
// one line after the other. What the pixel before passes on, and what the
// line below still collects from this pixel and the one before, are carried
// along; a row is written once per slot, when its sum is complete.
// Serpentine scanning turns at every line, so its lines run one at a time.
PITWRIGHT_BOTH_BUILDS std::vector<std::uint8_t> PaletteMapper::mapDiffused(
    const RgbPicture& picture, int strength, bool serpentine) {
    const std::size_t width = static_cast<std::size_t>(std::max(picture.width, 0));
    const std::size_t height = static_cast<std::size_t>(std::max(picture.height, 0));
    std::vector<std::uint8_t> indices(width * height);
    if (width == 0 || height == 0) return indices;
    std::array<Ints, 256> colours;
    for (std::size_t i = 0; i < 256; ++i)
        colours[i] = Ints{palette_[3 * i], palette_[3 * i + 1], palette_[3 * i + 2], 0};
    const Ints zero{}, most = zero + 255, half = zero + 8;
    constexpr int highest = 255 + errorMargin, lowest = -errorMargin;
    const Ints highestLane = zero + highest, lowestLane = zero + lowest;
    // The colour a pixel asks for: its own plus the error it takes in (the
    // sum in sixteenths), that error scaled down as a whole when the colour
    // would lie beyond the margin.
    const auto wantedOf = [&](const Ints& colour, const Ints& sum) __attribute__((always_inline)) {
        Ints error = (sum + half) >> 4;
        if (strength != 100) error = error * strength / 100;
        Ints wanted = colour + error;
        const Ints outside = (wanted > highestLane) | (wanted < lowestLane);
        if (__builtin_expect((outside[0] | outside[1] | outside[2]) != 0, 0)) {
            float share = 1.0f;
            for (int c = 0; c < 3; ++c) {
                if (wanted[c] > highest)
                    share = std::min(share, static_cast<float>(highest - colour[c]) /
                                                static_cast<float>(error[c]));
                else if (wanted[c] < lowest)
                    share = std::min(share, static_cast<float>(lowest - colour[c]) /
                                                static_cast<float>(error[c]));
            }
            if (share < 1.0f) {
                for (int c = 0; c < 3; ++c)
                    error[c] = static_cast<std::int32_t>(static_cast<float>(error[c]) * share);
                wanted = colour + error;
            }
        }
        return wanted;
    };
    // A pixel's answer, and the error it passes on (none when the pixel is
    // exactly a colour of the palette).
    const auto mapPixel = [&](const std::uint8_t* p, const Ints& sum, std::uint8_t& out)
        __attribute__((always_inline)) {
        // Most colours are in no cell of a palette colour: one look at the cell tells.
        const std::uint16_t own = cells_[cellOf(p[0], p[1], p[2])];
        if (__builtin_expect(own != cellUnknown && (own & cellExact) != 0, 0)) {
            if (const int exact = exactEntry(p[0], p[1], p[2]); exact >= 0) {
                out = static_cast<std::uint8_t>(exact);
                return Ints{};
            }
        }
        const Ints wanted = wantedOf(Ints{p[0], p[1], p[2], 0}, sum);
        const Ints look = wanted < zero ? zero : wanted > most ? most : wanted;
        const std::uint8_t index =
            answer(static_cast<std::uint32_t>(look[0]), static_cast<std::uint32_t>(look[1]),
                   static_cast<std::uint32_t>(look[2]));
        out = index;
        return Ints(wanted - colours[index]);
    };

    if (serpentine) {
        std::vector<Ints> here(width + 2, Ints{}), below(width + 2, Ints{});
        for (std::size_t y = 0; y < height; ++y) {
            const bool leftward = (y & 1) != 0;
            std::fill(below.begin(), below.end(), Ints{});
            for (std::size_t step = 0; step < width; ++step) {
                const std::size_t x = leftward ? width - 1 - step : step;
                const std::size_t at = x + 1, ahead = leftward ? at - 1 : at + 1,
                                  behind = leftward ? at + 1 : at - 1;
                const Ints spread = mapPixel(picture.rgb.data() + 3 * (y * width + x), here[at],
                                             indices[y * width + x]);
                here[ahead] += (spread << 3) - spread;
                below[behind] += spread + spread + spread;
                below[at] += (spread << 2) + spread;
                below[ahead] += spread;
            }
            std::swap(here, below);
        }
        return indices;
    }

    constexpr std::size_t linesAtOnce = 8;
    const std::size_t rowLength = width + 2;
    std::vector<Ints> rows((linesAtOnce + 1) * rowLength, Ints{});
    struct Line {
        const std::uint8_t* rgb;
        std::uint8_t* out;
        const Ints* above;
        Ints* below;
        Ints ahead;      // for the next pixel: 7/16 of this one's error
        Ints nearBelow;  // for the pixel below this one: 5/16 of its error and 1/16 of the one
                         // before
        Ints farBelow;   // for the pixel below the next: 1/16 of this one's error
    };
    const auto step = [&](Line & line, std::size_t x) __attribute__((always_inline)) {
        const Ints spread = mapPixel(line.rgb + 3 * x, line.above[x + 1] + line.ahead, line.out[x]);
        // The slot below the pixel before is complete once this one adds its 3/16.
        line.below[x] = line.nearBelow + spread + spread + spread;
        line.ahead = (spread << 3) - spread;
        line.nearBelow = line.farBelow + (spread << 2) + spread;
        line.farBelow = spread;
        if (x + 1 == width) line.below[x + 1] = line.nearBelow;
    };
    const auto lineAt = [&](std::size_t y) {
        return Line{picture.rgb.data() + 3 * width * y,
                    indices.data() + width * y,
                    rows.data() + y % (linesAtOnce + 1) * rowLength,
                    rows.data() + (y + 1) % (linesAtOnce + 1) * rowLength,
                    Ints{},
                    Ints{},
                    Ints{}};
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

PaletteEntries parsePaletteEntries(const std::string& text) {
    PaletteEntries entries;
    const auto number = [](const std::string& word, const std::string& part) {
        if (word.empty() || word.size() > 3 ||
            word.find_first_not_of("0123456789") != std::string::npos)
            throw std::invalid_argument("'" + part +
                                        "' is no palette entry or range of entries (such as 0-15)");
        const int value = std::stoi(word);
        if (value > 255)
            throw std::invalid_argument("'" + part +
                                        "' is no palette entry: entries run from 0 to 255");
        return value;
    };
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string part = text.substr(start, comma - start);
        const std::size_t first = part.find_first_not_of(" \t"),
                          last = part.find_last_not_of(" \t");
        part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
        start = comma + 1;
        if (part.empty()) {
            if (comma == text.size() && text.find_first_not_of(" \t,") == std::string::npos) break;
            throw std::invalid_argument("an empty entry in '" + text + "'");
        }
        const std::size_t dash = part.find('-');
        const int low = number(part.substr(0, dash), part);
        const int high = dash == std::string::npos ? low : number(part.substr(dash + 1), part);
        if (high < low) throw std::invalid_argument("'" + part + "' runs backwards");
        for (int i = low; i <= high; ++i) entries.set(static_cast<std::size_t>(i));
    }
    return entries;
}

std::string paletteEntriesText(const PaletteEntries& entries) {
    std::string text;
    for (std::size_t i = 0; i < 256; ++i) {
        if (!entries.test(i)) continue;
        std::size_t last = i;
        while (last + 1 < 256 && entries.test(last + 1)) ++last;
        if (!text.empty()) text += ',';
        text += std::to_string(i);
        if (last > i) text += '-' + std::to_string(last);
        i = last;
    }
    return text;
}

}  // namespace Pitwright
