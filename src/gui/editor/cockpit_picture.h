// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <vector>

#include "gui/editor/zoom_scale.h"

class QRubberBand;

namespace Pitwright {

class CockpitShape;

// The editor's picture control Image1. The cockpit is pixel art: every game
// pixel is drawn as a crisp square of the zoom, from a pixmap scaled once per
// zoom, and only the exposed part is painted, so moving a shape over it costs
// two small blits. The shapes are its children; the picture paints their
// selection and lock marks around them. Outside Zoom mode a drag on the
// picture itself (not on a shape) draws a rubber band.
class CockpitPicture : public QWidget {
    Q_OBJECT
public:
    explicit CockpitPicture(QWidget* parent);

    // The picture at one game pixel per image pixel; a null image shows nothing.
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    void setScale(const ZoomScale& scale);
    ZoomScale scale() const { return scale_; }

    // The locked displays' padlocks, each beside its display where it covers
    // no other display shown; run when a display moves, goes, comes or is
    // locked. Costs nothing while no display is locked.
    void placePadlocks();
    void lockCountChanged(int change) { lockedShapes_ += change; }

    // Zoom mode: the magnifying-glass pointer, and clicks zoom.
    void setZoomPointer(bool on);
    bool zoomPointer() const { return zoomPointer_; }

signals:
    void leftClicked();
    void rightReleased();
    // A rubber band was drawn over `area` (the picture's pixels); `adding`:
    // Ctrl was held when it started.
    void bandDrawn(QRect area, bool adding);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebuildCache();
    std::vector<const CockpitShape*> markedShapes(const QRect& area) const;

    QImage image_;
    QPixmap cache_;  // the visible part of the picture at the zoom
    bool cacheValid_ = false;
    ZoomScale scale_;
    bool zoomPointer_ = false;
    bool leftPressed_ = false;
    // The rubber band: made at its first use, shown once the pointer has
    // gone far enough from where the button went down to be no click.
    QRubberBand* band_ = nullptr;
    QPoint bandOrigin_;
    bool bandAdding_ = false;
    int lockedShapes_ = 0;
};

// The zoom pointer: a 32 x 32 two-colour magnifying glass, hot spot top-left.
QCursor zoomCursor();

}  // namespace Pitwright
