// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/options/engine_speed_box.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/cockpit_options.h"

namespace Pitwright {

EngineSpeedBox::EngineSpeedBox(QWidget* parent) : QSpinBox(parent) {
    setRange(MinimumEngineSpeed, MaximumEngineSpeed);
    setSingleStep(EngineSpeedStep);
    setValue(MinimumEngineSpeed);
    // Text left in the Intermediate state is corrected when the field loses focus or interpretText
    // runs.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State EngineSpeedBox::validate(QString& input, int&) const {
    // Only an optional sign and at most nine digits, with surrounding spaces, may be typed. Nine
    // digits always fit in an int, so toInt cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^\\s*-?\\d{0,9}\\s*$"));
    if (!digits.match(input).hasMatch()) return QValidator::Invalid;
    bool isNumber = false;
    const int value = input.trimmed().toInt(&isNumber);
    // "7", typed on the way to "7000", is below the minimum and so counts as Intermediate rather
    // than Invalid. "" and "-" are also Intermediate.
    if (isNumber && value >= minimum() && value <= maximum()) return QValidator::Acceptable;
    return QValidator::Intermediate;
}

void EngineSpeedBox::fixup(QString& input) const {
    bool isNumber = false;
    const qlonglong value = input.trimmed().toLongLong(&isNumber);
    const qlonglong fixed =
        isNumber ? std::clamp<qlonglong>(value, minimum(), maximum()) : qlonglong(minimum());
    input = QString::number(fixed);
}

}  // namespace Pitwright
