// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

namespace Pitwright {

// The one mapping between game pixels and window pixels of the editor. Every
// place that turns a layout value into a shape's rectangle or a shape back into
// a value goes through these two functions. Factors 1..4 multiply; "50%" is
// the factor 1/2, so the shapes line up with the half-size picture and one
// window pixel there reads back as two game pixels.
struct ZoomScale {
    int numerator = 1;
    int denominator = 1;

    // Truncating division, as the game's tools do it.
    int toWindow(int game) const { return game * numerator / denominator; }
    int toGame(int window) const { return window * denominator / numerator; }
    // A size never collapses to nothing, so a 1-pixel-high LED stays visible at 50 %.
    int sizeToWindow(int game) const { return std::max(1, toWindow(game)); }

    friend bool operator==(const ZoomScale&, const ZoomScale&) = default;
};

// Zoom list entries "50%", "100%", "200%", "300%", "400%".
constexpr int ZoomEntryCount = 5;

// ZoomFactor of each entry: the integer factor the layout commands work with.
constexpr int zoomFactorOfEntry(int index) {
    return index <= 1 ? 1 : index;
}

constexpr ZoomScale zoomScaleOfEntry(int index) {
    return index == 0 ? ZoomScale{1, 2} : ZoomScale{zoomFactorOfEntry(index), 1};
}

// Picture area of an entry for a picture of width x height game pixels.
constexpr int zoomedLength(int index, int length) {
    return index == 0 ? length / 2 : length * zoomFactorOfEntry(index);
}

}  // namespace Pitwright
