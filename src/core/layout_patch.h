#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "core/catalogue.h"

namespace Pitwright {

// Why a whole layout cannot be written; message is a sentence for the user.
struct LayoutProblem {
    enum class Kind {
        ValueOutOfRange,
        FileMissing,
        FileWriteProtected,
        FileNotWritable,
        FileTooShort
    };
    Kind kind;
    int index = -1;  // the layout value at fault, for ValueOutOfRange
    std::string message;
};

// "Gear Gauge X -3 lies outside what the game can store (0 to 65535)." and
// the like, for a value that its field cannot hold.
std::string valueOutOfRangeMessage(CockpitResolution resolution, int index, LayoutValue value);

// The order the game's layout is written in: SVGA 1, 0, 2..58; VGA 0..58.
std::array<int, LayoutValueCount> gameExeWriteOrder(CockpitResolution resolution);

// Checks that every value fits its place in GP2.EXE (damage parts included)
// and that the file exists, may be written and is long enough for every byte
// the write will touch. Nothing is written.
std::optional<LayoutProblem> checkLayoutForGameExe(const std::filesystem::path& path,
                                                   CockpitResolution resolution,
                                                   const CockpitLayout& layout);

// Writes the 59 values with WriteGameExeValue in gameExeWriteOrder, stopping at
// the first failure. Returns the index whose write failed; values written
// before it stay written.
std::optional<int> writeLayoutToGameExe(const std::filesystem::path& path,
                                        CockpitResolution resolution, const CockpitLayout& layout);

// Checks that every value fits a layout file of that resolution.
std::optional<LayoutProblem> checkLayoutForZlt(CockpitResolution resolution,
                                               const CockpitLayout& layout);

// Writes the 59 values into an existing layout file with WriteZltValue, index 0
// first, then 1..58. Returns the index whose write failed.
std::optional<int> writeLayoutToZlt(const std::filesystem::path& path, const CockpitLayout& layout);

}  // namespace Pitwright
