// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <array>

#include "core/cockpit_options.h"

namespace Pitwright {

// What a preview shows behind its four LEDs: the part of the cockpit picture
// around them, or, without a picture, a plain dark panel with the LEDs in a
// row. LED rectangles are in the backdrop's own pixels.
struct LedBackdrop {
    QImage image;  // null: the dark panel
    std::array<QRect, 4> leds{};
};

// The part of `picture` around the four LEDs (rectangles in picture pixels), at
// the preview's aspect ratio; the dark panel (LEDs left to right in the given
// order) when there is no picture or an LED does not lie on it.
LedBackdrop ledBackdrop(const QImage& picture, const std::array<QRect, 4>& leds, QSize preview);

// Four LEDs over a backdrop, each lit in its colour, dark when off, or not
// drawn at all while hidden. Paints with nearest-neighbour scaling, the way
// the game's pixels look.
class LedPreview : public QWidget {
    Q_OBJECT
public:
    explicit LedPreview(QWidget* parent = nullptr);

    void setBackdrop(const LedBackdrop& backdrop);
    void setLed(int slot, bool shown, LedState colour);

    const LedBackdrop& backdrop() const { return backdrop_; }
    bool ledShown(int slot) const { return shown_.at(slot); }
    LedState ledColour(int slot) const { return colours_.at(slot); }
    // Where slot's LED is drawn, in widget pixels.
    QRect ledRect(int slot) const;

    static QColor colourOf(LedState colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF backdropArea() const;

    LedBackdrop backdrop_;
    std::array<bool, 4> shown_{true, true, true, true};
    std::array<LedState, 4> colours_{};
};

}  // namespace Pitwright
