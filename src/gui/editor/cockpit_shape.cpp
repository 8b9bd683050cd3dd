// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/cockpit_shape.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace Pitwright {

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

void CockpitShape::setWindowLeft(int windowLeft, const ZoomScale& scale) {
    move(windowLeft, y());
    gamePosition_.setX(scale.toGame(windowLeft));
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

void CockpitShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (brush_.style() != Qt::NoBrush) painter.fillRect(rect(), brush_);
    if (pen_.style() != Qt::SolidLine || width() <= 2 || height() <= 2) {
        painter.setPen(pen_);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    // A solid one-pixel outline as four filled strips: the same pixels as the
    // pen's rectangle, without stroking the border pixel by pixel.
    const QColor color = pen_.color();
    painter.fillRect(0, 0, width(), 1, color);
    painter.fillRect(0, height() - 1, width(), 1, color);
    painter.fillRect(0, 1, 1, height() - 2, color);
    painter.fillRect(width() - 1, 1, 1, height() - 2, color);
}

void CockpitShape::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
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
    emit dragMoved(this, pointer, grabOffset_);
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
}

void CockpitShape::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace Pitwright
