// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pictureimport/palette_swatches.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace Pitwright {

namespace {

// Each cell is 11 pixels a side, its one-pixel grid line included, so 16 cells take 176 pixels and
// one more pixel closes the last line: 177 in all.
constexpr int Swatch = 11;  // pixels a side, the grid line included

}  // namespace

PaletteSwatches::PaletteSwatches(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KeepOutSwatches"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral(
        "Click a colour to keep it out of the picture (crossed), again to let it back in"));
}

QSize PaletteSwatches::sizeHint() const {
    // The constructor fixes the widget to this size, so entryAt and swatchRect can take the grid
    // to start at the widget's corner.
    return {16 * Swatch + 1, 16 * Swatch + 1};
}

void PaletteSwatches::setPalette(const std::optional<PcxPalette>& palette) {
    palette_ = palette;
    update();
}

void PaletteSwatches::setKeptOut(const PaletteEntries& entries) {
    keptOut_ = entries;
    update();
}

QRect PaletteSwatches::swatchRect(int entry) const {
    // The colour fills the cell less its grid line: entry 17 is column 1, row 1, giving a 10x10
    // square at (12, 12) with the Mid background showing between cells.
    return {entry % 16 * Swatch + 1, entry / 16 * Swatch + 1, Swatch - 1, Swatch - 1};
}

int PaletteSwatches::entryAt(const QPoint& point) const {
    // Refused before dividing, because integer division truncates toward zero: x = -5 would
    // otherwise give column 0.
    if (point.x() < 0 || point.y() < 0) return -1;
    const int column = point.x() / Swatch, row = point.y() / Swatch;
    // A point on a grid line counts for the swatch after it; the closing pixel at 176 gives column
    // 16, hence -1.
    return column < 16 && row < 16 ? row * 16 + column : -1;
}

void PaletteSwatches::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    if (!palette_) return;
    for (int i = 0; i < 256; ++i) {
        // The palette holds three bytes per entry in red, green, blue order, entry i starting at
        // byte 3 * i.
        const auto at = static_cast<std::size_t>(3 * i);
        const QColor colour((*palette_)[at], (*palette_)[at + 1], (*palette_)[at + 2]);
        const QRect swatch = swatchRect(i);
        painter.fillRect(swatch, colour);
        if (!keptOut_.test(static_cast<std::size_t>(i))) continue;
        // A cross that shows on light and dark colours alike.
        painter.setPen(QPen(colour.lightness() > 110 ? Qt::black : Qt::white, 1.5));
        painter.drawLine(swatch.topLeft(), swatch.bottomRight());
        painter.drawLine(swatch.topRight(), swatch.bottomLeft());
    }
}

void PaletteSwatches::mousePressEvent(QMouseEvent* event) {
    const int entry = entryAt(event->position().toPoint());
    // Without a palette there is nothing to choose from, so clicks change nothing.
    if (!palette_ || entry < 0 || event->button() != Qt::LeftButton) return;
    PaletteEntries changed = keptOut_;
    changed.flip(static_cast<std::size_t>(entry));
    // The flip is made on a copy, so a refused click leaves keptOut_ as it was; the copy is
    // refused when it would keep out all 256 entries.
    if (changed.all()) return;  // one colour at least stays for the picture
    keptOut_ = changed;
    update();
    // Only a click emits this; setKeptOut changes the entries without it.
    emit keptOutChanged();
}

bool PaletteSwatches::event(QEvent* event) {
    // Over an entry the tooltip names its values, for example "Entry 5: 255, 0, 0 (kept out)", and
    // returning true stops the general tooltip; anywhere else, or without a palette,
    // QWidget::event shows that general tooltip.
    if (event->type() == QEvent::ToolTip && palette_) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int entry = entryAt(help->pos());
        if (entry >= 0) {
            const auto at = static_cast<std::size_t>(3 * entry);
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("Entry %1: %2, %3, %4%5")
                                   .arg(entry)
                                   .arg((*palette_)[at])
                                   .arg((*palette_)[at + 1])
                                   .arg((*palette_)[at + 2])
                                   .arg(keptOut_.test(static_cast<std::size_t>(entry))
                                            ? QStringLiteral(" (kept out)")
                                            : QString()),
                               this);
            return true;
        }
    }
    return QWidget::event(event);
}

}  // namespace Pitwright
