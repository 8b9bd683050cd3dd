// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFontMetricsF>
#include <QLabel>
#include <QPixmap>
#include <optional>
#include <unordered_map>

namespace Pitwright {

// A status panel. The position readouts change at every step of a drag, and
// laying a number out as general text, with the style drawing the sunken
// frame around it, costs more than all the rest of the step's painting. A
// number is drawn over a picture of the empty panel from digit pictures made
// once per font, palette and sub-pixel offset, at the places the label would
// put the digits, so it looks exactly as the label would. Any other text is
// the label's own.
class StatusPanel : public QLabel {
public:
    StatusPanel(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr int DigitPadding = 2;  // room for a glyph that reaches past its advance

    static bool isNumber(const QString& value);
    void prepare();
    const QImage& digit(QChar character, qreal offset);

    QPalette::ColorGroup colorGroup_ = QPalette::NColorGroups;
    int frameStyle_ = 0;
    QPixmap blank_;
    std::optional<QFontMetricsF> metrics_;
    std::unordered_map<int, QImage> digits_;
};

}  // namespace Pitwright
