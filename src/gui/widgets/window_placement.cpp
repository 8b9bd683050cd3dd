// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Pitwright {

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    // Only the position changes. The whole frame, title bar included, is centred in the available
    // area, which leaves out panels and docks.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

}  // namespace Pitwright
