#pragma once

namespace Pitwright {

class TMainForm;

// The toolbar's zoom: the zoom list ComboBox1 ("50%" .. "400%"), "1:1" and
// the click-to-zoom of the Zoom pointer mode. Each works on the main window's
// editor state and its editor window, if one is open.

// Selects an entry of the zoom list without running the change step.
void selectZoomEntry(TMainForm& main, int index);
// The zoom list's change step: picture area, zoom flags, Zoom, centring.
void zoomChangeStep(TMainForm& main);
// "1:1": back to 100 % and the layout at scale 1.
void oneToOneStep(TMainForm& main);
// Left click / right release on the picture in Zoom mode.
void zoomIn(TMainForm& main);
void zoomOut(TMainForm& main);

}  // namespace Pitwright
