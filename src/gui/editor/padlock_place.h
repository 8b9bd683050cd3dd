// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

namespace Pitwright {

// The padlock beside a locked display: 7 x 9 picture pixels on a white plate
// one pixel wider all round, the same size at every zoom.
constexpr int PadlockWidth = 7;
constexpr int PadlockHeight = 9;
// The selection halo round a display, and the primary display's handles on
// its corners: a padlock keeps clear of both.
constexpr int HaloWidth = 2;
constexpr int HandleSize = 5;
constexpr int PrimaryMargin = HaloWidth + HandleSize / 2;
constexpr int PadlockGap = PrimaryMargin + 2;

// The plate a padlock at `padlock` covers.
inline QRect padlockPlate(const QRect& padlock) {
    return padlock.isNull() ? QRect() : padlock.adjusted(-1, -1, 1, 1);
}

// Where the padlock of the display at `display` goes (picture pixels): beside
// it, on a picture of `picture`, where its plate covers none of `taken` (the
// other displays shown, and the padlocks placed before). The places are
// tried in turn: right and left of the display's top, right and left of its
// bottom, above and below it. Where every one covers something, the one on
// the picture that covers least; a display in a corner of a tiny picture
// still shows its padlock on the picture.
QRect padlockPlace(const QRect& display, QSize picture, const std::vector<QRect>& taken);

}  // namespace Pitwright
