// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

class QWidget;

namespace Pitwright {

// The editor's small tool windows (Navigator, Displays On/Off): a title bar
// with only the close box where the window manager follows the hints.
constexpr Qt::WindowFlags ToolWindowFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// How wide a tool window must be for its whole caption in the title bar.
// Some window managers (openbox) draw an icon and minimise, maximise and
// close boxes on every title bar whatever the hints say, and a window 100
// pixels wide then shows no letter of "Navigator". The title font is the
// window manager's: taken as the window's own in bold (usually larger), with
// room for three boxes, each about a line of text square.
int captionFittingWidth(const QWidget& window);

}  // namespace Pitwright
