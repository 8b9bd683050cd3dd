// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/document/placing.h"

#include <climits>

#include "core/game_exe_table.h"
#include "core/zlt_file.h"

namespace Pitwright {

namespace {

// Reads the position's value on the given axis; with setCoordinate and extent it lets every
// function below handle X and Y with one body.
int coordinate(QPoint point, Axis axis) {
    return axis == Axis::X ? point.x() : point.y();
}

void setCoordinate(QPoint& point, Axis axis, int value) {
    if (axis == Axis::X)
        point.setX(value);
    else
        point.setY(value);
}

// The display's size along the axis at the resolution, from its base size; used to keep the far
// edge on the picture and to line up right and bottom edges.
int extent(const Instrument& instrument, Axis axis, CockpitResolution resolution) {
    const PixelSize size = instrument.baseSize(resolution);
    return axis == Axis::X ? size.width : size.height;
}

// Whether a move along the axis can move the display at all.
bool movesAlong(const Instrument& instrument, Axis axis) {
    // Only the LCD display unit's X is held; every other display, and the LCD unit's Y, can move.
    return !(axis == Axis::X && instrument.isDisplayUnit());
}

// numerator / denominator rounded up; denominator > 0.
long long ceilDiv(long long numerator, long long denominator) {
    // Division truncates toward zero, so a positive remainder means a positive numerator whose
    // quotient is bumped up: 7/2 gives 3 then 4. A negative numerator leaves a zero or negative
    // remainder and keeps the truncated quotient, which is already its ceiling: -7/2 gives -3.
    const long long quotient = numerator / denominator;
    return numerator % denominator > 0 ? quotient + 1 : quotient;
}

// The step along one axis in [lowest, highest] nearest to `wanted` that
// `takes` accepts; a tie goes the way of `wanted`, and none at all stays. A
// step asked to move that would stay goes on to the first accepted one that
// way.
template <typename Takes>
long long acceptedStep(long long lowest, long long highest, long long wanted, MoveKind kind,
                       Takes takes) {
    const long long target = std::clamp(wanted, lowest, highest);
    if (takes(target)) return target;
    // The direction of `wanted`; at equal distance the candidate on this side is tried first,
    // which settles ties.
    const long long away = wanted < 0 ? -1 : 1;
    // Stays 0 (no move) when no candidate in the range is accepted.
    long long best = 0;
    // Searches outward from the clamped target one distance at a time; the width of the range
    // bounds the search, so every value in it gets looked at.
    for (long long distance = 1; distance <= highest - lowest; ++distance) {
        bool found = false;
        for (const long long candidate : {target + away * distance, target - away * distance}) {
            if (candidate < lowest || candidate > highest || !takes(candidate)) continue;
            best = candidate;
            found = true;
            break;
        }
        if (found) break;
    }
    // A step the nearest search sent back to 0 walks on from 1 in the wanted direction. Example:
    // wanted +1, accepted steps 0 and +4: target 1 is refused, distance 1 finds 0, so PutAt stays
    // while Step goes on to 4.
    if (kind == MoveKind::Step && wanted != 0 && best == 0) {
        for (long long candidate = away; candidate >= lowest && candidate <= highest;
             candidate += away)
            if (takes(candidate)) return candidate;
    }
    return best;
}

}  // namespace

CoordinateRange coordinateRange(const Instrument& instrument, Axis axis,
                                const PlacingBounds& bounds, int current) {
    // A fixed coordinate gives a one-value range, so the display keeps where it stands.
    if (!movesAlong(instrument, axis)) return {current, current};
    // Which field of the game's layout table holds this coordinate, so the stored range comes from
    // that field.
    const int index = axis == Axis::X ? instrument.xIndex : instrument.yIndex;
    // For the LCD unit's Y the field's range starts at its top line. What the
    // field cannot hold is left at the first move (a VGA LCD unit loaded
    // above its line drops onto it); the picture's edges only hold back.
    const auto stored = GameExeLayoutTable::valueRange(bounds.resolution, index);
    int minimum = stored.minimum;
    int maximum = stored.maximum;
    // Picture edges apply only when both picture sides are known (above zero).
    if (bounds.pictureSize.width > 0 && bounds.pictureSize.height > 0) {
        // The whole display stays on the picture, its far edge included.
        const int pictureExtent =
            axis == Axis::X ? bounds.pictureSize.width : bounds.pictureSize.height;
        // The lower end is 0 unless the display already stands left of (above) 0; then its current
        // value is the end, so it is not pushed further out but may come back. Example: current -5
        // gives a lower end of -5 (or the stored minimum if higher).
        minimum = std::max(minimum, std::min(0, current));
        // The far edge may reach the picture's edge but no further; a display already past it
        // keeps its current value as the upper end. Example: picture 640 wide, display 100 wide,
        // at 560: the upper end is 560, not 540.
        maximum = std::min(
            maximum,
            std::max(pictureExtent - extent(instrument, axis, bounds.resolution), current));
    }
    // Raising the maximum to the minimum keeps the range ordered, so callers always get at least
    // one value.
    return {minimum, std::max(minimum, maximum)};
}

bool storableCoordinate(const Instrument& instrument, Axis axis, CockpitResolution resolution,
                        int value) {
    // Every coordinate but the LCD unit's Y is taken as stored; that Y must survive its coded
    // byte.
    if (!instrument.isDisplayUnit() || axis != Axis::Y) return true;
    return Zlt::lcdYReadsBack(resolution, value);
}

QPoint groupDelta(const std::vector<PlacedDisplay>& group, QPoint delta,
                  const PlacingBounds& bounds, MoveKind kind) {
    QPoint applied;
    // Each axis is settled on its own; an axis left out keeps 0 in `applied`.
    for (const Axis axis : {Axis::X, Axis::Y}) {
        // Starts unbounded and narrows to the steps every moving display can take, so the group
        // moves as one and keeps its shape.
        long long lowest = LLONG_MIN;
        long long highest = LLONG_MAX;
        bool anyMoves = false;
        // Displays whose every value is not storable (the LCD unit's Y).
        std::vector<PlacedDisplay> coded;
        for (const PlacedDisplay& display : group) {
            if (!movesAlong(*display.instrument, axis)) continue;
            const int current = coordinate(display.position, axis);
            const CoordinateRange range =
                coordinateRange(*display.instrument, axis, bounds, current);
            // Each display's allowed step is its range less its position, worked in long long so
            // extreme ints cannot overflow. Example: one display at 10 with range [0, 540] allows
            // [-10, 530], another at 500 allows [-500, 40]; together [-10, 40].
            lowest = std::max<long long>(lowest, range.minimum - static_cast<long long>(current));
            highest = std::min<long long>(highest, range.maximum - static_cast<long long>(current));
            anyMoves = true;
            if (display.instrument->isDisplayUnit() && axis == Axis::Y) coded.push_back(display);
        }
        const long long wanted = coordinate(delta, axis);
        // Nothing asked on this axis, or displays whose limits leave no common step.
        if (!anyMoves || wanted == 0 || lowest > highest) continue;
        // A step is accepted only if every LCD unit in the group lands on a storable Y; 0 is
        // always accepted, so staying put is always possible.
        const auto takes = [&](long long step) {
            if (step == 0) return true;
            for (const PlacedDisplay& display : coded)
                if (!storableCoordinate(
                        *display.instrument, axis, bounds.resolution,
                        static_cast<int>(coordinate(display.position, axis) + step)))
                    return false;
            return true;
        };
        // Without an LCD unit every step in the range stores, so a clamp is enough.
        const long long step = coded.empty() ? std::clamp(wanted, lowest, highest)
                                             : acceptedStep(lowest, highest, wanted, kind, takes);
        setCoordinate(applied, axis, static_cast<int>(step));
    }
    return applied;
}

QPoint limitedPosition(const Instrument& instrument, const PlacingBounds& bounds, QPoint current,
                       QPoint wanted) {
    // The difference is worked in long long and clamped to int, so a wanted point far from the
    // current one cannot overflow.
    const QPoint delta(static_cast<int>(std::clamp<long long>(
                           static_cast<long long>(wanted.x()) - current.x(), INT_MIN, INT_MAX)),
                       static_cast<int>(std::clamp<long long>(
                           static_cast<long long>(wanted.y()) - current.y(), INT_MIN, INT_MAX)));
    // One display is a group of one, moved as a position asked for (the default PutAt).
    return current + groupDelta({{&instrument, current}}, delta, bounds);
}

std::vector<QPoint> alignedPositions(const std::vector<PlacedDisplay>& group,
                                     const PlacedDisplay& reference, AlignEdge edge,
                                     const PlacingBounds& bounds) {
    const Axis axis = edge == AlignEdge::Left || edge == AlignEdge::Right ? Axis::X : Axis::Y;
    const bool farEdge = edge == AlignEdge::Right || edge == AlignEdge::Bottom;
    // The line is the reference's near edge, or its far edge (position plus size) for Right and
    // Bottom.
    const int line = coordinate(reference.position, axis) +
                     (farEdge ? extent(*reference.instrument, axis, bounds.resolution) : 0);
    std::vector<QPoint> positions;
    for (const PlacedDisplay& display : group) {
        QPoint wanted = display.position;
        setCoordinate(wanted, axis,
                      line - (farEdge ? extent(*display.instrument, axis, bounds.resolution) : 0));
        // Each display is limited on its own, so one that meets a limit stops short while the
        // others still line up; the LCD unit keeps its X here.
        positions.push_back(limitedPosition(*display.instrument, bounds, display.position, wanted));
    }
    return positions;
}

std::vector<QPoint> distributedPositions(const std::vector<PlacedDisplay>& group, SpreadAxis spread,
                                         const PlacingBounds& bounds) {
    const Axis axis = spread == SpreadAxis::Horizontal ? Axis::X : Axis::Y;
    std::vector<QPoint> positions;
    std::vector<std::size_t> order;
    // Every display starts at its own position; only those that can move on the axis are spread,
    // so a horizontal spread leaves the LCD unit in place and out of the count.
    for (std::size_t i = 0; i < group.size(); ++i) {
        positions.push_back(group[i].position);
        if (movesAlong(*group[i].instrument, axis)) order.push_back(i);
    }
    // With fewer than three the first and last are all there is and both stay.
    if (order.size() < 3) return positions;
    // Ordered by near edge; equal edges go by list line, so the order does not depend on how the
    // group was handed in.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int first = coordinate(group[a].position, axis);
        const int second = coordinate(group[b].position, axis);
        if (first != second) return first < second;
        return group[a].instrument->listLine < group[b].instrument->listLine;
    });
    const auto size = [&](std::size_t i) {
        return static_cast<long long>(extent(*group[i].instrument, axis, bounds.resolution));
    };
    const long long start = coordinate(group[order.front()].position, axis);
    const long long end = coordinate(group[order.back()].position, axis);
    const long long gaps = static_cast<long long>(order.size()) - 1;
    long long sizes = 0;
    // The sizes of all but the last: the span from the first's near edge to the last's near edge
    // holds those sizes plus every gap.
    for (std::size_t k = 0; k + 1 < order.size(); ++k) sizes += size(order[k]);
    // Negative when the displays overlap; the gaps then come out equal and negative.
    const long long totalGap = end - start - sizes;
    long long before = 0;  // the sizes of the displays before the k-th
    for (std::size_t k = 1; k + 1 < order.size(); ++k) {
        before += size(order[k - 1]);
        // The k-th display goes after the sizes before it and k shares of the gap, rounded up, so
        // a remainder falls on the first gaps. Example: start 0, end 101, three displays 10 wide:
        // total gap 81, the middle one goes to 10 + 41 = 51, giving gaps of 41 and 40.
        const long long place =
            start + before + ceilDiv(static_cast<long long>(k) * totalGap, gaps);
        const std::size_t i = order[k];
        QPoint wanted = group[i].position;
        setCoordinate(wanted, axis,
                      static_cast<int>(std::clamp<long long>(place, INT_MIN, INT_MAX)));
        // Limited like any move, so a display that meets a limit may stand short of its even
        // place.
        positions[i] = limitedPosition(*group[i].instrument, bounds, group[i].position, wanted);
    }
    return positions;
}

}  // namespace Pitwright
