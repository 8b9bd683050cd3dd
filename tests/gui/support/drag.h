// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>

class QListWidget;
class QWidget;

namespace Pitwright {
class CockpitShape;
}

namespace Pitwright::Testing {

// A mouse move with the left button held, sent to the widget at a point of its own.
void moveHeld(QWidget* widget, QPoint local);

// Presses the shape at `grab` (its own pixels) and moves the pointer through
// `path` (picture pixels), mapping every point into the shape afresh, then
// releases it at the last point: a drag as the user makes it.
void drag(CockpitShape* shape, QPoint grab, const QList<QPoint>& path);

// Drags the shape by `by` window pixels in four steps.
void dragBy(CockpitShape* shape, QPoint by);

// Clicks a line's tick box with the mouse, as the user does.
void clickTickBox(QListWidget* list, int line);

}  // namespace Pitwright::Testing
