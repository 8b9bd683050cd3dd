/*
 * Builds a floating tool window that lists every instrument as a tickable line, and turns the
 * list's presses, ticks and clicks into visibility and selection changes on the open editor's
 * shapes through the main window's editor state. itemPressed clears tickedByPress_, itemChanged
 * runs RxCheckListBox1ClickCheck to show or hide the shape and select it, and itemClicked runs
 * RxCheckListBox1Click to select the line and then replay a tick from the same press. The two
 * buttons set every tick with the list's signals blocked. With no editor open, shapeOfLine yields
 * null, so ticks change only the list. Closing unchecks the main window's DisplaySelection1
 * action.
 */
#include "gui/editor/displays_on_off.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/app/main_window.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/editor_state.h"
#include "gui/editor/sec.h"

namespace Pitwright {

namespace {

// Returns null when no editor window is open or the line is outside 0..InstrumentCount-1, for
// example row -1 for an item not in the list.
CockpitShape* shapeOfLine(TMainForm& main, int line) {
    TFormSec* editor = main.editorState().editor;
    if (!editor || line < 0 || line >= InstrumentCount) return nullptr;
    return editor->shape(instrumentByListLine(line));
}

}  // namespace

// Qt::Tool with the main window as parent keeps it floating over that window; it starts disabled
// and hidden until setPanelEnabled(true) and a show.
TFormDisplaysOnOff::TFormDisplaysOnOff(TMainForm& main) : QWidget(&main, Qt::Tool), main_(main) {
    setObjectName(QStringLiteral("FormDisplaysOnOff"));
    setWindowTitle(QStringLiteral("Displays On/Off"));
    buildControls();
    connectSignals();
    setPanelEnabled(false);
    hide();
}

void TFormDisplaysOnOff::buildControls() {
    panel1_ = new QFrame(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    rxCheckListBox1_ = new QListWidget(panel1_);
    rxCheckListBox1_->setObjectName(QStringLiteral("RxCheckListBox1"));
    // Rows follow the list order of the catalogue, so a row number is exactly the line that
    // shapeOfLine takes.
    for (int line = 0; line < InstrumentCount; ++line) {
        const std::string_view caption = instrumentByListLine(line).listCaption;
        auto* item = new QListWidgetItem(QString::fromLatin1(caption.data(), static_cast<int>(caption.size())),
                                         rxCheckListBox1_);
        // User-checkable, so a mouse press can flip the tick and raise itemChanged before
        // itemClicked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    button1_ = new QPushButton(QStringLiteral("&All On"), panel1_);
    button1_->setObjectName(QStringLiteral("Button1"));
    button2_ = new QPushButton(QStringLiteral("All &Off"), panel1_);
    button2_->setObjectName(QStringLiteral("Button2"));

    auto* panelLayout = new QVBoxLayout(panel1_);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->addWidget(rxCheckListBox1_);
    panelLayout->addWidget(button1_);
    panelLayout->addWidget(button2_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel1_);
    setFixedSize(143, 303);
    fitCaptionsToList();
}

// The window keeps its small size; the list's font gives way until the
// longest caption fits beside its tick box, so no line is cut off.
void TFormDisplaysOnOff::fitCaptionsToList() {
    rxCheckListBox1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Space left for the caption text: the window width minus the panel margins of 4 on each side,
    // the list frame on both sides, the vertical scroll bar, the tick box and a further 10 pixels.
    const int room = width() - 2 * 4 - 2 * rxCheckListBox1_->frameWidth() -
                     rxCheckListBox1_->verticalScrollBar()->sizeHint().width() -
                     rxCheckListBox1_->style()->pixelMetric(QStyle::PM_IndicatorWidth) - 10;
    QFont font = rxCheckListBox1_->font();
    auto widest = [&] {
        const QFontMetrics metrics(font);
        int widest = 0;
        for (int line = 0; line < rxCheckListBox1_->count(); ++line)
            widest = std::max(widest, metrics.horizontalAdvance(rxCheckListBox1_->item(line)->text()));
        return widest;
    };
    while (widest() > room && font.pointSizeF() > 6) font.setPointSizeF(font.pointSizeF() - 0.5);
    rxCheckListBox1_->setFont(font);
}

void TFormDisplaysOnOff::connectSignals() {
    // A press clears the marker before any tick that the same press causes, so the click handler
    // sees only a tick from this press.
    connect(rxCheckListBox1_, &QListWidget::itemPressed, this, [this] { tickedByPress_ = nullptr; });
    connect(rxCheckListBox1_, &QListWidget::itemClicked, this, &TFormDisplaysOnOff::RxCheckListBox1Click);
    connect(rxCheckListBox1_, &QListWidget::itemChanged, this, &TFormDisplaysOnOff::RxCheckListBox1ClickCheck);
    connect(button1_, &QPushButton::clicked, this, &TFormDisplaysOnOff::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &TFormDisplaysOnOff::Button2Click);
}

void TFormDisplaysOnOff::setPanelEnabled(bool enabled) { panel1_->setEnabled(enabled); }

void TFormDisplaysOnOff::selectLine(int line) {
    // With the list's signals blocked, moving the current row runs none of this window's handlers
    // and leaves the editor's selection as it is.
    const QSignalBlocker blocker(rxCheckListBox1_);
    rxCheckListBox1_->setCurrentRow(line);
}

void TFormDisplaysOnOff::RxCheckListBox1Click(QListWidgetItem* item) {
    // A line without a shape, for example when no editor is open, clears SelectedShape.
    CockpitShape* shape = shapeOfLine(main_, rxCheckListBox1_->row(item));
    main_.editorState().SelectedShape = shape;
    // The editor is known to exist whenever shapeOfLine returned a shape.
    if (shape) main_.editorState().editor->setcolor();
    // The list reports a tick the mouse changed before the click itself. The
    // click picks the line first and the tick has the last word: an unticked
    // line leaves nothing selected.
    if (item == tickedByPress_) RxCheckListBox1ClickCheck(item);
    tickedByPress_ = nullptr;
}

void TFormDisplaysOnOff::RxCheckListBox1ClickCheck(QListWidgetItem* item) {
    tickedByPress_ = item;  // a mouse press on a line clears it again
    const bool ticked = item->checkState() == Qt::Checked;
    CockpitShape* shape = shapeOfLine(main_, rxCheckListBox1_->row(item));
    // Ticking shows and selects the shape; unticking hides it and clears the selection, even when
    // another shape was selected.
    if (shape) shape->setVisible(ticked);
    main_.editorState().SelectedShape = ticked ? shape : nullptr;
    // The highlight is redrawn only when a shape is now selected.
    if (main_.editorState().SelectedShape) main_.editorState().editor->setcolor();
}

void TFormDisplaysOnOff::Button1Click() { setAllLines(true); }

void TFormDisplaysOnOff::Button2Click() { setAllLines(false); }

void TFormDisplaysOnOff::setAllLines(bool ticked) {
    // Ticking from here changes neither the selection nor the highlight.
    const QSignalBlocker blocker(rxCheckListBox1_);
    for (int line = 0; line < InstrumentCount; ++line) {
        // Relies on the list holding InstrumentCount rows, as buildControls creates them.
        rxCheckListBox1_->item(line)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        // Without an editor, only the ticks change.
        if (CockpitShape* shape = shapeOfLine(main_, line)) shape->setVisible(ticked);
    }
}

void TFormDisplaysOnOff::closeEvent(QCloseEvent* event) {
    // Keeps the menu item's check in step with the now hidden window; if no action has that name,
    // nothing is unchecked.
    if (QAction* item = main_.command(QStringLiteral("DisplaySelection1"))) item->setChecked(false);
    QWidget::closeEvent(event);  // hidden, not destroyed
}

}  // namespace Pitwright
