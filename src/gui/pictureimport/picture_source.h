// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <stdexcept>

#include "core/palette_mapper.h"

namespace Pitwright {

// A picture that cannot be taken in; the message names the file and says why.
class PictureSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A painting read as true colour, refused when it is larger than the
// import's limits (core/picture_import) before its pixels are decoded: PCX through the program's own decoder,
// every other kind (PNG, JPEG, BMP, GIF, TIFF, ...) through Qt's image
// readers, chosen by what the file holds rather than by its name. The file is
// read read-only and whole (a FIFO does not hold it). Raises
// PictureSourceError.
RgbPicture readSourcePicture(const QString& path);

// The picture as a QImage of its own (for showing it).
QImage toQImage(const RgbPicture& picture);

}  // namespace Pitwright
