#pragma once

#include <QPointer>
#include <QString>
#include <array>

#include "core/catalogue.h"
#include "gui/editor/zoom_scale.h"

namespace Pitwright {

class TFormSec;
class CockpitShape;

// The editor's program-wide state. It is owned by the main window and outlives
// every editor window: closing the editor keeps CurrentLayout.
struct EditorState {
    CockpitLayout CurrentLayout;
    int LcdUnitX = 0;
    int PictureWidth = 0;
    int PictureHeight = 0;
    int ZoomIndex = 1;
    int previousZoomIndex = 0;  // ZoomIndex at the end of the last zoom change
    int zoomedWidth = 0;        // picture area at the current zoom, window pixels
    int zoomedHeight = 0;
    QString CurrentPictureFile;
    QPointer<TFormSec> editor;  // the one editor window, null when none is open

    // The zoom level as five flags zoom0..zoom4 ("50%" .. "400%"), exactly one
    // set in normal use.
    std::array<bool, ZoomEntryCount> zoom{false, true, false, false, false};
    void setZoomFlagAlone(int index) {
        zoom.fill(false);
        if (index >= 0 && index < ZoomEntryCount) zoom[static_cast<std::size_t>(index)] = true;
    }

    // Set by Zoom from the flags; the shapes sit at value x ZoomFactor, except
    // at "50%", where `scale` halves them to match the picture.
    int ZoomFactor = 1;
    ZoomScale scale;

    QPointer<CockpitShape> SelectedShape;  // the shape last picked, null for none
};

}  // namespace Pitwright
