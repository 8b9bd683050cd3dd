// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/support/drag.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include "gui/editor/cockpit_shape.h"

namespace Pitwright::Testing {

// The event carries no changing button but the left button as held, so the widget sees a move in
// the middle of a drag; sendEvent delivers it before returning.
void moveHeld(QWidget* widget, QPoint local) {
    QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(widget, &move);
}

void drag(CockpitShape* shape, QPoint grab, const QList<QPoint>& path) {
    QTest::mousePress(shape, Qt::LeftButton, {}, grab);
    for (const QPoint& point : path) moveHeld(shape, shape->mapFromParent(point));
    // With an empty path the release lands at the shape's own position, which is in parent pixels
    // like the path and is mapped into the shape the same way.
    QTest::mouseRelease(shape, Qt::LeftButton, {},
                        shape->mapFromParent(path.isEmpty() ? shape->pos() : path.last()));
}

void dragBy(CockpitShape* shape, QPoint by) {
    // Grabbing one pixel inside the corner keeps the press on the shape; pos() is in parent
    // pixels, so start is that grab point in the parent.
    const QPoint grab(1, 1);
    const QPoint start = shape->pos() + grab;
    QList<QPoint> path;
    // Each point is a quarter more of the way; by (8, 4) gives start plus (2, 1), (4, 2), (6, 3)
    // and (8, 4), so the last point is the full distance.
    for (int step = 1; step <= 4; ++step) path << start + by * step / 4;
    drag(shape, grab, path);
}

// The option is built as the list would draw the line, so the style returns the same tick box
// rectangle; item rectangles are viewport coordinates, so the click goes to the viewport.
void clickTickBox(QListWidget* list, int line) {
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(list->item(line));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = list->item(line)->text();
    const QRect box =
        list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

}  // namespace Pitwright::Testing
