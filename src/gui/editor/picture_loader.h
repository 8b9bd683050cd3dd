#pragma once

#include <QImage>
#include <QString>

#include "core/catalogue.h"

namespace Pitwright {

class TMainForm;
class TFormSec;

// Steps that every loader of a cockpit picture shares (the PCX commands here,
// the layout-file loader later).

// The picture decoded with TPCX, with its own palette; a null image when the
// file cannot be decoded (the editor then opens empty).
QImage decodeCockpitPicture(const QString& path);

// Creates the editor window for a decoded picture: sets CheckBoxCockpitLoaded,
// places the picture at PictureWidth x PictureHeight, captions the window with
// the picture's full path and shows it in the main window's MDI area.
TFormSec* createEditorWindow(TMainForm& main, const QImage& picture, const QString& path);

// Closes the open editor window with its closing steps (command states,
// status bar, Displays On/Off) and clears CheckBoxCockpitLoaded.
void closeEditorWindow(TMainForm& main);
// Throws the open editor window away without its closing steps.
void discardEditorWindow(TMainForm& main);

// Writes Paths/LastPath (folder of the picture) and CurrentPCXFile/Location.
void rememberPicture(const QString& path);

// The commands.
void loadPictureFromPcxFile(TMainForm& main);                         // "From PC&X File"
void loadCockpitFile(TMainForm& main);                                // "Load Cockpit File"
void loadCurrentCockpit(TMainForm& main, CockpitResolution resolution);  // "Current &VGA/&SVGA Cockpit"

}  // namespace Pitwright
