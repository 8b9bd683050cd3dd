// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"

namespace Pitwright {

// Raised by GameExeReader when GP2.EXE cannot be read: missing file, no
// access, or a file too short for the offset.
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

// How long a writer of GP2.EXE waits for another one to finish before it
// gives up.
inline constexpr std::chrono::milliseconds GameExeLockWait{2000};

// Exactly this, whoever holds the lock.
inline constexpr std::string_view GameExeBusyMessage =
    "GP2.EXE is being changed by another program";

// Rounds numerator / denominator (both non-negative) to the nearest integer,
// exact halves to the even neighbour.
std::int64_t roundHalfToEven(std::int64_t numerator, std::int64_t denominator);

// "Gear Gauge X" and the like: a layout value as messages name it.
std::string layoutValueName(int index);

// "Gear Gauge X -3 lies outside what the game can store (0 to 65535)." and
// the like, for a value that its field cannot hold.
std::string valueOutOfRangeMessage(CockpitResolution resolution, int index, LayoutValue value);

class ByteFile;

// One open of GP2.EXE for reading, read-only, under a shared lock held for as
// long as the reader lives. Writers hold the exclusive lock for their whole
// change, so everything read through one reader comes from one state of the
// file, never from half of another program's patch. Every reader of GP2.EXE
// takes what it needs through one of these. Raises GameExeError: the file
// cannot be opened, or another program holds it longer than `wait`
// (GameExeBusyMessage).
class GameExeReader {
public:
    explicit GameExeReader(const std::filesystem::path& path,
                           std::chrono::milliseconds wait = GameExeLockWait);
    ~GameExeReader();
    GameExeReader(const GameExeReader&) = delete;
    GameExeReader& operator=(const GameExeReader&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::uint64_t size() const;
    // Both raise GameExeError for bytes past the end of the file.
    std::uint8_t byte(std::uint64_t offset);
    void read(std::uint64_t offset, std::span<std::uint8_t> bytes);
    // One layout value (ReadGameExeValue): the LCD byte decoded for index 0,
    // a little-endian word for the others.
    LayoutValue value(CockpitResolution resolution, int index);

private:
    std::filesystem::path path_;
    std::unique_ptr<ByteFile> file_;
};

// The 59 values of one resolution from one reader, index 0 first, each
// replacing its place in `layout` as it is read: after a failure (a file too
// short) the values read before stay replaced. Raises GameExeError.
void readGameExeLayout(GameExeReader& reader, CockpitResolution resolution, CockpitLayout& layout);
// The same through a reader of its own: the whole layout from one open.
CockpitLayout readGameExeLayout(const std::filesystem::path& path, CockpitResolution resolution);

}  // namespace Pitwright
