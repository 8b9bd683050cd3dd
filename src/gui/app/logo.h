// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QPoint>

class QWidget;

namespace Pitwright {

// The program's logo, 200x150, for the splash window and the About box.
QPixmap pitwrightLogo();

// The logo in a lowered panel (204x154) at the given place of the parent;
// the picture itself is the label "Image1".
void addFramedLogo(QWidget* parent, QPoint topLeft);

// The first-run dialog's picture, 119x275.
QPixmap firstRunPicture();

}  // namespace Pitwright
