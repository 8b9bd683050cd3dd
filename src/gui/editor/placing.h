// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

#include "core/catalogue.h"

namespace Pitwright {

// The game draws the VGA cockpit's LCD unit no higher than this line.
constexpr int VgaDisplayUnitTopLine = 126;

// Where a display lands when it is moved to `wanted` (game pixels): the LCD
// display unit keeps its X and, in VGA, does not rise above its line. No other
// display has a limit; positions beyond the picture, negative ones too, stand.
inline QPoint placedPosition(const Instrument& instrument, CockpitResolution resolution,
                             QPoint current, QPoint wanted) {
    if (!instrument.isDisplayUnit()) return wanted;
    int top = wanted.y();
    if (resolution == CockpitResolution::VGA && top < VgaDisplayUnitTopLine)
        top = VgaDisplayUnitTopLine;
    return {current.x(), top};
}

// The display after or before `current` among the visible ones, in the order
// of the Displays On/Off list, wrapping round; the first (last) one when none
// is selected; null when no display is visible.
template <typename IsVisible>
const Instrument* neighbourDisplay(const Instrument* current, bool next, IsVisible isVisible) {
    const int start = current ? current->listLine : (next ? -1 : InstrumentCount);
    for (int step = 1; step <= InstrumentCount; ++step) {
        const int line =
            ((start + (next ? step : -step)) % InstrumentCount + InstrumentCount) % InstrumentCount;
        const Instrument& candidate = instrumentByListLine(line);
        if (isVisible(candidate)) return &candidate;
    }
    return nullptr;
}

}  // namespace Pitwright
