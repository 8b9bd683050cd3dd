// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/cockpit_shape.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "gui/editor/cockpit_picture.h"
#include "gui/editor/padlock_place.h"

namespace Pitwright {

namespace {

QColor contrastTo(const QColor& colour) {
    return colour.lightness() > 127 ? QColor(Qt::black) : QColor(Qt::white);
}

void drawFrame(QPainter& painter, const QRect& frame, const QColor& colour) {
    painter.fillRect(frame.left(), frame.top(), frame.width(), 1, colour);
    painter.fillRect(frame.left(), frame.bottom(), frame.width(), 1, colour);
    painter.fillRect(frame.left(), frame.top(), 1, frame.height(), colour);
    painter.fillRect(frame.right(), frame.top(), 1, frame.height(), colour);
}

}  // namespace

CockpitShape::CockpitShape(const Instrument& instrument, QWidget* picture)
    : QWidget(picture),
      instrument_(instrument),
      pen_(Qt::white, 0, Qt::DotLine),
      brush_(Qt::white, Qt::NoBrush) {
    setObjectName(QString::fromLatin1(instrument.shapeName.data(),
                                      static_cast<int>(instrument.shapeName.size())));
    if (instrument.showsTooltip) setToolTip(hint());
    // In Zoom mode the picture shows the magnifier; over a display the
    // pointer is the plain arrow, since a press here picks, it does not zoom.
    setCursor(Qt::ArrowCursor);
    setVisible(false);
}

CockpitShape::~CockpitShape() {
    endDrag();
    if (auto* picture = qobject_cast<CockpitPicture*>(parentWidget()); picture && locked_)
        picture->lockCountChanged(-1);
}

QString CockpitShape::hint() const {
    return QString::fromLatin1(instrument_.hint.data(), static_cast<int>(instrument_.hint.size()));
}

void CockpitShape::place(QPoint gamePosition, PixelSize baseSize, const ZoomScale& scale) {
    gamePosition_ = gamePosition;
    setGeometry(scale.toWindow(gamePosition.x()), scale.toWindow(gamePosition.y()),
                scale.sizeToWindow(baseSize.width), scale.sizeToWindow(baseSize.height));
}

void CockpitShape::setWindowPosition(QPoint windowPosition, const ZoomScale& scale) {
    move(windowPosition);
    gamePosition_ = {scale.toGame(windowPosition.x()), scale.toGame(windowPosition.y())};
}

void CockpitShape::setWindowTop(int windowTop, const ZoomScale& scale) {
    move(x(), windowTop);
    gamePosition_.setY(scale.toGame(windowTop));
}

void CockpitShape::setPenColor(const QColor& color) {
    if (pen_.color() == color) return;
    pen_.setColor(color);
    update();
}

void CockpitShape::setPenStyle(Qt::PenStyle style) {
    if (pen_.style() == style) return;
    pen_.setStyle(style);
    update();
}

void CockpitShape::setBrushColor(const QColor& color) {
    if (brush_.color() == color) return;
    brush_.setColor(color);
    update();
}

void CockpitShape::setBrushStyle(Qt::BrushStyle style) {
    if (brush_.style() == style) return;
    brush_.setStyle(style);
    update();
}

void CockpitShape::setSelectionMark(SelectionMark mark) {
    if (mark_ == mark) return;
    updateHalo(geometry());
    mark_ = mark;
    updateHalo(geometry());
}

void CockpitShape::setLocked(bool locked) {
    if (locked_ == locked) return;
    locked_ = locked;
    if (!locked) setPadlock(QRect());
    if (auto* picture = qobject_cast<CockpitPicture*>(parentWidget()))
        picture->lockCountChanged(locked ? 1 : -1);
    placePadlocks();
    update();
}

void CockpitShape::setPadlock(const QRect& padlock) {
    if (padlock_ == padlock) return;
    if (isVisible() && parentWidget()) {
        parentWidget()->update(padlockPlate(padlock_));
        parentWidget()->update(padlockPlate(padlock));
    }
    padlock_ = padlock;
}

QRect CockpitShape::markArea() const {
    return haloAt(geometry()) | padlockPlate(padlock_);
}

QRect CockpitShape::haloAt(const QRect& place) const {
    if (mark_ == SelectionMark::Member)
        return place.adjusted(-HaloWidth, -HaloWidth, HaloWidth, HaloWidth);
    if (mark_ == SelectionMark::Primary)
        return place.adjusted(-PrimaryMargin, -PrimaryMargin, PrimaryMargin, PrimaryMargin);
    return {};
}

void CockpitShape::updateHalo(const QRect& place) {
    if (mark_ == SelectionMark::None) return;
    if (!isVisible() || !parentWidget()) return;
    parentWidget()->update(haloAt(place));
}

// A drag step's old and new halo mostly overlap: as one rectangle round both
// they repaint a few more pixels, but the picture and the displays beneath
// are painted once instead of once for each of the bands Qt cuts the two
// rectangles into, which costs more than the pixels.
void CockpitShape::updateHalo(const QRect& from, const QRect& to) {
    if (mark_ == SelectionMark::None) return;
    if (!isVisible() || !parentWidget()) return;
    const QRect before = haloAt(from);
    const QRect after = haloAt(to);
    if (before.intersects(after)) {
        parentWidget()->update(before | after);
    } else {
        parentWidget()->update(before);
        parentWidget()->update(after);
    }
}

// Where the padlocks go depends on every display shown: the picture places
// them all again when one display moves, goes or comes.
void CockpitShape::placePadlocks() {
    if (auto* picture = qobject_cast<CockpitPicture*>(parentWidget())) picture->placePadlocks();
}

void CockpitShape::paintMarks(QPainter& painter, const QRect& exposed) const {
    // Every strip is a call into the painter, and a repaint of several places
    // comes here once for each: only what lies in `exposed` is drawn.
    const auto fill = [&](const QRect& strip, const QColor& colour) {
        if (strip.intersects(exposed)) painter.fillRect(strip, colour);
    };
    const auto frame = [&](const QRect& outer, const QColor& colour) {
        if (!outer.intersects(exposed) || outer.adjusted(1, 1, -1, -1).contains(exposed)) return;
        fill({outer.left(), outer.top(), outer.width(), 1}, colour);
        fill({outer.left(), outer.bottom(), outer.width(), 1}, colour);
        fill({outer.left(), outer.top(), 1, outer.height()}, colour);
        fill({outer.right(), outer.top(), 1, outer.height()}, colour);
    };
    const QRect place = geometry();
    if (mark_ != SelectionMark::None) {
        frame(place.adjusted(-1, -1, 1, 1), Qt::black);
        frame(place.adjusted(-2, -2, 2, 2), Qt::white);
    }
    if (mark_ == SelectionMark::Primary) {
        const QRect halo = place.adjusted(-HaloWidth, -HaloWidth, HaloWidth, HaloWidth);
        for (const QPoint corner :
             {halo.topLeft(), halo.topRight(), halo.bottomLeft(), halo.bottomRight()}) {
            const QRect handle(corner - QPoint(HandleSize / 2, HandleSize / 2),
                               QSize(HandleSize, HandleSize));
            if (!handle.intersects(exposed)) continue;
            painter.fillRect(handle, Qt::white);
            frame(handle, Qt::black);
        }
    }
    if (locked_ && padlockPlate(padlock_).intersects(exposed)) {
        // A black padlock on a white plate: its shackle, then its body with a keyhole.
        const int x = padlock_.left();
        const int y = padlock_.top();
        painter.fillRect(padlockPlate(padlock_), Qt::white);
        painter.fillRect(x + 2, y, 3, 1, Qt::black);
        painter.fillRect(x + 1, y + 1, 1, 3, Qt::black);
        painter.fillRect(x + 5, y + 1, 1, 3, Qt::black);
        painter.fillRect(x, y + 4, PadlockWidth, 5, Qt::black);
        painter.fillRect(x + 3, y + 6, 1, 2, Qt::white);
    }
}

void CockpitShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (brush_.style() != Qt::NoBrush) painter.fillRect(rect(), brush_);
    if (pen_.style() != Qt::SolidLine || width() <= 2 || height() <= 2) {
        painter.setPen(pen_);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    } else {
        // A solid one-pixel outline as four filled strips: the same pixels as
        // the pen's rectangle, without stroking the border pixel by pixel.
        drawFrame(painter, rect(), pen_.color());
    }
    if (locked_) {
        // Dashes of black or white over the outline: a locked display's
        // outline reads differently from both configured styles.
        QPen dashes(contrastTo(pen_.color()), 0, Qt::CustomDashLine);
        dashes.setDashPattern({3, 3});
        painter.setPen(dashes);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CockpitShape::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (event->modifiers() & Qt::ControlModifier) {
        emit toggleClicked(this);
        return;
    }
    grabOffset_ = event->position().toPoint();
    dragging_ = true;
    // Held for the whole drag, wherever the pointer goes.
    QGuiApplication::setOverrideCursor(Qt::DragMoveCursor);
    emit dragStarted(this);
}

void CockpitShape::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    const QPoint pointer = mapToParent(event->position().toPoint());
    // Off the picture the display cannot be dropped.
    const bool overPicture = parentWidget()->rect().contains(pointer);
    QGuiApplication::changeOverrideCursor(overPicture ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    emit dragMoved(this, pointer, grabOffset_, event->modifiers());
}

void CockpitShape::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return QWidget::mouseReleaseEvent(event);
    endDrag();
    emit dragEnded(this);
}

void CockpitShape::hideEvent(QHideEvent* event) {
    // A display hidden in mid-drag gets no release.
    endDrag();
    QWidget::hideEvent(event);
    // Hidden now, so its marks go with it.
    if (parentWidget() && (mark_ != SelectionMark::None || locked_))
        parentWidget()->update(markArea());
    placePadlocks();
}

void CockpitShape::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateHalo(geometry());
    placePadlocks();
}

// The picture paints the marks; it is told where they were and where they go.
void CockpitShape::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    updateHalo(QRect(event->oldPos(), size()), geometry());
    placePadlocks();
}

void CockpitShape::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateHalo(QRect(pos(), event->oldSize()), geometry());
    placePadlocks();
}

void CockpitShape::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace Pitwright
