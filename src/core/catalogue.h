// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Pitwright {

// The two cockpits the game draws; each has its own picture and its own
// positions in GP2.EXE.
enum class CockpitResolution { VGA, SVGA };

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct ResolutionInfo {
    PixelSize pictureSize;
    std::string_view pictureFile;  // relative to the game folder, as the game names it
    int lcdUnitXFromGame;          // X the LCD display unit gets from a load out of GP2.EXE
    int lcdUnitXFromLayoutFile;    // ... and from a load out of a layout file
};

const ResolutionInfo& resolutionInfo(CockpitResolution resolution);
std::string_view resolutionName(CockpitResolution resolution);  // "VGA" / "SVGA"

// The game draws the VGA cockpit's LCD display unit no higher than this line
// (its coded byte in GP2.EXE counts from here); in SVGA it may go up to line 0.
constexpr int VgaDisplayUnitTopLine = 126;
constexpr int displayUnitTopLine(CockpitResolution resolution) {
    return resolution == CockpitResolution::VGA ? VgaDisplayUnitTopLine : 0;
}

constexpr int InstrumentCount = 30;
constexpr int LayoutValueCount = 59;
constexpr int DisplayUnitNumber = 0;

enum class Axis { X, Y };

// One of the 30 live displays, with everything the program knows about it:
// its layout indices, the editor's shape (name, hint, base sizes, stacking)
// and its line in the Displays On/Off list.
struct Instrument {
    int number;                    // catalogue number: order of its values in a layout
    std::string_view shapeName;    // "gear1", "rev1led", ... "displayunit"
    std::string_view hint;         // tooltip and status bar text
    std::string_view listCaption;  // Displays On/Off line caption
    int listLine;                  // Displays On/Off line number
    int xIndex;                    // layout index of X, -1 for the LCD display unit
    int yIndex;                    // layout index of Y
    PixelSize svgaSize;            // base size in game pixels
    PixelSize vgaSize;
    int stackingLevel;  // 0 = just above the picture, 29 = topmost
    bool showsTooltip;

    PixelSize baseSize(CockpitResolution resolution) const {
        return resolution == CockpitResolution::SVGA ? svgaSize : vgaSize;
    }
    bool isDisplayUnit() const { return number == DisplayUnitNumber; }
};

// Catalogue order: instruments()[n].number == n.
const std::array<Instrument, InstrumentCount>& instruments();
const Instrument& instrumentByNumber(int number);
const Instrument* instrumentByShapeName(std::string_view shapeName);
const Instrument& instrumentByListLine(int line);
// Shape names from the bottom of the stack to the top.
const std::array<const Instrument*, InstrumentCount>& instrumentsByStacking();

struct LayoutIndexInfo {
    const Instrument* instrument;
    Axis axis;
};
// For 0..58: the instrument whose X or Y the value is. Index 0 is the LCD
// display unit's Y.
LayoutIndexInfo layoutIndexInfo(int index);

using LayoutValue = std::int32_t;

// The 59 values of one cockpit in game pixels: 0 is the LCD unit's Y,
// 2k-1 and 2k are X and Y of catalogue instrument k.
struct CockpitLayout {
    std::array<LayoutValue, LayoutValueCount> values{};

    LayoutValue& operator[](int index) { return values.at(static_cast<std::size_t>(index)); }
    LayoutValue operator[](int index) const { return values.at(static_cast<std::size_t>(index)); }
    friend bool operator==(const CockpitLayout&, const CockpitLayout&) = default;
};

}  // namespace Pitwright
