// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSpinBox>

namespace Pitwright {

// An engine speed field: 6154..38921 in steps of 50. Any number may be typed;
// one outside the range goes to the nearer limit when the field is left, and a
// field left without a number counts as 6154.
class EngineSpeedBox : public QSpinBox {
    Q_OBJECT
public:
    explicit EngineSpeedBox(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

}  // namespace Pitwright
