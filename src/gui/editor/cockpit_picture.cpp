// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/cockpit_picture.h"

#include <QApplication>
#include <QBitmap>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRubberBand>

#include "gui/editor/cockpit_shape.h"
#include "gui/editor/padlock_place.h"

namespace Pitwright {

CockpitPicture::CockpitPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    // Every pixel of the widget is painted, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CockpitPicture::setImage(const QImage& image) {
    image_ = image;
    cacheValid_ = false;
    update();
}

void CockpitPicture::setScale(const ZoomScale& scale) {
    if (scale == scale_) return;
    scale_ = scale;
    cacheValid_ = false;
    update();
}

void CockpitPicture::resizeEvent(QResizeEvent* event) {
    cacheValid_ = false;
    QWidget::resizeEvent(event);
    placePadlocks();
}

void CockpitPicture::placePadlocks() {
    if (lockedShapes_ <= 0) return;
    std::vector<CockpitShape*> shapes;
    for (QObject* child : children())
        if (auto* shape = qobject_cast<CockpitShape*>(child)) shapes.push_back(shape);
    // The displays shown, with room for the halo a selected one has, and the
    // padlocks placed before: a padlock covers none of them.
    std::vector<QRect> padlocks;
    for (CockpitShape* shape : shapes) {
        if (!shape->isLocked() || shape->isHidden()) {
            shape->setPadlock(QRect());
            continue;
        }
        std::vector<QRect> taken = padlocks;
        for (const CockpitShape* other : shapes)
            if (other != shape && !other->isHidden())
                taken.push_back(
                    other->geometry().adjusted(-HaloWidth, -HaloWidth, HaloWidth, HaloWidth));
        const QRect padlock = padlockPlace(shape->geometry(), size(), taken);
        shape->setPadlock(padlock);
        padlocks.push_back(padlockPlate(padlock));
    }
}

void CockpitPicture::setZoomPointer(bool on) {
    zoomPointer_ = on;
    if (on)
        setCursor(zoomCursor());
    else
        unsetCursor();
}

void CockpitPicture::rebuildCache() {
    cacheValid_ = true;
    cache_ = QPixmap();
    if (image_.isNull() || width() <= 0 || height() <= 0) return;
    // Only the part that falls inside the picture area is scaled: a hostile
    // file's huge picture never becomes a huge pixmap.
    const int sourceWidth = std::min(image_.width(), scale_.toGame(width()) + 1);
    const int sourceHeight = std::min(image_.height(), scale_.toGame(height()) + 1);
    const QImage visible =
        image_.copy(0, 0, sourceWidth, sourceHeight).convertToFormat(QImage::Format_RGB32);
    const int targetWidth = std::min(width(), scale_.sizeToWindow(sourceWidth));
    const int targetHeight = std::min(height(), scale_.sizeToWindow(sourceHeight));
    const QImage scaled =
        visible.scaled(scale_.sizeToWindow(sourceWidth), scale_.sizeToWindow(sourceHeight),
                       Qt::IgnoreAspectRatio, Qt::FastTransformation);
    cache_ = QPixmap::fromImage(scaled.copy(0, 0, targetWidth, targetHeight));
}

void CockpitPicture::paintEvent(QPaintEvent* event) {
    if (!cacheValid_) rebuildCache();
    QPainter painter(this);
    const QRect pictureRect(QPoint(0, 0), cache_.size());
    const std::vector<const CockpitShape*> marked = markedShapes(event->region().boundingRect());
    for (const QRect& exposed : event->region()) {
        // Clipped to one rectangle, the blit is a plain copy of lines; under
        // an exposed region of several rectangles (a drag step's old and new
        // place) the raster engine would go through its span fillers and hand
        // them to worker threads, which costs more than the pixels themselves.
        painter.setClipRect(exposed);
        const QRect inside = exposed & pictureRect;
        if (!inside.isEmpty()) painter.drawPixmap(inside.topLeft(), cache_, inside);
        if (!pictureRect.contains(exposed))
            for (const QRect& outside : QRegion(exposed).subtracted(QRegion(pictureRect)))
                painter.fillRect(outside, palette().window());
        for (const CockpitShape* shape : marked)
            if (shape->markArea().intersects(exposed)) shape->paintMarks(painter, exposed);
    }
}

// The shown displays with marks that reach into `area`, bottom to top.
std::vector<const CockpitShape*> CockpitPicture::markedShapes(const QRect& area) const {
    std::vector<const CockpitShape*> marked;
    for (QObject* child : children()) {
        auto* shape = qobject_cast<CockpitShape*>(child);
        if (!shape || !shape->isVisible()) continue;
        if (shape->selectionMark() == SelectionMark::None && !shape->isLocked()) continue;
        if (shape->markArea().intersects(area)) marked.push_back(shape);
    }
    return marked;
}

void CockpitPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = true;
        bandOrigin_ = event->position().toPoint();
        bandAdding_ = event->modifiers() & Qt::ControlModifier;
    }
    QWidget::mousePressEvent(event);
}

void CockpitPicture::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (!leftPressed_ || zoomPointer_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint pointer = event->position().toPoint();
    const bool shown = band_ && band_->isVisible();
    if (!shown && (pointer - bandOrigin_).manhattanLength() < QApplication::startDragDistance())
        return;
    if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, this);
    band_->setGeometry(QRect(bandOrigin_, pointer).normalized() & rect());
    band_->show();
}

void CockpitPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const bool click = leftPressed_ && rect().contains(event->position().toPoint());
        leftPressed_ = false;
        if (band_ && band_->isVisible()) {
            band_->hide();
            emit bandDrawn(band_->geometry(), bandAdding_);
        } else if (click && zoomPointer_) {
            emit leftClicked();
        }
    } else if (event->button() == Qt::RightButton && zoomPointer_) {
        emit rightReleased();
    }
    QWidget::mouseReleaseEvent(event);
}

QCursor zoomCursor() {
    // In a cursor bitmap colour1 is black; the mask's colour1 marks the pixels shown.
    QBitmap shape(32, 32);
    QBitmap mask(32, 32);
    shape.fill(Qt::color0);
    mask.fill(Qt::color0);
    const QRect lens(1, 1, 17, 17);
    {
        QPainter painter(&mask);
        painter.setPen(QPen(Qt::color1, 3));
        painter.setBrush(Qt::color1);
        painter.drawEllipse(lens);
        painter.setPen(QPen(Qt::color1, 6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(16, 16, 29, 29);
    }
    {
        QPainter painter(&shape);
        painter.setPen(QPen(Qt::color1, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(lens);
        painter.setPen(QPen(Qt::color1, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(16, 16, 29, 29);
    }
    return QCursor(shape, mask, 0, 0);
}

}  // namespace Pitwright
