// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/editor_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "gui/document/cockpit_document.h"
#include "gui/editor/cockpit_picture.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/grid_snap.h"
#include "gui/editor/zoom_level.h"
#include "gui/settings/settings.h"

namespace Pitwright {

namespace {

// The file name first and its folder after it: a title bar as narrow as the
// VGA picture cuts the end of the caption, and the name must stay readable.
QString editorCaption(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    if (cut < 0) return path;
    const QString folder = path.left(cut);
    return path.mid(cut + 1) + " (" + (folder.isEmpty() ? path.left(1) : folder) + ")";
}

// A picture linked to the painting it was imported from names the painting.
QString editorCaption(const CockpitDocument& document) {
    QString caption = editorCaption(document.picturePath());
    if (const std::optional<PaintingLink>& link = document.paintingLink())
        caption += " \u2190 " + QFileInfo(link->painting).fileName();
    return caption;
}

// Where a window of `length` goes in an area of `room`: centred when it fits;
// otherwise `focus` (a point of the window) as near the middle as the window
// allows while it still covers the whole area.
int placeAlong(int room, int length, int focus) {
    if (length <= room) return (room - length) / 2;
    return std::clamp(room / 2 - focus, room - length, 0);
}

}  // namespace

EditorWindow::EditorWindow(CockpitDocument& document, ZoomLevel& zoom)
    : QMdiSubWindow(nullptr), document_(document), zoom_(zoom) {
    setObjectName(QStringLiteral("FormSec"));
    setWindowTitle(editorCaption(document));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    connectSignals();
    nudgeKey_ = document_.newMergeKey();
    // The wheel is seen where it lands, on the picture or on a shape.
    image1_->installEventFilter(this);
    for (CockpitShape* shape : shapes_) shape->installEventFilter(this);
    image1_->setImage(document.picture());
    readMaskLook();
    applyZoom();
}

void EditorWindow::buildControls() {
    image1_ = new CockpitPicture(this);
    setWidget(image1_);
    // Created bottom to top, so later shapes lie over earlier ones.
    for (const Instrument* instrument : instrumentsByStacking()) {
        auto* shape = new CockpitShape(*instrument, image1_);
        shape->setVisible(document_.isVisible(*instrument));
        // Locks outlive the picture they were set on.
        shape->setLocked(document_.isLocked(*instrument));
        shapes_[static_cast<std::size_t>(instrument->number)] = shape;
    }
}

void EditorWindow::connectSignals() {
    for (CockpitShape* shape : shapes_) {
        connect(shape, &CockpitShape::dragStarted, this, &EditorWindow::shapeStartDrag);
        connect(shape, &CockpitShape::dragMoved, this, &EditorWindow::shapeDragOver);
        connect(shape, &CockpitShape::toggleClicked, this, &EditorWindow::toggleShapeSelected);
    }
    connect(image1_, &CockpitPicture::leftClicked, this, &EditorWindow::zoomIn);
    connect(image1_, &CockpitPicture::bandDrawn, this, &EditorWindow::selectInsideBand);
    connect(image1_, &CockpitPicture::rightReleased, this, &EditorWindow::zoomOut);
    connect(&document_, &CockpitDocument::pictureRefreshed, this,
            [this] { image1_->setImage(document_.picture()); });
    connect(&document_, &CockpitDocument::paintingLinkChanged, this,
            [this] { setWindowTitle(editorCaption(document_)); });
    connect(&document_, &CockpitDocument::layoutReset, this, [this] {
        showPicture();
        Zoom();
    });
    connect(&document_, &CockpitDocument::instrumentMoved, this,
            [this](const Instrument& instrument) {
                showPicture();
                follow(instrument);
            });
    connect(&document_, &CockpitDocument::visibilityChanged, this,
            [this](const Instrument& instrument) {
                showPicture();
                shape(instrument)->setVisible(document_.isVisible(instrument));
            });
    connect(&document_, &CockpitDocument::selectionChanged, this,
            [this](const Instrument* instrument) {
                if (instrument) showPicture();
                setcolor();
            });
    connect(&document_, &CockpitDocument::lockChanged, this, [this](const Instrument& instrument) {
        shape(instrument)->setLocked(document_.isLocked(instrument));
    });
    connect(&zoom_, &ZoomLevel::changed, this, [this] {
        showPicture();
        applyZoom();
        centreInArea();
    });
}

void EditorWindow::applyZoom() {
    const PixelSize picture = document_.pictureSize();
    image1_->setScale(zoom_.scale());
    setPictureArea(zoom_.zoomedLength(picture.width), zoom_.zoomedLength(picture.height));
    Zoom();
}

void EditorWindow::setPictureArea(int width, int height) {
    image1_->setFixedSize(std::max(0, width), std::max(0, height));
    fitToPicture();
}

void EditorWindow::fitToPicture() {
    // Minimised, the window is only its title bar; it takes the picture's size
    // again when it is restored.
    if (isMinimized()) return;
    // The title bar and borders lie around the picture. A sub-window learns
    // their size only once it is in the MDI area and shown, so this runs again then.
    QMargins frame = contentsMargins();
    if (frame.isNull()) {
        QStyleOptionTitleBar option;
        option.initFrom(this);
        option.titleBarFlags = windowFlags();
        const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
        frame = QMargins(border, title, border, border);
    }
    setFixedSize(image1_->width() + frame.left() + frame.right(),
                 image1_->height() + frame.top() + frame.bottom());
}

void EditorWindow::showPicture() {
    if (isMinimized()) showNormal();
}

void EditorWindow::centreInArea() {
    QMdiArea* area = mdiArea();
    if (!area || isMinimized()) return;
    // The room the area has once it shows the scroll bars a larger window needs.
    const QSize full = area->maximumViewportSize();
    const int barWidth = area->verticalScrollBar()->sizeHint().width();
    const int barHeight = area->horizontalScrollBar()->sizeHint().height();
    bool across = width() > full.width();
    bool down = height() > full.height();
    if (across && !down) down = height() > full.height() - barHeight;
    if (down && !across) across = width() > full.width() - barWidth;
    const QSize room(full.width() - (down ? barWidth : 0),
                     full.height() - (across ? barHeight : 0));
    // Scrolled back first: the area keeps its scroll values relative to the
    // windows, and a stale one would shift the window again once its range shrinks.
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    // A window larger than the area shows the selected display, else the
    // picture's middle, not the sky at the picture's top-left.
    QPoint focus = image1_->geometry().center();
    if (const Instrument* selected = document_.selected()) {
        const CockpitShape* display = shape(*selected);
        focus = image1_->mapTo(this, display->geometry().center());
    }
    move(placeAlong(room.width(), width(), focus.x()),
         placeAlong(room.height(), height(), focus.y()));
}

void EditorWindow::Zoom() {
    applyMaskLook();
    layOut(zoom_.scale());
}

void EditorWindow::Default() {
    layOut(ZoomScale{1, 1});
}

void EditorWindow::layOut(const ZoomScale& scale) {
    const CockpitResolution resolution = document_.resolution();
    for (CockpitShape* shape : shapes_) {
        const Instrument& instrument = shape->instrument();
        shape->place(document_.position(instrument), instrument.baseSize(resolution), scale);
    }
}

// A shape moves only when the document's value differs from what the shape's
// own window position reads back as: the dragged shape stays exactly under the
// pointer, an undo or a navigator step puts it where the value says.
void EditorWindow::follow(const Instrument& instrument) {
    CockpitShape* moved = shape(instrument);
    const QPoint position = document_.position(instrument);
    if (moved->gamePosition() != position)
        moved->place(position, instrument.baseSize(document_.resolution()), zoom_.scale());
}

void EditorWindow::setvalues() {
    readMaskLook();
    applyMaskLook();
}

void EditorWindow::readMaskLook() {
    unselectedColour_ = Settings::maskColour();
    outline_ = Settings::maskOutline();
    background_ = Settings::maskBackground();
    selectedColour_ = Settings::selectedMaskColour();
}

void EditorWindow::applyMaskLook() {
    for (CockpitShape* shape : shapes_) {
        shape->setPenColor(unselectedColour_);
        if (outline_ == 1) shape->setPenStyle(Qt::SolidLine);
        if (outline_ == 0) shape->setPenStyle(Qt::DotLine);
        if (background_ == 0) shape->setBrushStyle(Qt::NoBrush);
        if (background_ == 1) {
            shape->setBrushStyle(Qt::SolidPattern);
            shape->setBrushColor(unselectedColour_);
        }
    }
}

void EditorWindow::setcolor() {
    const Instrument* primary = document_.selected();
    for (CockpitShape* shape : shapes_) {
        const Instrument& instrument = shape->instrument();
        shape->setSelectionMark(&instrument == primary             ? SelectionMark::Primary
                                : document_.isSelected(instrument) ? SelectionMark::Member
                                                                   : SelectionMark::None);
    }
    // With nothing selected (Esc) every outline takes the unselected colour.
    for (CockpitShape* shape : shapes_) {
        const bool selected = document_.isSelected(shape->instrument());
        const QColor colour = selected ? selectedColour_ : unselectedColour_;
        shape->setPenColor(colour);
        if (background_ == 1) {
            if (selected) shape->setBrushStyle(Qt::SolidPattern);
            shape->setBrushColor(colour);
        }
    }
    if (primary) shape(*primary)->raise();
}

CockpitShape* EditorWindow::shape(const QString& name) const {
    const Instrument* instrument = instrumentByShapeName(name.toStdString());
    return instrument ? shape(*instrument) : nullptr;
}

CockpitShape* EditorWindow::shape(const Instrument& instrument) const {
    return shapes_[static_cast<std::size_t>(instrument.number)];
}

void EditorWindow::showEvent(QShowEvent* event) {
    QMdiSubWindow::showEvent(event);
    fitToPicture();
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // The owner closes the picture, which takes this window away.
    event->ignore();
    emit closeRequested();
}

void EditorWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // The picture's fixed size would keep the minimised window as large as
        // before, a blank panel; it shrinks to a title bar like any MDI child.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    QMdiSubWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // The window keeps the picture's size: a maximise from the system menu is undone.
    if (isMaximized())
        QTimer::singleShot(0, this, [this] { showNormal(); });
    else if (!isMinimized())
        fitToPicture();
}

// Pressing a display of the selection keeps the selection and makes it the
// primary one; any other display is selected alone.
void EditorWindow::shapeStartDrag(CockpitShape* shape) {
    dragKey_ = document_.newMergeKey();
    dragSnaps_ = Settings::snapToGrid();
    gridSize_ = Settings::gridSize();
    const Instrument& instrument = shape->instrument();
    if (document_.isSelected(instrument))
        document_.setSelection(document_.selection(), &instrument);
    else
        document_.select(&instrument);
}

void EditorWindow::shapeDragOver(CockpitShape* shape, QPoint pointer, QPoint grabOffset,
                                 Qt::KeyboardModifiers modifiers) {
    if (image1_->width() <= 0 || image1_->height() <= 0) return;
    const Instrument& instrument = shape->instrument();
    // A locked display holds: the drag that grabbed it moves nothing.
    if (document_.isLocked(instrument)) return;
    // A quick flick can leave the picture between two pointer events: the
    // display still goes as far as the edge the pointer crossed.
    pointer = QPoint(std::clamp(pointer.x(), 0, image1_->width() - 1),
                     std::clamp(pointer.y(), 0, image1_->height() - 1));
    const ZoomScale scale = zoom_.scale();
    // The corner goes under the pointer, as far as the document lets it.
    const QPoint window(std::clamp(pointer.x() - grabOffset.x(), 0, image1_->width() - 1),
                        std::clamp(pointer.y() - grabOffset.y(), 0, image1_->height() - 1));
    QPoint wanted(scale.toGame(window.x()), scale.toGame(window.y()));
    const bool snaps = dragSnaps_ && !(modifiers & Qt::ShiftModifier);
    if (snaps) {
        // Only corners where the whole display stays on the picture.
        const PixelSize picture = document_.pictureSize();
        const PixelSize size = instrument.baseSize(document_.resolution());
        wanted = snappedCorner(wanted, gridSize_,
                               {picture.width - size.width + 1, picture.height - size.height + 1});
    }
    // The grabbed display is the primary: the document moves the group by
    // what takes it there, by its one rule.
    document_.placeSelection(wanted, dragKey_);
    const QPoint placed = document_.position(instrument);
    if (snaps) {
        // On the grid line itself, not somewhere within its game pixel.
        shape->place(placed, instrument.baseSize(document_.resolution()), scale);
        return;
    }
    // The document placed the shape on the game pixel; within that pixel it
    // stays exactly under the pointer, as a drag should feel.
    if (!instrument.isDisplayUnit() && placed == wanted)
        shape->setWindowPosition(window, scale);
    else if (instrument.isDisplayUnit() && placed.y() == wanted.y())
        shape->setWindowTop(window.y(), scale);
}

void EditorWindow::toggleShapeSelected(CockpitShape* shape) {
    document_.toggleSelected(shape->instrument());
}

void EditorWindow::zoomIn() {
    if (zoom_.ZoomIndex() < ZoomEntryCount - 1) zoom_.setZoomIndex(zoom_.ZoomIndex() + 1);
}

void EditorWindow::zoomOut() {
    if (zoom_.ZoomIndex() > 0) zoom_.setZoomIndex(zoom_.ZoomIndex() - 1);
}

// The visible displays wholly inside the band; with Ctrl they join the
// selection, else they replace it. The primary stays when it is still
// selected, else it is the first of the band in the Displays On/Off list.
void EditorWindow::selectInsideBand(QRect area, bool adding) {
    std::vector<const Instrument*> inside;
    for (int line = 0; line < InstrumentCount; ++line) {
        const Instrument& instrument = instrumentByListLine(line);
        const CockpitShape* display = shape(instrument);
        if (display->isVisible() && area.contains(display->geometry()))
            inside.push_back(&instrument);
    }
    std::vector<const Instrument*> chosen = adding ? document_.selection() : inside;
    if (adding) chosen.insert(chosen.end(), inside.begin(), inside.end());
    const Instrument* primary = document_.selected();
    if (!primary || std::find(chosen.begin(), chosen.end(), primary) == chosen.end())
        primary = inside.empty() ? nullptr : inside.front();
    document_.setSelection(chosen, primary);
}

// Arrow keys nudge the selected displays by one game pixel, ten with Shift,
// whether snapping is on or not. A run of nudges is one undo step.
void EditorWindow::keyPressEvent(QKeyEvent* event) {
    const int distance = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    QPoint step;
    switch (event->key()) {
        case Qt::Key_Left:
            step = {-distance, 0};
            break;
        case Qt::Key_Right:
            step = {distance, 0};
            break;
        case Qt::Key_Up:
            step = {0, -distance};
            break;
        case Qt::Key_Down:
            step = {0, distance};
            break;
        default:
            QMdiSubWindow::keyPressEvent(event);
            return;
    }
    event->accept();
    nudgeSelected(step);
}

void EditorWindow::nudgeSelected(QPoint step) {
    document_.moveSelection(step, nudgeKey_);
}

// Tab and Shift+Tab walk through the visible displays instead of the widgets.
bool EditorWindow::focusNextPrevChild(bool next) {
    // A window on its way out (its picture closed or replaced) picks nothing.
    if (!isEnabled()) return false;
    const Instrument* neighbour = neighbourDisplay(
        document_.selected(), next,
        [this](const Instrument& instrument) { return document_.isVisible(instrument); });
    if (neighbour) document_.select(neighbour);
    return true;
}

// Ctrl+wheel over the picture steps through the zoom list; the wheel alone
// goes on to the area, which scrolls as it always does.
bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return watched == image1_ && QMdiSubWindow::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
    const QPoint pointer = static_cast<QWidget*>(watched)->mapTo(this, wheel->position().toPoint());
    // A fine-grained wheel sends small angles; a zoom step needs a whole notch.
    wheelAngle_ += wheel->angleDelta().y();
    const int steps = wheelAngle_ / QWheelEvent::DefaultDeltasPerStep;
    wheelAngle_ -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0) zoomAround(pointer, steps);
    return true;
}

// The picture point under the pointer stays under it: the window moves by
// what the zoom moved that point.
void EditorWindow::zoomAround(QPoint pointer, int steps) {
    const int index = std::clamp(zoom_.ZoomIndex() + steps, 0, ZoomEntryCount - 1);
    if (index == zoom_.ZoomIndex()) return;
    const ZoomScale before = zoom_.scale();
    const QPoint local = image1_->mapFrom(this, pointer);
    const QPoint windowBefore = pos();
    zoom_.setZoomIndex(index);
    const ZoomScale after = zoom_.scale();
    const auto rescale = [&](int length) {
        return static_cast<int>(static_cast<long long>(length) * after.numerator *
                                before.denominator /
                                (static_cast<long long>(after.denominator) * before.numerator));
    };
    const QPoint localAfter(rescale(local.x()), rescale(local.y()));
    move(windowBefore + local - localAfter);
}

}  // namespace Pitwright
