// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/colour_box.h"

#include <QComboBox>
#include <QPixmap>

namespace Pitwright {

namespace {

struct NamedColour {
    const char* name;
    QRgb rgb;
};

// QRgb values are written as 0xRRGGBB with no alpha byte; QColor(QRgb) ignores alpha, so every
// entry is opaque.
constexpr NamedColour NamedColours[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};

QIcon swatch(const QColor& colour) {
    QPixmap pixmap(16, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

}  // namespace

QColor colourFromSetting(long long value) {
    // Converting to unsigned first keeps the shifts defined for a negative stored value. For
    // example 0x0080FF gives red 0xFF, green 0x80 and blue 0.
    const auto v = static_cast<unsigned long long>(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

long long colourToSetting(const QColor& colour) {
    // Each component is 0..255, so the result lies in 0..0xFFFFFF and is never negative.
    return colour.red() | (colour.green() << 8) | (static_cast<long long>(colour.blue()) << 16);
}

void fillColourBox(QComboBox* box) {
    // Clearing first lets the box be refilled without duplicate entries. Each item's data holds
    // the QColor that selectColour() and currentColour() read back.
    box->clear();
    for (const NamedColour& named : NamedColours)
        box->addItem(swatch(QColor(named.rgb)), named.name, QColor(named.rgb));
}

void selectColour(QComboBox* box, const QColor& colour) {
    for (int i = 0; i < box->count(); ++i) {
        // The match uses rgb(), which forces alpha to 0xFF, so colours that differ only in alpha
        // compare equal.
        if (box->itemData(i).value<QColor>().rgb() == colour.rgb()) {
            box->setCurrentIndex(i);
            return;
        }
    }
    // An unlisted colour is appended under its "#rrggbb" name. Selecting the same colour again
    // then finds this entry instead of adding another.
    box->addItem(swatch(colour), colour.name(), colour);
    box->setCurrentIndex(box->count() - 1);
}

QColor currentColour(const QComboBox* box) {
    const QVariant data = box->currentData();
    // With no current item, as in an empty box, the result is red, the same as the settings
    // default.
    return data.isValid() ? data.value<QColor>() : QColor(Qt::red);
}

}  // namespace Pitwright
