#pragma once

#include <QPixmap>

namespace Pitwright {

// The program's logo, 200x150, for the splash window and the About box.
QPixmap pitwrightLogo();

// The first-run dialog's picture, 119x275.
QPixmap firstRunPicture();

}  // namespace Pitwright
