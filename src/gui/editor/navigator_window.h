// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class ZoomLevel;
struct Instrument;

// The navigator ("FormNavigator"): four arrows that move the selected display
// by the step in window pixels (SpinEdit1, 0..99), and the display's position
// in game pixels (Edit1, Edit2), where a typed number and Enter move it there.
// With several displays selected the arrows and a typed position move them
// all (the primary display to the position, the others along), and the
// window counts them (LabelSelection). It asks the document for every move
// and shows what the document holds: the primary display's position, or
// nothing. The arrows stop where a drag
// stops (the picture's edges, the LCD unit's top line). It lives while
// View > "&Navigator" is ticked; NavigatorHost creates and destroys it.
class NavigatorWindow : public QWidget {
    Q_OBJECT
public:
    NavigatorWindow(CockpitDocument& document, ZoomLevel& zoom, CommandRegistry& commands,
                    QWidget& frame);

    int step() const;
    void setStep(int step);
    // Bottom right of the frame, above its status bar.
    void placeInFrame(const QWidget& frame);

    void stepUp();
    void stepLeft();
    void stepRight();
    void stepDown();
    void placeAtTypedX();
    void placeAtTypedY();

signals:
    // The window's own close box (not the menu): the step is to be kept.
    void closeBoxClicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectSignals();
    void arrowStep(QPoint direction);
    void moveToTypedPosition(QLineEdit* box, bool isX);
    void showPosition();
    // The display whose window position the arrows count from: the primary
    // one, or, where it cannot take the step (locked; the LCD unit going
    // sideways), the first selected one that can. Null when none can.

    CockpitDocument& document_;
    ZoomLevel& zoom_;
    CommandRegistry& commands_;
    // Window pixels of the last arrow steps that do not yet make a whole game
    // pixel (at 200 % a step of 1 moves the display every second press), for
    // the display and position they were left at.
    const Instrument* stepped_ = nullptr;
    QPoint steppedTo_;
    QPoint remainder_;
    QToolButton* upButton_ = nullptr;
    QToolButton* leftButton_ = nullptr;
    QToolButton* rightButton_ = nullptr;
    QToolButton* downButton_ = nullptr;
    QSpinBox* spinEdit1_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QLabel* labelSelection_ = nullptr;
    int stepKey_ = 0;
};

// View > "&Navigator": ticking creates the navigator, unticking destroys it
// without keeping the step; its close box keeps the step in Config/Scalemode,
// unticks the item and destroys it.
class NavigatorHost : public QObject {
    Q_OBJECT
public:
    NavigatorHost(CockpitDocument& document, ZoomLevel& zoom, CommandRegistry& commands,
                  QWidget& frame);

    NavigatorWindow* window() const { return window_; }

private:
    void switchNavigator(bool ticked);
    void switchOffByCloseBox();

    CockpitDocument& document_;
    ZoomLevel& zoom_;
    CommandRegistry& commands_;
    QWidget& frame_;
    NavigatorWindow* window_ = nullptr;
};

}  // namespace Pitwright
