// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <algorithm>

#include "core/catalogue.h"

namespace Pitwright {

// How far a move may take a display.
enum class MoveReach {
    // Anywhere the layout can hold, beyond the picture and negative too
    // (key nudges, typed positions): a display can be put out of sight.
    Layout,
    // Drags and navigator steps: the display's corner stays on the picture,
    // where the mouse can reach it. A display that stands beyond an edge
    // already is never taken further out, and may come back.
    Picture,
};

// Where a display lands when it is moved from `current` to `wanted` (game
// pixels): the LCD display unit keeps its X (`lcdUnitX`) and does not rise
// above its top line; with MoveReach::Picture the corner stays within the
// picture of `pictureSize` (when one is known).
inline QPoint placedPosition(const Instrument& instrument, CockpitResolution resolution,
                             PixelSize pictureSize, QPoint current, QPoint wanted,
                             MoveReach reach) {
    QPoint placed = wanted;
    if (reach == MoveReach::Picture && pictureSize.width > 0 && pictureSize.height > 0) {
        const auto keep = [](int value, int from, int to, int now) {
            return std::clamp(value, std::min(from, now), std::max(to, now));
        };
        placed = {keep(wanted.x(), 0, pictureSize.width - 1, current.x()),
                  keep(wanted.y(), 0, pictureSize.height - 1, current.y())};
    }
    if (!instrument.isDisplayUnit()) return placed;
    return {current.x(), std::max(placed.y(), displayUnitTopLine(resolution))};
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
