/*
 * Holds the cockpit picture in an MDI sub-window, with one CockpitShape per instrument laid over
 * it as a child widget, and keeps those shapes and the shared editor state in step. layOut places
 * every shape from the state's CurrentLayout at a zoom scale; dragging moves a shape and writes
 * game positions back into CurrentLayout through recomputeLayout and shapeEndDrag. The selected
 * shape, zoom entries, scale and LCD unit X also live in that state, owned by the main form. The
 * outline look is read from the settings file each time setvalues or setcolor runs. The window's
 * size follows the picture's size plus its frame, and a maximise is undone.
 */
#include "gui/editor/sec.h"

#include <QStyle>
#include <QStyleOptionTitleBar>

#include <QCloseEvent>
#include <QMdiArea>
#include <QTimer>
#include <algorithm>

#include "gui/app/colour_box.h"
#include "gui/app/main_window.h"
#include "gui/app/settings.h"
#include "gui/editor/cockpit_picture.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/displays_on_off.h"
#include "gui/editor/editor_state.h"
#include "gui/editor/zoom_commands.h"

namespace Pitwright {

namespace {

// The game draws the VGA cockpit's LCD unit no higher than this line.
constexpr int VgaDisplayUnitTopLimit = 126;

// Outline and background hold the settings' integers as read: only 0 and 1 change a shape, and any
// other value leaves pen or brush style as it was.
struct MaskLook {
    QColor backColor;
    long long outline;
    long long background;
};

MaskLook readMaskLook() {
    const IniFile settings = settingsFile();
    // Back colour defaults to 255, outline to 1 (solid) and background to 0 (no brush).
    return {colourFromSetting(settings.readInteger("Options", "BackColor", 255)),
            settings.readInteger("Mask", "Outline", 1), settings.readInteger("Mask", "Background", 0)};
}

}  // namespace

TFormSec::TFormSec(TMainForm& main) : QMdiSubWindow(nullptr), main_(main), state_(main.editorState()) {
    setObjectName(QStringLiteral("FormSec"));
    setWindowTitle(QStringLiteral("untitled"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildControls();
    connectSignals();
    // SVGA picks zoom flag 1, VGA flag 2, set without other zoom changes.
    state_.setZoomFlagAlone(main_.CheckBoxSVGA() ? 1 : 2);
}

void TFormSec::buildControls() {
    image1_ = new CockpitPicture(this);
    setWidget(image1_);
    // Created bottom to top, so later shapes lie over earlier ones.
    for (const Instrument* instrument : instrumentsByStacking())
        shapes_[static_cast<std::size_t>(instrument->number)] = new CockpitShape(*instrument, image1_);
    // Starts at 0 x 0 so the window is sized to its frame alone until a picture arrives.
    setPictureArea(0, 0);
}

void TFormSec::connectSignals() {
    for (CockpitShape* shape : shapes_) {
        connect(shape, &CockpitShape::dragStarted, this, &TFormSec::shapeStartDrag);
        connect(shape, &CockpitShape::dragMoved, this, &TFormSec::shapeDragOver);
        connect(shape, &CockpitShape::dragEnded, this, &TFormSec::shapeEndDrag);
    }
    connect(image1_, &CockpitPicture::leftClicked, this, &TFormSec::Image1Click);
    connect(image1_, &CockpitPicture::rightReleased, this, &TFormSec::Image1MouseUp);
}

void TFormSec::setPicture(const QImage& picture) { image1_->setImage(picture); }

void TFormSec::setPictureArea(int width, int height) {
    // A negative size is clamped to 0.
    image1_->setFixedSize(std::max(0, width), std::max(0, height));
    fitToPicture();
}

void TFormSec::fitToPicture() {
    // The title bar and borders lie around the picture. A sub-window learns
    // their size only once it is in the MDI area and shown, so this runs again then.
    QMargins frame = contentsMargins();
    // Margins stay all zero until the window is laid out in the area.
    if (frame.isNull()) {
        // Not laid out in the area yet: the frame the style will give it.
        QStyleOptionTitleBar option;
        option.initFrom(this);
        option.titleBarFlags = windowFlags();
        const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
        frame = QMargins(border, title, border, border);
    }
    // With a 640 x 480 picture, a border of 4 and a title of 22, the window becomes 648 x 506.
    setFixedSize(image1_->width() + frame.left() + frame.right(),
                 image1_->height() + frame.top() + frame.bottom());
}

void TFormSec::centreInArea() {
    QMdiArea* area = main_.mdiArea();
    if (!area) return;
    const QSize room = area->viewport()->size();
    // A window bigger than the viewport sits at 0 rather than a negative offset.
    move(std::max(0, (room.width() - width()) / 2), std::max(0, (room.height() - height()) / 2));
}

void TFormSec::Zoom() {
    setvalues();
    // Every entry is visited, so the last one flagged wins; with none flagged the previous factor
    // and scale stand.
    for (int index = 0; index < ZoomEntryCount; ++index) {
        if (!state_.zoom[static_cast<std::size_t>(index)]) continue;
        state_.ZoomFactor = zoomFactorOfEntry(index);
        state_.scale = zoomScaleOfEntry(index);
    }
    layOut(state_.scale);
}

// Lays out at 1:1 without changing state_.scale, so a later drag still uses the stored scale.
void TFormSec::Default() { layOut(ZoomScale{1, 1}); }

void TFormSec::layOut(const ZoomScale& scale) {
    const CockpitResolution resolution = main_.CheckBoxSVGA() ? CockpitResolution::SVGA : CockpitResolution::VGA;
    const CockpitLayout& layout = state_.CurrentLayout;
    for (CockpitShape* shape : shapes_) {
        const Instrument& instrument = shape->instrument();
        // The LCD unit's X comes from LcdUnitX, not the layout: recomputeLayout and shapeEndDrag
        // never write its xIndex.
        const QPoint position = instrument.isDisplayUnit()
                                    ? QPoint(state_.LcdUnitX, layout[instrument.yIndex])
                                    : QPoint(layout[instrument.xIndex], layout[instrument.yIndex]);
        shape->place(position, instrument.baseSize(resolution), scale);
    }
}

void TFormSec::setvalues() {
    const MaskLook look = readMaskLook();
    for (CockpitShape* shape : shapes_) {
        shape->setPenColor(look.backColor);
        // Outline 1 is solid, 0 dotted; any other value keeps the pen style.
        if (look.outline == 1) shape->setPenStyle(Qt::SolidLine);
        if (look.outline == 0) shape->setPenStyle(Qt::DotLine);
        if (look.background == 0) shape->setBrushStyle(Qt::NoBrush);
        if (look.background == 1) {
            shape->setBrushStyle(Qt::SolidPattern);
            shape->setBrushColor(look.backColor);
        }
    }
}

void TFormSec::setcolor() {
    CockpitShape* selected = state_.SelectedShape;
    // Returns unless a shape is selected and it belongs to this window.
    if (!selected || std::find(shapes_.begin(), shapes_.end(), selected) == shapes_.end()) return;
    const MaskLook look = readMaskLook();
    // Every shape is reset to the back colour first, so the previous selection loses its
    // highlight.
    for (CockpitShape* shape : shapes_) {
        shape->setPenColor(look.backColor);
        if (look.background == 1) shape->setBrushColor(look.backColor);
    }
    const QColor maskColor = main_.selectedMaskColor();
    selected->setPenColor(maskColor);
    // Raised so the selected shape draws above the others.
    selected->raise();
    if (look.background == 1) {
        selected->setBrushStyle(Qt::SolidPattern);
        selected->setBrushColor(maskColor);
    }
    // Status panels: 1 the hint, 3 the X, 5 the Y.
    main_.setStatusText(1, selected->hint());
    showSelectedPosition();
}

void TFormSec::showSelectedPosition() {
    // With no selection the panels show 0 and 0.
    const QPoint position = state_.SelectedShape ? state_.SelectedShape->gamePosition() : QPoint();
    main_.setStatusText(3, QString::number(position.x()));
    main_.setStatusText(5, QString::number(position.y()));
    // The navigator's position boxes follow panels 3 and 5 once it exists.
}

// An unknown name gives nullptr.
CockpitShape* TFormSec::shape(const QString& name) const {
    const Instrument* instrument = instrumentByShapeName(name.toStdString());
    return instrument ? shape(*instrument) : nullptr;
}

CockpitShape* TFormSec::shape(const Instrument& instrument) const {
    // Indexed by instrument number, as buildControls filled it.
    return shapes_[static_cast<std::size_t>(instrument.number)];
}

void TFormSec::setAllShapesVisible(bool visible) {
    for (CockpitShape* shape : shapes_) shape->setVisible(visible);
}

void TFormSec::recomputeLayout() {
    CockpitLayout& layout = state_.CurrentLayout;
    // Every shape's game position is read back, so one moved shape rewrites the whole layout from
    // all of them.
    for (const CockpitShape* shape : shapes_) {
        const Instrument& instrument = shape->instrument();
        const QPoint position = shape->gamePosition();
        if (!instrument.isDisplayUnit()) layout[instrument.xIndex] = position.x();
        layout[instrument.yIndex] = position.y();
    }
}

// The state's pointer is cleared before the delete, so it is not left on a destroyed window.
void TFormSec::discard() {
    if (state_.editor == this) state_.editor = nullptr;
    delete this;
}

void TFormSec::showEvent(QShowEvent* event) {
    QMdiSubWindow::showEvent(event);
    // Runs on every show, when the frame's margins are known.
    fitToPicture();
    // Only the first show clears the selection and applies the look.
    if (shownOnce_) return;
    shownOnce_ = true;
    state_.SelectedShape = nullptr;
    setvalues();
}

void TFormSec::closeEvent(QCloseEvent* event) {
    // The main form hears of the close before the selection and editor pointer are cleared.
    main_.applyCommandEvent(CommandEvent::EditorClosed);
    state_.SelectedShape = nullptr;
    if (state_.editor == this) state_.editor = nullptr;
    QMdiSubWindow::closeEvent(event);
}

void TFormSec::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    // The window keeps the picture's size: a maximise from the system menu is undone.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        QTimer::singleShot(0, this, [this] { showNormal(); });
}

void TFormSec::shapeStartDrag(CockpitShape* shape) {
    state_.SelectedShape = shape;
    // The Displays On/Off list, when open, selects the dragged display's line.
    if (TFormDisplaysOnOff* displays = main_.displaysOnOff()) displays->selectLine(shape->instrument().listLine);
    setcolor();
}

void TFormSec::shapeDragOver(CockpitShape* shape, QPoint pointer, QPoint grabOffset) {
    // A pointer off the picture is ignored and the shape stays.
    if (!image1_->rect().contains(pointer)) return;
    const ZoomScale scale = state_.scale;
    // The corner stays on the picture, as it would if it sat under the pointer.
    const QPoint wanted(std::clamp(pointer.x() - grabOffset.x(), 0, image1_->width() - 1),
                        std::clamp(pointer.y() - grabOffset.y(), 0, image1_->height() - 1));
    if (!shape->instrument().isDisplayUnit()) {
        shape->setWindowPosition(wanted, scale);
    } else {
        // The LCD unit moves only up and down, starting from its present top.
        int top = shape->y();
        if (main_.CheckBoxSVGA()) {
            top = wanted.y();
        } else {
            // In VGA a unit at or below the line follows the pointer; if it would then sit above,
            // it is pinned to the line in window pixels, and a unit already above the line is
            // pinned there too.
            if (scale.toGame(top) >= VgaDisplayUnitTopLimit) top = wanted.y();
            if (scale.toGame(top) < VgaDisplayUnitTopLimit) top = scale.toWindow(VgaDisplayUnitTopLimit);
        }
        shape->setWindowTop(top, scale);
    }
    main_.setStatusText(1, shape->hint());
    const QPoint position = shape->gamePosition();
    main_.setStatusText(3, QString::number(position.x()));
    main_.setStatusText(5, QString::number(position.y()));
    // The whole layout is rebuilt on each move, not just at the drag's end.
    recomputeLayout();
}

void TFormSec::shapeEndDrag(CockpitShape* shape) {
    const Instrument& instrument = shape->instrument();
    const QPoint position = shape->gamePosition();
    // Only the dragged shape is written; the LCD unit keeps its X.
    if (!instrument.isDisplayUnit()) state_.CurrentLayout[instrument.xIndex] = position.x();
    state_.CurrentLayout[instrument.yIndex] = position.y();
}

// A left click on the picture zooms in, a right release zooms out.
void TFormSec::Image1Click() { zoomIn(main_); }

void TFormSec::Image1MouseUp() { zoomOut(main_); }

}  // namespace Pitwright
