// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/status_panel.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace Pitwright {

StatusPanel::StatusPanel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Opaque: a panel repaints alone, never the bar and the main window under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StatusPanel::paintEvent(QPaintEvent* event) {
    const QString value = text();
    // The fast path needs all four conditions. A disabled label draws grey text, a scaled display
    // would need device-resolution pictures, and any other alignment would put the digits where
    // this loop does not. A text such as "-120" passes isNumber().
    const bool number = isEnabled() && isNumber(value) && devicePixelRatioF() == 1 &&
                        alignment() == (Qt::AlignLeft | Qt::AlignVCenter);
    if (!number) {
        // The widget is marked opaque, so its background must be filled here before QLabel paints
        // the text over it.
        QPainter(this).fillRect(rect(), palette().brush(backgroundRole()));
        return QLabel::paintEvent(event);
    }
    // blank_ is rebuilt when the size, the active or inactive colour group, or the frame style
    // differ from what prepare() saved. changeEvent() empties blank_, so its size then differs
    // too.
    if (blank_.size() != size() || palette().currentColorGroup() != colorGroup_ ||
        frameStyle() != frameStyle_)
        prepare();
    QPainter painter(this);
    painter.drawPixmap(0, 0, blank_);
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int indentation = indent();
    if (indentation < 0 && frameWidth() > 0)
        indentation = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (indentation > 0) area.setLeft(area.left() + indentation);
    painter.setClipRect(area, Qt::IntersectClip);
    qreal x = area.left();
    const int top = area.top() + (area.height() - qCeil(metrics_->height())) / 2;
    for (const QChar character : value) {
        const int left = qFloor(x);
        // x keeps the fractional advance. Its floor gives the pixel column, and the remainder
        // picks the picture made for that sub-pixel phase; subtracting DigitPadding undoes the
        // picture's left padding.
        painter.drawImage(QPoint(left - DigitPadding, top), digit(character, x - left));
        x += metrics_->horizontalAdvance(character);
    }
}

void StatusPanel::changeEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::PaletteChange || type == QEvent::StyleChange)
        blank_ = QPixmap();
    QLabel::changeEvent(event);
}

bool StatusPanel::isNumber(const QString& value) {
    // Accepts 1 to 12 characters made only of digits and '-'. "" fails, and "1-2" passes because
    // the position of a minus sign is not checked.
    if (value.isEmpty() || value.size() > 12) return false;
    for (const QChar character : value)
        if ((character < QLatin1Char('0') || character > QLatin1Char('9')) &&
            character != QLatin1Char('-'))
            return false;
    return true;
}

// The empty panel as the label paints it (background and frame), and the
// metrics the digits are placed with; the digit pictures start afresh.
void StatusPanel::prepare() {
    colorGroup_ = palette().currentColorGroup();
    frameStyle_ = frameStyle();
    metrics_.emplace(font());
    // The digit pictures depend on the font and the foreground colour, so they are discarded along
    // with the blank panel.
    digits_.clear();
    blank_ = QPixmap(size());
    QPainter painter(&blank_);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    drawFrame(&painter);
}

// The character drawn `offset` (0 <= offset < 1) right of a pixel edge.
const QImage& StatusPanel::digit(QChar character, qreal offset) {
    // The offset is below 1, so the rounded value lies in 0..64, and multiplying the character by
    // 128 keeps keys apart. For example '7' (code 55) at offset 0.25 gives 55*128+16 = 7056.
    const int sixtyFourths = qRound(offset * 64);  // glyph positions are in 1/64 pixel
    const int key = character.unicode() * 128 + sixtyFourths;
    auto found = digits_.find(key);
    if (found != digits_.end()) return found->second;
    // The width is the advance rounded up, plus padding on both sides, plus one pixel for the
    // sub-pixel shift.
    QImage image(qCeil(metrics_->horizontalAdvance(character)) + 2 * DigitPadding + 1,
                 qCeil(metrics_->height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QPointF(DigitPadding + sixtyFourths / 64.0, metrics_->ascent()),
                     QString(character));
    painter.end();
    // The returned reference survives later insertions, because unordered_map never moves its
    // elements. Only prepare() clears the map.
    return digits_.emplace(key, std::move(image)).first->second;
}

}  // namespace Pitwright
