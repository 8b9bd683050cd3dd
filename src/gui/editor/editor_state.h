#pragma once

#include <QPointer>
#include <QString>

#include "core/catalogue.h"

namespace Pitwright {

class TFormSec;

// The editor's program-wide state. It is owned by the main window and outlives
// every editor window: closing the editor keeps CurrentLayout.
struct EditorState {
    CockpitLayout CurrentLayout;
    int LcdUnitX = 0;
    int PictureWidth = 0;
    int PictureHeight = 0;
    int ZoomIndex = 1;
    QString CurrentPictureFile;
    QPointer<TFormSec> editor;  // the one editor window, null when none is open
};

}  // namespace Pitwright
