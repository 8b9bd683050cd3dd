// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <algorithm>
#include <vector>

#include "core/catalogue.h"

namespace Pitwright {

// One rule places every display, whichever road asks (a drag, an arrow key,
// the navigator, align, distribute, the grid) and whether it moves alone or
// with others:
// - no value leaves the range its field in GP2.EXE holds
//   (GameExeLayoutTable::valueRange);
// - the whole display (its size in the resolution, not only its corner)
//   stays on the picture, when one is known;
// - the LCD display unit keeps its X, does not rise above its top line, and
//   stands only on a Y that its coded byte gives back (Zlt::lcdYReadsBack),
//   so what the editor shows is what the game and a layout file read back;
// - a display that already stands beyond a limit (as loaded) is never taken
//   further out, and may come back.
// Locks and what is shown are the document's part: it hands only the
// displays that may move.

enum class AlignEdge { Left, Right, Top, Bottom };
enum class SpreadAxis { Horizontal, Vertical };

// How a move is asked for. A step (arrow keys, the navigator's arrows) that
// is asked to move always moves when the limits let it, so the LCD unit
// goes on to its next storable line; a position asked for (a drag, a typed
// number, align) lands on the storable value nearest to it.
enum class MoveKind { Step, PutAt };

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
// LCD display unit's X is fixed; its Y starts at its top line (and within
// the range only storable lines are taken).
struct CoordinateRange {
    int minimum;
    int maximum;
};
CoordinateRange coordinateRange(const Instrument& instrument, Axis axis,
                                const PlacingBounds& bounds, int current);

// Whether the display can stand at `value` on the axis as far as its stored
// field goes: false only for an LCD unit's Y that its coded byte changes.
bool storableCoordinate(const Instrument& instrument, Axis axis, CockpitResolution resolution,
                        int value);

// The part of `delta` that every display of the group can take, cut on each
// axis to the first display that reaches a limit, so the group keeps its
// shape; with the LCD display unit in the group, a vertical part that puts
// it on a storable line. The LCD unit takes only the vertical part; an axis
// on which no display can move gets 0.
QPoint groupDelta(const std::vector<PlacedDisplay>& group, QPoint delta,
                  const PlacingBounds& bounds, MoveKind kind = MoveKind::PutAt);

// The nearest position to `wanted` that the rule lets one display take.
QPoint limitedPosition(const Instrument& instrument, const PlacingBounds& bounds, QPoint current,
                       QPoint wanted);

// Where each display of `group` goes when its edge is lined up with that edge
// of `reference` (by the displays' sizes in the resolution), each placed by
// the rule. The LCD display unit keeps its X.
std::vector<QPoint> alignedPositions(const std::vector<PlacedDisplay>& group,
                                     const PlacedDisplay& reference, AlignEdge edge,
                                     const PlacingBounds& bounds);

// Where each display of `group` goes when the gaps between neighbours along
// the axis are made equal: ordered by their left (top) edges, the first and
// the last stay, the others are set between them; a remainder of the gap is
// spread from the first gap on. Each is placed by the rule. The LCD display
// unit keeps its X (it stays where it is in a horizontal spread and the
// others are spread as if it were not there).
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
