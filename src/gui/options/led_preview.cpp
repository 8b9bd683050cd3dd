// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/options/led_preview.h"

#include <QPainter>
#include <algorithm>

namespace Pitwright {

namespace {

constexpr int Margin = 6;  // picture pixels around the LEDs
const QColor PanelColour(28, 28, 32);

LedBackdrop darkPanel(QSize preview) {
    LedBackdrop backdrop;
    // The side is half the height or an eighth of the width, whichever is less, and at least 4,
    // with five equal gaps. A 200x40 preview gives side 20 and gap 24: LEDs at x 24, 68, 112, 156
    // and y 10. The image stays null.
    const int size = std::max(4, std::min(preview.height() / 2, preview.width() / 8));
    const int gap = (preview.width() - 4 * size) / 5;
    for (int slot = 0; slot < 4; ++slot)
        backdrop.leds[slot] =
            QRect(gap + slot * (size + gap), (preview.height() - size) / 2, size, size);
    return backdrop;
}

}  // namespace

LedBackdrop ledBackdrop(const QImage& picture, const std::array<QRect, 4>& leds, QSize preview) {
    // A default QRect is null, and united() ignores a null rectangle, so the first LED starts the
    // union.
    if (picture.isNull() || preview.isEmpty()) return darkPanel(preview);
    QRect around;
    for (const QRect& led : leds) {
        // A layout can put a display anywhere; off the picture it shows nothing.
        if (led.isEmpty() || !picture.rect().contains(led)) return darkPanel(preview);
        around = around.united(led);
    }
    around.adjust(-Margin, -Margin, Margin, Margin);
    // Widen or heighten to the preview's shape, so the picture is not stretched.
    const double aspect = double(preview.width()) / preview.height();
    // Example: LEDs spanning 100x20, padded to 112x32, for a 200x40 preview (aspect 5). The width
    // becomes max(112, 32*5) = 160 and the height max(32, 160/5) = 32.
    int width = std::max(around.width(), int(around.height() * aspect + 0.5));
    int height = std::max(around.height(), int(width / aspect + 0.5));
    // Capping to the picture can break the aspect; backdropArea then letterboxes the crop.
    width = std::min(width, picture.width());
    height = std::min(height, picture.height());
    QRect crop(0, 0, width, height);
    crop.moveCenter(around.center());
    // Because width and height were capped to the picture, these clamp ranges are never empty and
    // keep the crop inside the picture.
    crop.moveLeft(std::clamp(crop.left(), 0, picture.width() - width));
    crop.moveTop(std::clamp(crop.top(), 0, picture.height() - height));

    LedBackdrop backdrop;
    backdrop.image = picture.copy(crop);
    for (int slot = 0; slot < 4; ++slot)
        backdrop.leds[slot] = leds[slot].translated(-crop.topLeft());
    return backdrop;
}

LedPreview::LedPreview(QWidget* parent) : QWidget(parent) {
    colours_.fill(LedState::Off);
}

void LedPreview::setBackdrop(const LedBackdrop& backdrop) {
    backdrop_ = backdrop;
    update();
}

void LedPreview::setLed(int slot, bool shown, LedState colour) {
    shown_.at(slot) = shown;
    colours_.at(slot) = colour;
    update();
}

// Off, and any value not listed, is drawn grey.
QColor LedPreview::colourOf(LedState colour) {
    switch (colour) {
        case LedState::Green:
            return QColor(40, 230, 60);
        case LedState::Amber:
            return QColor(255, 176, 0);
        case LedState::Red:
            return QColor(240, 30, 30);
        case LedState::Off:
            break;
    }
    return QColor(70, 70, 70);
}

QRectF LedPreview::backdropArea() const {
    // The dark panel's rectangles were computed from the preview size, so they already are widget
    // pixels.
    if (backdrop_.image.isNull()) return QRectF(rect());
    // Fits the image inside the widget keeping its aspect, centred; the margins left over show the
    // panel colour.
    const QSizeF scaled = QSizeF(backdrop_.image.size()).scaled(size(), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2),
                  scaled);
}

QRect LedPreview::ledRect(int slot) const {
    const QRect led = backdrop_.leds.at(slot);
    if (backdrop_.image.isNull()) return led;
    const QRectF area = backdropArea();
    // A single factor from the width is enough because the area has the image's aspect.
    const double scale = area.width() / backdrop_.image.width();
    return QRectF(area.left() + led.left() * scale, area.top() + led.top() * scale,
                  led.width() * scale, led.height() * scale)
        .toRect();
}

void LedPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Filled first, so the letterbox margins around the backdrop show the panel colour.
    painter.fillRect(rect(), PanelColour);
    if (!backdrop_.image.isNull()) painter.drawImage(backdropArea(), backdrop_.image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int slot = 0; slot < 4; ++slot) {
        if (!shown_[slot]) continue;
        // The half-pixel inset keeps the 1-pixel outline inside the LED's rectangle.
        const QRectF led = QRectF(ledRect(slot)).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor colour = colourOf(colours_[slot]);
        painter.setPen(QPen(QColor(10, 10, 10), 1));
        painter.setBrush(colour);
        painter.drawEllipse(led);
        // An Off LED is a plain grey disc, with no highlight.
        if (colours_[slot] != LedState::Off) {
            // A small highlight, so a lit LED reads as a lamp, not a dot.
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour.lighter(160));
            painter.drawEllipse(QRectF(led.left() + led.width() * 0.25,
                                       led.top() + led.height() * 0.2, led.width() * 0.3,
                                       led.height() * 0.3));
        }
    }
}

}  // namespace Pitwright
