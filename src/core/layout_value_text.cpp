// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/layout_value_text.h"

#include <string>

#include "core/game_exe_table.h"

namespace Pitwright {

// Built from the instrument's hint and the axis, for example "Gear Gauge X".
std::string layoutValueName(int index) {
    const LayoutIndexInfo info = layoutIndexInfo(index);
    return std::string(info.instrument->hint) + (info.axis == Axis::X ? " X" : " Y");
}

std::string valueOutOfRangeMessage(CockpitResolution resolution, int index, LayoutValue value) {
    std::string text = layoutValueName(index) + " " + std::to_string(value);
    // From index 57 on, a value that itself fits 0..65535 can still fail through the gauge's parts
    // computed from it, so the message blames the parts.
    const bool partsOnly = index >= 57 && value >= 0 && value <= MaximumWordValue;
    if (partsOnly)
        return text + " puts the gauge's parts outside what the game can store (0 to 65535).";
    // Only index 0 has a range that depends on the resolution: the LCD's Y bounds. Every other
    // index is 0 to MaximumWordValue.
    const std::string range =
        index == 0 ? std::to_string(GameExeLayoutTable::lcdMinimumY(resolution)) + " to " +
                         std::to_string(GameExeLayoutTable::lcdMaximumY(resolution))
                   : "0 to " + std::to_string(MaximumWordValue);
    return text + " lies outside what the game can store (" + range + ").";
}

}  // namespace Pitwright
