// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <algorithm>
#include <vector>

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

// Moving, aligning and spreading several displays at once. A group's rules
// add what the game can store to placedPosition's: no value leaves the range
// its field in GP2.EXE holds (GameExeLayoutTable::valueRange), so a group
// never makes a layout that cannot be saved or patched. A display that
// already stands beyond a limit is never taken further out, and may come back.

enum class AlignEdge { Left, Right, Top, Bottom };
enum class SpreadAxis { Horizontal, Vertical };

// The cockpit a group is placed on.
struct PlacingBounds {
    CockpitResolution resolution = CockpitResolution::SVGA;
    PixelSize pictureSize;  // nothing known: no picture edges
};

// One display of a group and where it stands.
struct PlacedDisplay {
    const Instrument* instrument;
    QPoint position;
};

// The values one coordinate of a display may take, both ends included. The
// LCD display unit's X is fixed; its Y starts at its top line.
struct CoordinateRange {
    int minimum;
    int maximum;
};
CoordinateRange coordinateRange(const Instrument& instrument, Axis axis,
                                const PlacingBounds& bounds, int current, MoveReach reach);

// The nearest position to `wanted` within the display's ranges.
QPoint limitedPosition(const Instrument& instrument, const PlacingBounds& bounds, QPoint current,
                       QPoint wanted, MoveReach reach);

// The part of `delta` that every display of the group can take, cut on each
// axis to the first display that reaches a limit, so the group keeps its
// shape. The LCD display unit takes only the vertical part; an axis on which
// no display can move gets 0.
QPoint groupDelta(const std::vector<PlacedDisplay>& group, QPoint delta,
                  const PlacingBounds& bounds, MoveReach reach);

// Where each display of `group` goes when its edge is lined up with that edge
// of `reference` (by the displays' sizes in the resolution), kept on the
// picture and in what the game stores. The LCD display unit keeps its X.
std::vector<QPoint> alignedPositions(const std::vector<PlacedDisplay>& group,
                                     const PlacedDisplay& reference, AlignEdge edge,
                                     const PlacingBounds& bounds);

// Where each display of `group` goes when the gaps between neighbours along
// the axis are made equal: ordered by their left (top) edges, the first and
// the last stay, the others are set between them; a remainder of the gap is
// spread from the first gap on. Limits as for alignedPositions. The LCD
// display unit keeps its X (it stays where it is in a horizontal spread and
// the others are spread as if it were not there).
std::vector<QPoint> distributedPositions(const std::vector<PlacedDisplay>& group, SpreadAxis axis,
                                         const PlacingBounds& bounds);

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
