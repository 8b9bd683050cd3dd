// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <optional>

#include "core/palette_mapper.h"
#include "core/pcx.h"

namespace Pitwright {

// The palette's 256 colours as a 16x16 grid of swatches ("KeepOutSwatches"):
// a click keeps an entry out of the mapping or lets it back in; an entry kept
// out is crossed. Shows an empty grid while there is no palette.
class PaletteSwatches : public QWidget {
    Q_OBJECT
public:
    explicit PaletteSwatches(QWidget* parent = nullptr);

    void setPalette(const std::optional<PcxPalette>& palette);
    const PaletteEntries& keptOut() const { return keptOut_; }
    void setKeptOut(const PaletteEntries& entries);
    // The entry under a point of the widget, or -1.
    int entryAt(const QPoint& point) const;
    QRect swatchRect(int entry) const;

    QSize sizeHint() const override;

signals:
    // After a click changed the entries kept out.
    void keptOutChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::optional<PcxPalette> palette_;
    PaletteEntries keptOut_;
};

}  // namespace Pitwright
