// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue.h"

#include <stdexcept>

namespace Pitwright {

namespace {

// The fields are picture size, picture file, then the LCD unit's X for a load from GP2.EXE and for
// a load from a layout file. These last two differ for VGA (112 and 110) and agree for SVGA (230).
constexpr ResolutionInfo VgaInfo{{320, 200}, "bitmaps\\cpitlow.pcx", 112, 110};
constexpr ResolutionInfo SvgaInfo{{640, 480}, "bitmaps\\cpithi.pcx", 230, 230};

// Stacking levels follow the game designer's original order of the shapes,
// bottom to top: rev LEDs, warn1, gear, warn2, warn4, warn3, status, opposition,
// aids, suggested gear, pit stop, opposition strength, details 3..1, damage, LCD.
constexpr std::array<Instrument, InstrumentCount> Catalogue{{
    {0,
     "displayunit",
     "LCD Display Unit",
     "LCD Displayunit",
     11,
     -1,
     0,
     {187, 90},
     {94, 38},
     29,
     true},
    {1, "gear1", "Gear Gauge", "Gear Gauge", 0, 1, 2, {21, 28}, {14, 11}, 5, true},
    {2, "rev1led", "1st Rev LED", "Rev 1", 2, 3, 4, {11, 11}, {4, 4}, 0, true},
    {3, "rev2led", "2nd Rev LED", "Rev 2", 3, 5, 6, {11, 11}, {4, 4}, 1, true},
    {4, "rev3led", "3rd Rev LED", "Rev 3", 4, 7, 8, {11, 11}, {4, 4}, 2, true},
    {5, "rev4led", "4th Rev LED", "Rev 4", 5, 9, 10, {11, 11}, {4, 4}, 3, true},
    {6, "warn1led", "4th Warning LED", "Warning 1", 6, 11, 12, {11, 11}, {4, 4}, 4, true},
    {7, "warn2led", "3rd Warning LED", "Warning 2", 7, 13, 14, {11, 11}, {4, 4}, 6, true},
    {8, "warn3led", "2nd Warning LED", "Warning 3", 8, 15, 16, {11, 11}, {4, 4}, 8, true},
    {9, "warn4led", "1st Warning LED", "Warning 4", 9, 17, 18, {11, 11}, {4, 4}, 7, true},
    {10, "statusled", "InCar LED", "Status LED", 10, 19, 20, {11, 11}, {4, 4}, 9, true},
    {11,
     "opp1led",
     "Opposition Spread 1 LED",
     "Opposition 1 LED",
     12,
     21,
     22,
     {11, 11},
     {4, 4},
     10,
     true},
    {12,
     "opp2led",
     "Opposition Spread 2 LED",
     "Opposition 2 LED",
     13,
     23,
     24,
     {11, 11},
     {4, 4},
     11,
     true},
    {13,
     "opp3led",
     "Opposition Spread 3 LED",
     "Opposition 3 LED",
     14,
     25,
     26,
     {11, 11},
     {4, 4},
     12,
     true},
    {14,
     "opp4led",
     "Opposition Spread 4 LED",
     "Opposition 4 LED",
     15,
     27,
     28,
     {11, 11},
     {4, 4},
     13,
     true},
    {15,
     "opp5led",
     "Opposition Spread 5 LED",
     "Opposition 5 LED",
     16,
     29,
     30,
     {11, 11},
     {4, 4},
     14,
     true},
    {16, "auto1led", "Auto Brakes LED", "Aid 1 LED", 17, 31, 32, {13, 12}, {7, 5}, 15, true},
    {17, "auto2led", "Auto Gears LED", "Aid 2 LED", 18, 33, 34, {13, 12}, {7, 5}, 16, true},
    {18,
     "auto3led",
     "Self Correcting Spin LED",
     "Aid 3 LED",
     19,
     35,
     36,
     {13, 12},
     {7, 5},
     17,
     true},
    {19, "auto4led", "Indestructible LED", "Aid 4 LED", 20, 37, 38, {13, 12}, {7, 5}, 18, true},
    {20, "auto5led", "Ideal Line LED", "Aid 5 LED", 21, 39, 40, {13, 12}, {7, 5}, 19, true},
    {21, "auto6led", "Throttle Aid LED", "Aid 6 LED", 22, 41, 42, {13, 12}, {7, 5}, 20, true},
    {22, "auto7led", "Suggested Gear On LED", "Aid 7 LED", 23, 43, 44, {13, 12}, {7, 5}, 21, true},
    {23,
     "suggear",
     "Suggested Gear Gauge",
     "Sug. Gear Gauge",
     1,
     45,
     46,
     {21, 28},
     {14, 11},
     22,
     true},
    {24, "pitstopled", "Pitstop LED", "Pit Stop", 24, 47, 48, {26, 15}, {12, 8}, 23, true},
    {25,
     "oppstrengthled",
     "Opposition strength",
     "Opposition Strength",
     29,
     49,
     50,
     {15, 15},
     {8, 6},
     24,
     false},
    {26, "detail1led", "Detail Level 1 LED", "Detail 1 LED", 26, 51, 52, {8, 3}, {5, 1}, 27, true},
    {27, "detail2led", "Detail Level 2 LED", "Detail 2 LED", 27, 53, 54, {8, 3}, {5, 1}, 26, true},
    {28, "detail3led", "Detail Level 3 LED", "Detail 3 LED", 28, 55, 56, {8, 3}, {5, 1}, 25, true},
    {29, "reddamageled", "Damage Gauge", "Damage Gauge", 25, 57, 58, {20, 41}, {10, 17}, 28, true},
}};

// Builds a table indexed by key(instrument). Each key must be a distinct value in 0..29: at()
// throws on one out of range, and a repeated key would leave another slot null. listLine and
// stackingLevel in the table are both permutations of 0..29.
template <typename Key>
std::array<const Instrument*, InstrumentCount> orderedBy(Key key) {
    std::array<const Instrument*, InstrumentCount> ordered{};
    for (const Instrument& instrument : Catalogue) ordered.at(key(instrument)) = &instrument;
    return ordered;
}

}  // namespace

// Any value other than SVGA gets the VGA data.
const ResolutionInfo& resolutionInfo(CockpitResolution resolution) {
    return resolution == CockpitResolution::SVGA ? SvgaInfo : VgaInfo;
}

// Mirrors resolutionInfo's choice, so the name always matches the picture data returned for the
// same value.
std::string_view resolutionName(CockpitResolution resolution) {
    return resolution == CockpitResolution::SVGA ? "SVGA" : "VGA";
}

const std::array<Instrument, InstrumentCount>& instruments() {
    return Catalogue;
}

// The table lists numbers 0..29 in order, so after the range check the number is the array
// position.
const Instrument& instrumentByNumber(int number) {
    if (number < 0 || number >= InstrumentCount) throw std::out_of_range("instrument number");
    return Catalogue[static_cast<std::size_t>(number)];
}

// A linear, case-sensitive exact match over the 30 entries; an unknown name gives nullptr.
const Instrument* instrumentByShapeName(std::string_view shapeName) {
    for (const Instrument& instrument : Catalogue)
        if (instrument.shapeName == shapeName) return &instrument;
    return nullptr;
}

const Instrument& instrumentByListLine(int line) {
    static const auto byLine = orderedBy([](const Instrument& i) { return i.listLine; });
    if (line < 0 || line >= InstrumentCount) throw std::out_of_range("Displays On/Off line");
    return *byLine[static_cast<std::size_t>(line)];
}

const std::array<const Instrument*, InstrumentCount>& instrumentsByStacking() {
    // From the bottom up: level 0 is rev1led, level 29 is displayunit, drawn above every other
    // shape.
    static const auto byLevel = orderedBy([](const Instrument& i) { return i.stackingLevel; });
    return byLevel;
}

// Index 2k-1 is X and 2k is Y of instrument k, so (index + 1) / 2 recovers k. Index 5 gives 6 / 2
// = 3 (rev2led) and is odd, so X. Index 6 gives 7 / 2 = 3 and is even, so Y. Index 58 is
// reddamageled's Y.
LayoutIndexInfo layoutIndexInfo(int index) {
    if (index < 0 || index >= LayoutValueCount) throw std::out_of_range("layout index");
    if (index == 0) return {&Catalogue[0], Axis::Y};
    return {&Catalogue[static_cast<std::size_t>((index + 1) / 2)],
            index % 2 == 1 ? Axis::X : Axis::Y};
}

}  // namespace Pitwright
