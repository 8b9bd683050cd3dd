// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

namespace Pitwright {

// A picture of the program's own set (data/icons), by its icon-theme name
// ("document-open", "zoom-in", "launch-gp2", ...). Where the desktop's icon
// theme has a picture for a standard action, that one is used instead, so
// the toolbar matches the desktop. Either way the disabled picture is a pale
// grey version, plainly different from the enabled one. An unknown name gives
// a null icon.
QIcon commandIcon(const QString& name);

// The program's own icon (the installed theme's, else the one built in).
QIcon programIcon();

// The pale grey stand-in for a disabled picture.
QImage disabledPicture(const QImage& picture);

}  // namespace Pitwright
