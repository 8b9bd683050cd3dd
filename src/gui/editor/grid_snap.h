// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

#include "core/catalogue.h"

namespace Pitwright {

// The grid line nearest to `pixel` on a grid of `gridSize` picture pixels
// (lines at 0, gridSize, 2 * gridSize, ...; negative ones too); a pixel just
// between two lines goes to the later one.
constexpr int nearestGridLine(int pixel, int gridSize) {
    if (gridSize <= 1) return pixel;
    // Rounded down towards minus infinity, so lines left of 0 lie on the same grid.
    const int remainder = ((pixel % gridSize) + gridSize) % gridSize;
    const int below = pixel - remainder;
    return 2 * remainder >= gridSize ? below + gridSize : below;
}

// Where a dragged display's corner lands with snapping on: on the nearest
// grid line of each axis that a corner can stand on. A line past the
// picture's last pixel holds no corner (a drag keeps the corner on the
// picture), so the one before it is taken there.
constexpr QPoint snappedCorner(QPoint wanted, int gridSize, PixelSize picture) {
    const auto snap = [gridSize](int pixel, int length) {
        const int line = nearestGridLine(pixel, gridSize);
        if (length > 0 && line > length - 1 && line - gridSize >= 0 && pixel <= length - 1)
            return line - gridSize;
        return line;
    };
    return {snap(wanted.x(), picture.width), snap(wanted.y(), picture.height)};
}

}  // namespace Pitwright
