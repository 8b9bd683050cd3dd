#include "gui/editor/zoom_commands.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "gui/app/main_window.h"
#include "gui/editor/cockpit_picture.h"
#include "gui/editor/editor_state.h"
#include "gui/editor/sec.h"
#include "gui/editor/zoom_scale.h"

namespace Pitwright {

void selectZoomEntry(TMainForm& main, int index) {
    QComboBox* box = main.zoomBox();
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(index);
}

void zoomChangeStep(TMainForm& main) {
    EditorState& state = main.editorState();
    const int index = main.zoomBox()->currentIndex();
    if (index != state.ZoomIndex) {
        const PixelSize picture = resolutionInfo(main.CheckBoxSVGA() ? CockpitResolution::SVGA : CockpitResolution::VGA)
                                      .pictureSize;
        state.PictureWidth = picture.width;
        state.PictureHeight = picture.height;
        if (index >= 0 && index < ZoomEntryCount) {
            state.setZoomFlagAlone(index);
            state.ZoomIndex = index;
            state.zoomedWidth = zoomedLength(index, state.PictureWidth);
            state.zoomedHeight = zoomedLength(index, state.PictureHeight);
        }
        if (TFormSec* editor = state.editor) {
            editor->Image1()->setScale(zoomScaleOfEntry(state.ZoomIndex));
            editor->setPictureArea(state.zoomedWidth, state.zoomedHeight);
            editor->Zoom();
            editor->centreInArea();
        }
    }
    if (state.ZoomIndex != state.previousZoomIndex) main.update();
    state.previousZoomIndex = state.ZoomIndex;
}

void oneToOneStep(TMainForm& main) {
    EditorState& state = main.editorState();
    if (state.ZoomIndex == 1) return;
    selectZoomEntry(main, 1);
    state.ZoomIndex = 1;
    state.setZoomFlagAlone(1);
    TFormSec* editor = state.editor;
    if (!editor) return;
    editor->Zoom();
    editor->Default();
    editor->Image1()->setScale(zoomScaleOfEntry(1));
    editor->setPictureArea(state.PictureWidth, state.PictureHeight);
    editor->centreInArea();
}

void zoomIn(TMainForm& main) {
    const int index = main.zoomBox()->currentIndex();
    if (index >= ZoomEntryCount - 1) return;
    selectZoomEntry(main, index + 1);
    zoomChangeStep(main);
}

void zoomOut(TMainForm& main) {
    const int index = main.zoomBox()->currentIndex();
    if (index > 0) selectZoomEntry(main, index - 1);
    zoomChangeStep(main);
}

}  // namespace Pitwright
