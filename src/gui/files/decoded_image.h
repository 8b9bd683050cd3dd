// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include "core/pcx.h"

namespace Pitwright {

// The picture in its own colours, top line first. Indexed pictures keep their
// colour table: 8 bits become Format_Indexed8, 1 bit Format_Mono, and 4 bits
// (which QImage has no format for) Indexed8 with 16 colours. 24 bits become
// Format_BGR888. A bitmap whose sizes do not agree gives a null image.
QImage toQImage(const DecodedBitmap& bitmap);

// A cockpit picture file decoded; a null image when it cannot be read or decoded.
QImage decodeCockpitPicture(const QString& path);

}  // namespace Pitwright
