// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QPen>
#include <QRect>
#include <QWidget>

#include "core/catalogue.h"
#include "gui/editor/zoom_scale.h"

namespace Pitwright {

// How a shape shows that it is selected: not at all, as one of several, or as
// the primary display (the one the readouts show and align takes its edge from).
enum class SelectionMark { None, Member, Primary };

// One Instrument's outline over the picture. It knows its position in game
// pixels as well as in window pixels: both move together, through the zoom
// mapping, so nothing is lost when the window pixel is coarser than the game
// pixel ("50%"). A press of the left button starts a drag at once; with Ctrl
// held it picks the shape in or out of the selection instead.
class CockpitShape : public QWidget {
    Q_OBJECT
public:
    CockpitShape(const Instrument& instrument, QWidget* picture);
    ~CockpitShape() override;

    const Instrument& instrument() const { return instrument_; }
    QString hint() const;

    // Position in game pixels: left / top read back through the zoom mapping.
    QPoint gamePosition() const { return gamePosition_; }
    // Lays the shape out from game pixels: position and base size through `scale`.
    void place(QPoint gamePosition, PixelSize baseSize, const ZoomScale& scale);
    // Moves the shape to a window position; its game position follows.
    void setWindowPosition(QPoint windowPosition, const ZoomScale& scale);
    // Moves only vertically; the game X stays (the LCD display unit's X is fixed).
    void setWindowTop(int windowTop, const ZoomScale& scale);

    // Look: outline colour and style, fill style and colour.
    QColor penColor() const { return pen_.color(); }
    Qt::PenStyle penStyle() const { return pen_.style(); }
    QColor brushColor() const { return brush_.color(); }
    Qt::BrushStyle brushStyle() const { return brush_.style(); }
    void setPenColor(const QColor& color);
    void setPenStyle(Qt::PenStyle style);
    void setBrushColor(const QColor& color);
    void setBrushStyle(Qt::BrushStyle style);

    // The selection and lock marks, drawn in black and white whatever the
    // configured colours, at the same size at every zoom. They lie around the
    // shape, on the picture (even a display one pixel high at 50 % shows
    // them), and the picture paints them; a locked shape also draws its own
    // outline dashed.
    SelectionMark selectionMark() const { return mark_; }
    void setSelectionMark(SelectionMark mark);
    bool isLocked() const { return locked_; }
    void setLocked(bool locked);
    // Where the padlock stands (picture pixels), null while none is shown; the
    // picture places it, clear of the other displays.
    QRect padlock() const { return padlock_; }
    void setPadlock(const QRect& padlock);
    // The picture's pixels the marks cover at the shape's place; empty without marks.
    QRect markArea() const;
    // Paints the marks that lie in `exposed`; the painter draws in the picture's pixels.
    void paintMarks(QPainter& painter, const QRect& exposed) const;

    bool isDragging() const { return dragging_; }

signals:
    void dragStarted(CockpitShape* shape);
    // The pointer in the picture's pixels, where in the shape it was grabbed
    // and the keys held (Shift moves freely of the grid).
    void dragMoved(CockpitShape* shape, QPoint pointer, QPoint grabOffset,
                   Qt::KeyboardModifiers modifiers);
    void dragEnded(CockpitShape* shape);
    // A Ctrl+click: the shape goes into the selection or out of it.
    void toggleClicked(CockpitShape* shape);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void endDrag();
    QRect haloAt(const QRect& place) const;
    void updateHalo(const QRect& place);
    void updateHalo(const QRect& from, const QRect& to);
    void placePadlocks();

    const Instrument& instrument_;
    QPoint gamePosition_;
    QPen pen_;
    QBrush brush_;
    QPoint grabOffset_;
    bool dragging_ = false;
    SelectionMark mark_ = SelectionMark::None;
    bool locked_ = false;
    QRect padlock_;
};

}  // namespace Pitwright
