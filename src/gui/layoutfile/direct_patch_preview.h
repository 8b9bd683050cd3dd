// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <string_view>

#include "core/catalogue.h"

namespace Pitwright {

// One outline of the Direct Patch preview: its name, the display it stands
// for, and its size in preview pixels for a file of either resolution.
struct PreviewShape {
    std::string_view name;        // "gear", "rev1", ... "lcdunit"
    std::string_view instrument;  // the display's shape name in the editor
    PixelSize svgaSize;
    PixelSize vgaSize;
};
const std::array<PreviewShape, InstrumentCount>& previewShapes();

// Where the outline stands on the preview: an SVGA design is shown at half
// size (640x480 on 320x240), a VGA one as it is; the LCD unit at its fixed X.
QRect previewRect(const PreviewShape& shape, const CockpitLayout& layout,
                  CockpitResolution resolution);

// A yellow outline without fill, the size of the widget.
class PreviewOutline : public QWidget {
    Q_OBJECT
public:
    explicit PreviewOutline(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace Pitwright
