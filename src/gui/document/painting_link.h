// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

#include "core/pcx.h"
#include "core/picture_import.h"

namespace Pitwright {

// The painting an open cockpit picture was made from by Import Picture, and
// how: each save of the painting is imported again the same way into the
// picture. The palette is the one the import took, kept here, so a changed
// palette file does not change the next import behind the painter's back.
struct PaintingLink {
    QString painting;     // the painting's path
    QString paletteFile;  // where the colours came from (never written)
    PcxPalette palette{};
    PictureImport how;
    // Whether a painting of another size is scaled (how.resize) or refused.
    bool scaled = false;
};

}  // namespace Pitwright
