// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/padlock_place.h"

#include <algorithm>
#include <limits>

namespace Pitwright {

QRect padlockPlace(const QRect& display, QSize picture, const std::vector<QRect>& taken) {
    // The padlock's left column lies PadlockGap past the display's right column; PadlockGap is 2 +
    // 5 / 2 + 2 = 6, so a display ending at column 100 puts the padlock at x 106.
    const int right = display.right() + PadlockGap;
    const int left = display.left() - PadlockGap - PadlockWidth + 1;
    const int top = display.top() - HaloWidth;
    // Lines the padlock's bottom row up with the halo's bottom row: a display ending on row 50
    // gives 50 + 2 - 9 + 1 = 44, so the padlock covers rows 44 to 52.
    const int bottom = display.bottom() + HaloWidth - PadlockHeight + 1;
    const int above = display.top() - PadlockGap - PadlockHeight + 1;
    const int below = display.bottom() + PadlockGap;
    const int leftEdge = display.left() - HaloWidth;
    const int rightEdge = display.right() + HaloWidth - PadlockWidth + 1;
    const QPoint corners[] = {{right, top},       {left, top},       {right, bottom},
                              {left, bottom},     {leftEdge, above}, {leftEdge, below},
                              {rightEdge, above}, {rightEdge, below}};
    const QRect area(QPoint(0, 0), picture);
    QRect least;
    long long leastCovered = std::numeric_limits<long long>::max();
    for (const QPoint corner : corners) {
        const QRect padlock(corner, QSize(PadlockWidth, PadlockHeight));
        const QRect plate = padlockPlate(padlock);
        // A place whose plate would leave the picture is never chosen, not even as the least
        // covered.
        if (!area.contains(plate)) continue;
        long long covered = 0;
        for (const QRect& other : taken) {
            const QRect overlap = plate & other;
            if (!overlap.isEmpty())
                covered += static_cast<long long>(overlap.width()) * overlap.height();
        }
        // The first place with no overlap returns at once, so the order of `corners` is the order
        // of preference.
        if (covered == 0) return padlock;
        if (covered < leastCovered) {
            least = padlock;
            leastCovered = covered;
        }
    }
    // `least` stays null only when every plate left the picture.
    if (!least.isNull()) return least;
    // A picture too small for any place beside the display: on the picture
    // at least, as near the first place as it allows.
    const int x = std::max(1, std::min(right, picture.width() - PadlockWidth - 1));
    const int y = std::max(1, std::min(top, picture.height() - PadlockHeight - 1));
    return {x, y, PadlockWidth, PadlockHeight};
}

}  // namespace Pitwright
