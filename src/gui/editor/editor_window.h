// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMdiSubWindow>
#include <array>

#include "core/catalogue.h"
#include "gui/document/placing.h"

namespace Pitwright {

class CockpitDocument;
class CockpitPicture;
class CockpitShape;
class ZoomLevel;

// The cockpit editor window ("FormSec"): the picture Image1 with the 30 shapes
// over it, an MDI child that cannot be resized or maximised. It shows the
// cockpit document and follows it: a shape stands where the document's layout
// puts it, at the zoom of the ZoomLevel. A drag moves the shape under the
// pointer and tells the document, one undo step per drag; with several
// displays selected, a drag of any of them, the arrow keys and the
// navigator move them all. Ctrl+click picks a display in or out of the
// selection, a rubber band on the picture picks those inside it.
class EditorWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    EditorWindow(CockpitDocument& document, ZoomLevel& zoom);

    CockpitPicture* Image1() const { return image1_; }
    // Centres the window in its MDI area; a window larger than the area keeps
    // the selected display (else the picture's middle) in view.
    void centreInArea();
    // Restores a minimised window: whatever changes the picture shows it.
    void showPicture();

    // Lays every shape out from the layout at the zoom, in the mask's look.
    void Zoom();
    // Lays the shapes out at scale 1.
    void Default();
    // Reads the mask's look from the settings (they changed, or the window
    // is new) and applies it to all shapes.
    void setvalues();
    // Highlights the selected displays: the configured colour, the selection
    // marks, the primary one on top. Reads no settings.
    void setcolor();
    // The colour the next highlight gives the selected displays (the
    // toolbar's colour box changed it); nothing is redrawn now.
    void setSelectedColour(const QColor& colour) { selectedColour_ = colour; }

    // The shape called `name` ("gear1", "displayunit", ...); null if none.
    CockpitShape* shape(const QString& name) const;
    CockpitShape* shape(const Instrument& instrument) const;
    const std::array<CockpitShape*, InstrumentCount>& shapes() const {
        return shapes_;
    }  // catalogue order

signals:
    // The close box: the owner runs the closing steps.
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectSignals();
    void applyZoom();
    void setPictureArea(int width, int height);
    void fitToPicture();
    void layOut(const struct ZoomScale& scale);
    void follow(const Instrument& instrument);

    // Shared by all thirty shapes.
    void shapeStartDrag(CockpitShape* shape);
    void shapeDragOver(CockpitShape* shape, QPoint pointer, QPoint grabOffset,
                       Qt::KeyboardModifiers modifiers);
    void toggleShapeSelected(CockpitShape* shape);
    void zoomIn();
    void zoomOut();
    void selectInsideBand(QRect area, bool adding);

    // Keyboard and wheel.
    void readMaskLook();
    void applyMaskLook();
    void nudgeSelected(QPoint step);
    void zoomAround(QPoint pointer, int steps);

    CockpitDocument& document_;
    ZoomLevel& zoom_;
    CockpitPicture* image1_ = nullptr;
    std::array<CockpitShape*, InstrumentCount> shapes_{};
    // The mask's look as setvalues last read it.
    QColor unselectedColour_;
    long long outline_ = 0;
    long long background_ = 0;
    QColor selectedColour_;
    int dragKey_ = 0;
    // Read when a drag starts, for the whole drag.
    bool dragSnaps_ = false;
    int gridSize_ = 0;
    int nudgeKey_ = 0;
    int wheelAngle_ = 0;
};

}  // namespace Pitwright
