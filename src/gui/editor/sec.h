#pragma once

#include <QMdiSubWindow>
#include <array>

#include "core/catalogue.h"

namespace Pitwright {

class TMainForm;
struct EditorState;
class CockpitPicture;
class CockpitShape;

// The cockpit editor window: the picture Image1 with the 30 shapes over it, an
// MDI child of the main window that cannot be resized or maximised. Its state
// (CurrentLayout, LcdUnitX, the zoom, SelectedShape) lives in the main
// window's EditorState, which outlives it.
//
// Shapes are moved only through CockpitShape::place / setWindowPosition, so a
// shape's game position always follows its window position.
class TFormSec : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TFormSec(TMainForm& main);

    // The picture at game-pixel size (null for an empty editor) and the
    // picture area in window pixels; the client area is always that area.
    void setPicture(const QImage& picture);
    void setPictureArea(int width, int height);
    void fitToPicture();
    CockpitPicture* Image1() const { return image1_; }
    // Centres the window in the main window's MDI area.
    void centreInArea();

    // Lays the shapes out from CurrentLayout at the zoom of the zoom flags
    // (runs setvalues first, sets ZoomFactor).
    void Zoom();
    // Lays the shapes out at scale 1, leaving ZoomFactor alone.
    void Default();
    // Applies the outline look of the settings to all shapes.
    void setvalues();
    // Highlights SelectedShape and shows its hint and position in the status bar.
    void setcolor();

    // The shape called `name` ("gear1", "displayunit", ...); null if none.
    CockpitShape* shape(const QString& name) const;
    CockpitShape* shape(const Instrument& instrument) const;
    const std::array<CockpitShape*, InstrumentCount>& shapes() const { return shapes_; }  // catalogue order
    void setAllShapesVisible(bool visible);
    // CurrentLayout from the shapes' positions (every move does this).
    void recomputeLayout();

    // Destroys the window without its closing steps (a loader replacing it).
    void discard();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void connectSignals();
    void layOut(const struct ZoomScale& scale);
    void showSelectedPosition();

    // Shared by all thirty shapes.
    void shapeStartDrag(CockpitShape* shape);
    void shapeDragOver(CockpitShape* shape, QPoint pointer, QPoint grabOffset);
    void shapeEndDrag(CockpitShape* shape);
    void Image1Click();
    void Image1MouseUp();

    TMainForm& main_;
    EditorState& state_;
    QWidget* client_ = nullptr;
    CockpitPicture* image1_ = nullptr;
    std::array<CockpitShape*, InstrumentCount> shapes_{};
    bool shownOnce_ = false;
};

}  // namespace Pitwright
