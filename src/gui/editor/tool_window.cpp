// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/tool_window.h"

#include <QFontMetrics>
#include <QWidget>

namespace Pitwright {

int captionFittingWidth(const QWidget& window) {
    QFont font = window.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The caption is centred on the whole bar, so it needs the room of the
    // three boxes on either side of it.
    const int boxes = 3 * (metrics.height() + 2);
    return metrics.horizontalAdvance(window.windowTitle()) + 2 * boxes +
           2 * metrics.averageCharWidth();
}

}  // namespace Pitwright
