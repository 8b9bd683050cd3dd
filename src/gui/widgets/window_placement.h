// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace Pitwright {

// Centres a top-level window on the screen it is on (the primary screen when none).
void centreOnScreen(QWidget* window);

}  // namespace Pitwright
