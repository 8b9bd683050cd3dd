// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/game_exe_table.h"

#include <algorithm>
#include <string>

namespace Pitwright {

namespace {

// SVGA offsets of the words 1..58 lie 1285000 past the slots of a layout
// file; this is the part that differs per index.
constexpr std::array<std::uint16_t, LayoutValueCount> SvgaWordOffsetsFrom1285000{
    0,   300, 304, 316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 356, 360,
    364, 368, 372, 376, 420, 424, 380, 384, 388, 392, 396, 400, 404, 408, 412,
    416, 244, 248, 252, 256, 260, 264, 268, 272, 276, 280, 284, 288, 292, 296,
    308, 312, 436, 440, 428, 432, 444, 448, 452, 456, 460, 464, 468, 472};

// The LCD byte offsets stand apart from the word table: the VGA one lies 1241 bytes below the SVGA
// one, not VgaShift below it.
constexpr std::uint32_t SvgaLcdOffset = 1285753;
constexpr std::uint32_t VgaLcdOffset = 1284512;

// Part i sits at first + 8 * i with its y word 4 bytes on, so the ten parts fill 80 bytes from
// 1285500 (SVGA) or 1284216 (VGA). The distances come from the resolution's column pair.
constexpr DamageGaugeParts makeParts(CockpitResolution resolution) {
    constexpr std::array<std::array<int, 4>, 10> distances{{
        // SVGA x, y, VGA x, y
        {3, 0, 2, 0},
        {5, 36, 2, 15},
        {0, 30, 0, 12},
        {16, 30, 8, 12},
        {0, 5, 0, 2},
        {17, 5, 8, 2},
        {8, 8, 4, 4},
        {8, 21, 4, 9},
        {8, 8, 4, 4},
        {8, 21, 4, 9},
    }};
    const bool svga = resolution == CockpitResolution::SVGA;
    const std::uint32_t first = 1285500 - (svga ? 0 : GameExeLayoutTable::VgaShift);
    DamageGaugeParts parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::uint32_t x = first + 8 * static_cast<std::uint32_t>(i);
        parts[i] = {x, distances[i][svga ? 0 : 2], x + 4, distances[i][svga ? 1 : 3]};
    }
    return parts;
}

// Built at compile time, so damageGaugeParts hands out references to tables that never change.
constexpr DamageGaugeParts SvgaParts = makeParts(CockpitResolution::SVGA);
constexpr DamageGaugeParts VgaParts = makeParts(CockpitResolution::VGA);

bool isDamageGaugeIndex(int index) {
    return index == 57 || index == 58;
}

// Index 57 takes the x of each part, index 58 its y.
int partDistance(const DamageGaugePart& part, int index) {
    return index == 57 ? part.xDistance : part.yDistance;
}

std::uint32_t partOffset(const DamageGaugePart& part, int index) {
    return index == 57 ? part.xOffset : part.yOffset;
}

void checkIndex(int index) {
    if (index < 0 || index >= LayoutValueCount)
        throw GameExeError("layout index out of range: " + std::to_string(index));
}

// Rounds numerator / denominator (both non-negative) to the nearest integer,
// exact halves to the even neighbour.
std::int64_t roundHalfToEven(std::int64_t numerator, std::int64_t denominator) {
    // Example: SVGA y 20 gives 9500 / 1000, which is quotient 9 with twice the remainder exactly
    // 1000. That is a half, so the odd 9 becomes 10. For y 237, 112575 leaves a remainder of 575,
    // above the half, so the result is 113.
    const std::int64_t quotient = numerator / denominator;
    const std::int64_t twiceRemainder = 2 * (numerator % denominator);
    if (twiceRemainder > denominator) return quotient + 1;
    if (twiceRemainder == denominator) return quotient % 2 == 0 ? quotient : quotient + 1;
    return quotient;
}

}  // namespace

std::uint32_t GameExeLayoutTable::offset(CockpitResolution resolution, int index) {
    checkIndex(index);
    const bool svga = resolution == CockpitResolution::SVGA;
    if (index == 0) return svga ? SvgaLcdOffset : VgaLcdOffset;
    const std::uint32_t svgaOffset =
        1285000 + SvgaWordOffsetsFrom1285000[static_cast<std::size_t>(index)];
    // Index 1: 1285000 + 300 = 1285300 for SVGA, and 1285300 - 1284 = 1284016 for VGA.
    return svga ? svgaOffset : svgaOffset - VgaShift;
}

const DamageGaugeParts& GameExeLayoutTable::damageGaugeParts(CockpitResolution resolution) {
    return resolution == CockpitResolution::SVGA ? SvgaParts : VgaParts;
}

int GameExeLayoutTable::lcdMinimumY(CockpitResolution resolution) {
    return displayUnitTopLine(resolution);
}

int GameExeLayoutTable::lcdMaximumY(CockpitResolution resolution) {
    return resolution == CockpitResolution::SVGA ? 537 : 381;
}

// The caller keeps y within lcdMinimumY..lcdMaximumY so the result fits one byte: SVGA 537 gives
// 255075 / 1000, rounded to 255.
std::uint8_t GameExeLayoutTable::encodeLcdY(CockpitResolution resolution, int y) {
    // SVGA: Y x 0.475, done in whole numbers so that the halves are exact.
    const std::int64_t byte = resolution == CockpitResolution::SVGA
                                  ? roundHalfToEven(std::int64_t{y} * 475, 1000)
                                  : std::int64_t{y} - VgaDisplayUnitTopLine;
    return static_cast<std::uint8_t>(byte);
}

// Byte 255 gives 53684130 / 100000, rounded to 537, so the SVGA maximum comes back unchanged. VGA
// adds back the top line that encodeLcdY took off.
int GameExeLayoutTable::decodeLcdByte(CockpitResolution resolution, std::uint8_t byte) {
    // SVGA: b x 2.10526
    return resolution == CockpitResolution::SVGA
               ? static_cast<int>(roundHalfToEven(std::int64_t{byte} * 210526, 100000))
               : byte + VgaDisplayUnitTopLine;
}

GameExeLayoutTable::ValueRange GameExeLayoutTable::valueRange(CockpitResolution resolution,
                                                              int index) {
    checkIndex(index);
    if (index == 0) return {lcdMinimumY(resolution), lcdMaximumY(resolution)};
    ValueRange range{0, MaximumWordValue};
    if (!isDamageGaugeIndex(index)) return range;
    // Each part's word is value + distance and must also fit 0..65535, so the maximum drops by the
    // largest distance. SVGA index 58 (y distances up to 36) ends at 65499; VGA index 57 (x
    // distances up to 8) ends at 65527.
    for (const DamageGaugePart& part : damageGaugeParts(resolution)) {
        const int distance = partDistance(part, index);
        range.minimum = std::max(range.minimum, -distance);
        range.maximum = std::min(range.maximum, MaximumWordValue - distance);
    }
    return range;
}

bool GameExeLayoutTable::valueFits(CockpitResolution resolution, int index, LayoutValue value) {
    // Checked here because valueRange throws for such an index; this answers false instead.
    if (index < 0 || index >= LayoutValueCount) return false;
    const ValueRange range = valueRange(resolution, index);
    return value >= range.minimum && value <= range.maximum;
}

std::uint64_t GameExeLayoutTable::sizeNeededToWrite(CockpitResolution resolution, int index) {
    // One byte for the LCD and two for a word. For 57 and 58 the parts' words lie further out:
    // SVGA index 58's last part y word at 1285576 needs a file of 1285578 bytes.
    const std::uint64_t own = offset(resolution, index) + (index == 0 ? 1 : 2);
    if (!isDamageGaugeIndex(index)) return own;
    std::uint64_t needed = own;
    for (const DamageGaugePart& part : damageGaugeParts(resolution))
        needed = std::max<std::uint64_t>(needed, partOffset(part, index) + 2);
    return needed;
}

// The LCD byte lies highest, so SVGA needs 1285754 bytes and VGA 1284513.
std::uint64_t GameExeLayoutTable::sizeNeededForLayout(CockpitResolution resolution) {
    std::uint64_t needed = 0;
    for (int index = 0; index < LayoutValueCount; ++index)
        needed = std::max(needed, sizeNeededToWrite(resolution, index));
    return needed;
}

std::vector<GameExeByte> GameExeLayoutTable::bytesToWrite(CockpitResolution resolution, int index,
                                                          LayoutValue value) {
    const std::uint32_t at = offset(resolution, index);
    if (index == 0) return {{at, encodeLcdY(resolution, value)}};
    std::vector<GameExeByte> bytes;
    // Low byte first: 528 puts 0x10 at `where` and 0x02 at where + 1. The bytes equal the value
    // only when valueFits holds.
    auto word = [&bytes](std::uint32_t where, LayoutValue word) {
        bytes.push_back({where, static_cast<std::uint8_t>(word % 256)});
        bytes.push_back({where + 1, static_cast<std::uint8_t>(word / 256)});
    };
    word(at, value);
    // Each part gets the gauge's value plus its own distance, written in part order after the
    // gauge's own word.
    if (isDamageGaugeIndex(index))
        for (const DamageGaugePart& part : damageGaugeParts(resolution))
            word(partOffset(part, index), value + partDistance(part, index));
    return bytes;
}

}  // namespace Pitwright
