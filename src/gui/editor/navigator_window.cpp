// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/navigator_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/editor/status_readout.h"
#include "gui/editor/zoom_level.h"
#include "gui/settings/settings.h"

namespace Pitwright {

namespace {

constexpr int NavigatorWidth = 100;
// A typed number beyond what any field holds is taken as the farthest one.
constexpr int LargestTypedPosition = 65535;

QToolButton* arrowButton(const char* name, Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFixedSize(24, 24);
    return button;
}

}  // namespace

NavigatorWindow::NavigatorWindow(CockpitDocument& document, ZoomLevel& zoom,
                                 CommandRegistry& commands, QWidget& frame)
    : QWidget(&frame, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      document_(document),
      zoom_(zoom),
      commands_(commands) {
    setObjectName(QStringLiteral("FormNavigator"));
    setWindowTitle(QStringLiteral("Navigator"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildControls();
    connectSignals();
    stepKey_ = document_.newMergeKey();
    showPosition();
}

void NavigatorWindow::buildControls() {
    upButton_ = arrowButton("BitBtn1", Qt::UpArrow, this);
    leftButton_ = arrowButton("BitBtn2", Qt::LeftArrow, this);
    rightButton_ = arrowButton("BitBtn3", Qt::RightArrow, this);
    downButton_ = arrowButton("BitBtn4", Qt::DownArrow, this);
    auto* arrows = new QGridLayout;
    arrows->setSpacing(2);
    arrows->addWidget(upButton_, 0, 1);
    arrows->addWidget(leftButton_, 1, 0);
    arrows->addWidget(rightButton_, 1, 2);
    arrows->addWidget(downButton_, 2, 1);

    spinEdit1_ = new QSpinBox(this);
    spinEdit1_->setObjectName(QStringLiteral("SpinEdit1"));
    spinEdit1_->setRange(0, 99);
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit2_ = new QLineEdit(this);
    edit2_->setObjectName(QStringLiteral("Edit2"));
    auto* fields = new QGridLayout;
    fields->setSpacing(2);
    fields->addWidget(new QLabel(QStringLiteral("Scale:"), this), 0, 0);
    fields->addWidget(spinEdit1_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("X Position:"), this), 1, 0, 1, 2);
    fields->addWidget(edit1_, 2, 0, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Y Position:"), this), 3, 0, 1, 2);
    fields->addWidget(edit2_, 4, 0, 1, 2);
    labelSelection_ = new QLabel(this);
    labelSelection_->setObjectName(QStringLiteral("LabelSelection"));
    fields->addWidget(labelSelection_, 5, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addLayout(arrows);
    layout->addLayout(fields);
    setFixedWidth(NavigatorWidth);
    setFixedHeight(sizeHint().height());
}

void NavigatorWindow::connectSignals() {
    commands_.onSignal(upButton_, &QToolButton::clicked, this, &NavigatorWindow::stepUp);
    commands_.onSignal(leftButton_, &QToolButton::clicked, this, &NavigatorWindow::stepLeft);
    commands_.onSignal(rightButton_, &QToolButton::clicked, this, &NavigatorWindow::stepRight);
    commands_.onSignal(downButton_, &QToolButton::clicked, this, &NavigatorWindow::stepDown);
    commands_.onSignal(edit1_, &QLineEdit::returnPressed, this, &NavigatorWindow::placeAtTypedX);
    commands_.onSignal(edit2_, &QLineEdit::returnPressed, this, &NavigatorWindow::placeAtTypedY);
    // Leaving a box without Enter puts the position back.
    connect(edit1_, &QLineEdit::editingFinished, this, &NavigatorWindow::showPosition);
    connect(edit2_, &QLineEdit::editingFinished, this, &NavigatorWindow::showPosition);
    connect(&document_, &CockpitDocument::selectionChanged, this, [this] {
        edit1_->setToolTip(QString());
        edit2_->setToolTip(QString());
        showPosition();
    });
    connect(&document_, &CockpitDocument::layoutReset, this, &NavigatorWindow::showPosition);
    connect(&document_, &CockpitDocument::pictureChanged, this, &NavigatorWindow::showPosition);
    connect(&document_, &CockpitDocument::instrumentMoved, this,
            [this](const Instrument& instrument) {
                if (&instrument == document_.selected()) showPosition();
            });
}

int NavigatorWindow::step() const {
    return spinEdit1_->value();
}

void NavigatorWindow::setStep(int step) {
    spinEdit1_->setValue(step);
}

// The whole window, its title bar included, sits above the status bar: the
// bottom is measured from the status bar's top on the screen, the height is
// the window's frame once the window manager has given it one.
void NavigatorWindow::placeInFrame(const QWidget& frame) {
    const QRect area = frame.frameGeometry();
    const QStatusBar* statusBar = frame.findChild<QStatusBar*>();
    const int bottom = statusBar && statusBar->isVisible()
                           ? statusBar->mapToGlobal(QPoint(0, 0)).y()
                           : frame.mapToGlobal(QPoint(0, frame.height())).y();
    const int height = std::max(frameGeometry().height(), this->height());
    const int top = std::max(area.y(), bottom - height);
    move(area.x() + area.width() - NavigatorWidth - 20, top);
}

void NavigatorWindow::stepUp() {
    arrowStep({0, -1});
}
void NavigatorWindow::stepLeft() {
    arrowStep({-1, 0});
}
void NavigatorWindow::stepRight() {
    arrowStep({1, 0});
}
void NavigatorWindow::stepDown() {
    arrowStep({0, 1});
}

// The step is in window pixels: the game position is what the window
// position reads back as, so at 200 % an odd step shows in the game position
// only once several steps add up. The document decides what moves and where
// it lands; the step is measured on the primary display.
void NavigatorWindow::arrowStep(QPoint direction) {
    const Instrument* primary = document_.selected();
    if (!document_.hasPicture() || !primary) return;
    const QPoint current = document_.position(*primary);
    if (primary != stepped_ || current != steppedTo_) remainder_ = {};
    const ZoomScale scale = zoom_.scale();
    const QPoint window = QPoint(scale.toWindow(current.x()), scale.toWindow(current.y())) +
                          remainder_ + direction * step();
    const QPoint wanted(scale.toGame(window.x()), scale.toGame(window.y()));
    const QPoint applied = document_.moveSelection(wanted - current, stepKey_);
    const QPoint reached = current + applied;
    remainder_ = reached == wanted
                     ? window - QPoint(scale.toWindow(reached.x()), scale.toWindow(reached.y()))
                     : QPoint();
    stepped_ = primary;
    steppedTo_ = document_.position(*primary);
    showPosition();
}

void NavigatorWindow::placeAtTypedX() {
    moveToTypedPosition(edit1_, true);
}

void NavigatorWindow::placeAtTypedY() {
    moveToTypedPosition(edit2_, false);
}

// A number puts the primary display there, as near as the document's rule
// lets it: a value beyond a limit lands on the limit, and the box shows
// where the display stands, its tip saying why it differs from the number.
void NavigatorWindow::moveToTypedPosition(QLineEdit* box, bool isX) {
    const Instrument* instrument = document_.selected();
    bool isNumber = false;
    const qlonglong typed = box->text().trimmed().toLongLong(&isNumber);
    if (!instrument || !document_.hasPicture() || !isNumber) {
        showPosition();
        return;
    }
    const int value =
        static_cast<int>(std::clamp<qlonglong>(typed, -LargestTypedPosition, LargestTypedPosition));
    const QPoint current = document_.position(*instrument);
    const QPoint wanted = isX ? QPoint(value, current.y()) : QPoint(current.x(), value);
    box->setToolTip(QString());
    const QPoint placed = document_.placeSelection(wanted);
    showPosition();
    const int landed = isX ? placed.x() : placed.y();
    if (landed != typed)
        box->setToolTip(QStringLiteral("%1 is not possible here: the display stands at %2")
                            .arg(typed)
                            .arg(landed));
}

void NavigatorWindow::showPosition() {
    const Instrument* instrument = document_.selected();
    labelSelection_->setText(selectionCountText(document_.selectionCount()));
    if (!instrument) {
        edit1_->clear();
        edit2_->clear();
        return;
    }
    const QPoint position = document_.position(*instrument);
    edit1_->setText(QString::number(position.x()));
    edit2_->setText(QString::number(position.y()));
}

void NavigatorWindow::closeEvent(QCloseEvent* event) {
    // The host destroys the window; the event itself changes nothing.
    event->ignore();
    emit closeBoxClicked();
}

NavigatorHost::NavigatorHost(CockpitDocument& document, ZoomLevel& zoom, CommandRegistry& commands,
                             QWidget& frame)
    : QObject(&frame), document_(document), zoom_(zoom), commands_(commands), frame_(frame) {
    setObjectName(QStringLiteral("NavigatorHost"));
    commands_.onToggled(Commands::ShowNavigator, this,
                        [this](bool ticked) { switchNavigator(ticked); });
}

void NavigatorHost::switchNavigator(bool ticked) {
    if (!ticked) {
        if (window_) {
            window_->hide();
            window_->deleteLater();
        }
        window_ = nullptr;
        return;
    }
    if (window_) return;
    window_ = new NavigatorWindow(document_, zoom_, commands_, frame_);
    connect(window_, &NavigatorWindow::closeBoxClicked, this,
            [this] { commands_.guarded([this] { switchOffByCloseBox(); }); });
    window_->setStep(Settings::navigatorStep());
    window_->placeInFrame(frame_);
    window_->show();
    // Once shown, the window knows its frame; it then sits exactly in the
    // corner. A window manager may add the title bar a moment later.
    window_->placeInFrame(frame_);
    QTimer::singleShot(50, window_, [this] {
        if (window_) window_->placeInFrame(frame_);
    });
}

void NavigatorHost::switchOffByCloseBox() {
    if (!window_) return;
    const int step = window_->step();
    // The window goes even when the step cannot be kept.
    commands_.command(Commands::ShowNavigator)->setChecked(false);
    Settings::setNavigatorStep(step);
}

}  // namespace Pitwright
