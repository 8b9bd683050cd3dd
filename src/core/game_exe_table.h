// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/catalogue.h"

namespace Pitwright {

// Raised when GP2.EXE cannot be read (missing file, no access, a file too
// short for the offset) and for a layout index outside 0..58.
class GameExeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One of the ten parts of the damage gauge. The game keeps their positions
// beside the gauge's own; each follows the gauge at a fixed distance.
struct DamageGaugePart {
    std::uint32_t xOffset;
    int xDistance;
    std::uint32_t yOffset;
    int yDistance;
};

using DamageGaugeParts = std::array<DamageGaugePart, 10>;

// One byte a write puts into GP2.EXE.
struct GameExeByte {
    std::uint64_t offset;
    std::uint8_t value;
    bool operator==(const GameExeByte&) const = default;
};

// Where GP2.EXE keeps each layout value. Words (indices 1..58) are unsigned
// 16-bit little-endian at the offset; the two bytes after them belong to the
// game. Index 0, the LCD display unit's Y, is one coded byte.
struct GameExeLayoutTable {
    static constexpr std::uint32_t SvgaBlockStart = 1285244;
    static constexpr std::uint32_t VgaBlockStart = 1283960;
    // The VGA block is the SVGA block moved down by this many bytes.
    static constexpr std::uint32_t VgaShift = 1284;

    // Offset of the value's byte (index 0) or low byte (1..58).
    static std::uint32_t offset(CockpitResolution resolution, int index);
    static const DamageGaugeParts& damageGaugeParts(CockpitResolution resolution);

    // The Y range the LCD byte holds: VGA 126..381, SVGA 0..537.
    static int lcdMinimumY(CockpitResolution resolution);
    static int lcdMaximumY(CockpitResolution resolution);
    static std::uint8_t encodeLcdY(CockpitResolution resolution, int y);  // y within range
    static int decodeLcdByte(CockpitResolution resolution, std::uint8_t byte);

    // The values the field holds, both ends included: the LCD byte's Y range
    // for index 0, a word's for the others, narrowed for 57 and 58 so that
    // every damage part's word fits too.
    struct ValueRange {
        LayoutValue minimum;
        LayoutValue maximum;
    };
    static ValueRange valueRange(CockpitResolution resolution, int index);
    // True when the value fits its field (valueRange).
    static bool valueFits(CockpitResolution resolution, int index, LayoutValue value);
    // File length needed to hold every byte that writing this index touches.
    static std::uint64_t sizeNeededToWrite(CockpitResolution resolution, int index);
    // ... and to write a whole layout of this resolution.
    static std::uint64_t sizeNeededForLayout(CockpitResolution resolution);
    // The bytes that writing the value puts into the file, in the order they
    // are written: a word low byte first, for 57 and 58 the gauge's word and
    // then parts 1 to 10. The value must fit (valueFits).
    static std::vector<GameExeByte> bytesToWrite(CockpitResolution resolution, int index,
                                                 LayoutValue value);
};

constexpr int MaximumWordValue = 65535;

}  // namespace Pitwright
