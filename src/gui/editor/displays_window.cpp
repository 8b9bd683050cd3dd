// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/displays_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "core/catalogue.h"
#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/editor/tool_window.h"

namespace Pitwright {

namespace {

const Instrument* instrumentOfLine(int line) {
    if (line < 0 || line >= InstrumentCount) return nullptr;
    return &instrumentByListLine(line);
}

}  // namespace

DisplaysWindow::DisplaysWindow(CockpitDocument& document, CommandRegistry& commands,
                               QWidget* parent)
    : QWidget(parent, ToolWindowFlags), document_(document), commands_(commands) {
    setObjectName(QStringLiteral("FormDisplaysOnOff"));
    setWindowTitle(QStringLiteral("Displays On/Off"));
    buildControls();
    connectSignals();
    setPanelEnabled(isMet(Requirement::ShownLayout, commands_.facts()));
    hide();
}

void DisplaysWindow::buildControls() {
    panel1_ = new QFrame(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    rxCheckListBox1_ = new QListWidget(panel1_);
    rxCheckListBox1_->setObjectName(QStringLiteral("RxCheckListBox1"));
    for (int line = 0; line < InstrumentCount; ++line) {
        const std::string_view caption = instrumentByListLine(line).listCaption;
        auto* item = new QListWidgetItem(
            QString::fromLatin1(caption.data(), static_cast<int>(caption.size())),
            rxCheckListBox1_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    allOnButton_ = new QPushButton(QStringLiteral("&All On"), panel1_);
    allOnButton_->setObjectName(QStringLiteral("Button1"));
    allOffButton_ = new QPushButton(QStringLiteral("All &Off"), panel1_);
    allOffButton_->setObjectName(QStringLiteral("Button2"));

    auto* panelLayout = new QVBoxLayout(panel1_);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->addWidget(rxCheckListBox1_);
    panelLayout->addWidget(allOnButton_);
    panelLayout->addWidget(allOffButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel1_);
    fitCaptionsToList();
}

// The window is small, but never so small that a caption is cut off or must
// shrink to an unreadable font: with a wide desktop font it grows to fit the
// longest caption beside its tick box.
void DisplaysWindow::fitCaptionsToList() {
    rxCheckListBox1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(rxCheckListBox1_->font());
    int widest = 0;
    for (int line = 0; line < rxCheckListBox1_->count(); ++line)
        widest = std::max(widest, metrics.horizontalAdvance(rxCheckListBox1_->item(line)->text()));
    const QStyle* style = rxCheckListBox1_->style();
    const int needed = widest + 2 * 4 + 2 * rxCheckListBox1_->frameWidth() +
                       rxCheckListBox1_->verticalScrollBar()->sizeHint().width() +
                       style->pixelMetric(QStyle::PM_IndicatorWidth) +
                       3 * style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    setFixedSize(std::max({143, needed, captionFittingWidth(*this)}), 303);
}

// Without a window manager a new window would open at the screen's top-left,
// over the menus: it opens at the top right of the main window's work area.
void DisplaysWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        auto* frame = qobject_cast<QMainWindow*>(parentWidget());
        if (QWidget* area = frame ? frame->centralWidget() : nullptr) {
            const QPoint corner = area->mapToGlobal(QPoint(area->width(), 0));
            move(std::max(0, corner.x() - width() - 24), corner.y() + 16);
        }
    }
    QWidget::showEvent(event);
}

void DisplaysWindow::connectSignals() {
    connect(rxCheckListBox1_, &QListWidget::itemPressed, this,
            [this] { tickedByPress_ = nullptr; });
    connect(rxCheckListBox1_, &QListWidget::itemClicked, this, &DisplaysWindow::selectClickedLine);
    connect(rxCheckListBox1_, &QListWidget::itemChanged, this, &DisplaysWindow::applyLineTick);
    commands_.onSignal(allOnButton_, &QPushButton::clicked, this, &DisplaysWindow::tickAllLines);
    commands_.onSignal(allOffButton_, &QPushButton::clicked, this, &DisplaysWindow::untickAllLines);
    // Arrow keys (and Home, End, ...) move the current line: that selects its display.
    connect(rxCheckListBox1_, &QListWidget::currentRowChanged, this,
            &DisplaysWindow::selectLineByKey);
    // Whoever selected it (the picture, this list, the navigator), the
    // current line is the selected display.
    connect(&document_, &CockpitDocument::selectionChanged, this,
            [this](const Instrument* instrument) {
                selectLine(instrument ? instrument->listLine : -1);
            });
    // The list works on a layout shown for the open picture, like the patch commands.
    connect(&commands_, &CommandRegistry::statesApplied, this, [this](const CommandFacts& facts) {
        setPanelEnabled(isMet(Requirement::ShownLayout, facts));
    });
}

void DisplaysWindow::setPanelEnabled(bool enabled) {
    panel1_->setEnabled(enabled);
}

void DisplaysWindow::selectLine(int line) {
    const QSignalBlocker blocker(rxCheckListBox1_);
    if (line < 0) {
        // Nothing selected: no line is highlighted; the keys go on from the current one.
        rxCheckListBox1_->clearSelection();
        return;
    }
    rxCheckListBox1_->setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
}

void DisplaysWindow::selectLineByKey(int line) {
    if (const Instrument* instrument = instrumentOfLine(line)) document_.select(instrument);
}

void DisplaysWindow::selectClickedLine(QListWidgetItem* item) {
    document_.select(instrumentOfLine(rxCheckListBox1_->row(item)));
    // The list reports a tick the mouse changed before the click itself. The
    // click picks the line first and the tick has the last word: an unticked
    // line leaves nothing selected.
    if (item == tickedByPress_) applyLineTick(item);
    tickedByPress_ = nullptr;
}

void DisplaysWindow::applyLineTick(QListWidgetItem* item) {
    tickedByPress_ = item;  // a mouse press on a line clears it again
    const bool ticked = item->checkState() == Qt::Checked;
    const Instrument* instrument = instrumentOfLine(rxCheckListBox1_->row(item));
    if (!instrument) return;
    document_.setVisible(*instrument, ticked);
    document_.select(ticked ? instrument : nullptr);
}

void DisplaysWindow::tickAllLines() {
    setAllLines(true);
}

void DisplaysWindow::untickAllLines() {
    setAllLines(false);
}

void DisplaysWindow::setAllLines(bool ticked) {
    // Ticking from here changes neither the selection nor the highlight.
    const QSignalBlocker blocker(rxCheckListBox1_);
    for (int line = 0; line < InstrumentCount; ++line)
        rxCheckListBox1_->item(line)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    document_.setAllVisible(ticked, ticked ? QStringLiteral("All On") : QStringLiteral("All Off"));
}

void DisplaysWindow::closeEvent(QCloseEvent* event) {
    if (QAction* item = commands_.command(Commands::ShowDisplaySelection)) item->setChecked(false);
    QWidget::closeEvent(event);  // hidden, not destroyed
}

}  // namespace Pitwright
