// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QComboBox;

namespace Pitwright {

// Colours in the settings file are integers 0x00BBGGRR: 255 is pure red.
QColor colourFromSetting(long long value);
long long colourToSetting(const QColor& colour);

// A drop-down of the sixteen named colours; a colour that is not among them
// gets an entry of its own.
void fillColourBox(QComboBox* box);
void selectColour(QComboBox* box, const QColor& colour);
QColor currentColour(const QComboBox* box);

}  // namespace Pitwright
