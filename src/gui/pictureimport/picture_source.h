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

// A painting read as true colour by the one reader of paintings
// (painting/painting_reader, the tool's import-picture's too): refused when
// it is larger than the import's limits before its pixels are decoded, the
// kind told by what the file holds rather than by its name, read through the
// one way in. Raises PictureSourceError.
RgbPicture readSourcePicture(const QString& path);

// The picture as a QImage of its own (for showing it).
QImage toQImage(const RgbPicture& picture);

}  // namespace Pitwright
