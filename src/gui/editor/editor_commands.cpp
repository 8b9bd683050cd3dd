/*
 * Connects the main window's named actions and its zoom and colour combo boxes to the editor's
 * loading, closing, zoom, pointer-mode and colour steps. Each handler forwards to a free function
 * or an editor call that takes the main window. Several handlers run inside guarded, so a
 * std::exception shows in the default error box instead of leaving the Qt slot. Actions are found
 * by name, and a missing action is simply left unconnected.
 */
#include "gui/editor/editor_commands.h"

#include <QAction>
#include <QComboBox>
#include <exception>

#include "gui/app/colour_box.h"
#include "gui/app/main_window.h"
#include "gui/app/settings.h"
#include "gui/editor/cockpit_picture.h"
#include "gui/editor/editor_state.h"
#include "gui/editor/picture_loader.h"
#include "gui/editor/sec.h"
#include "gui/editor/zoom_commands.h"

namespace Pitwright {

namespace {

// An error no command catches ends the command in the application's default
// error box (a settings file that refuses a write, for one).
template <typename Body>
void guarded(TMainForm& main, Body body) {
    // Only exceptions derived from std::exception are caught; any other kind passes on to the
    // caller.
    try {
        body();
    } catch (const std::exception& error) {
        main.showDefaultError(QString::fromStdString(error.what()));
    }
}

}  // namespace

EditorCommands::EditorCommands(TMainForm& main) : QObject(&main), main_(main) {
    setObjectName(QStringLiteral("EditorCommands"));
    connectSignals();
}

void EditorCommands::connectSignals() {
    // Looks up the action by name; when the main window has none, that handler stays unconnected.
    auto on = [this](const char* name, void (EditorCommands::*handler)()) {
        if (QAction* action = main_.command(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    on("FromPCXFile1", &EditorCommands::FromPCXFile1Click);
    on("BitBtn1", &EditorCommands::BitBtn1Click);
    on("DefaultVGACockpit1", &EditorCommands::DefaultVGACockpit1Click);
    on("DefaultSVGACockpit1", &EditorCommands::DefaultSVGACockpit1Click);
    on("FileOpenItem", &EditorCommands::FileOpenItemClick);
    on("BitBtn6", &EditorCommands::BitBtn6Click);
    on("SpeedButton1", &EditorCommands::SpeedButton1Click);
    on("SpeedButton2", &EditorCommands::SpeedButton2Click);
    // The zoom box is always connected; the colour box is connected only when the main window
    // provides one.
    connect(main_.zoomBox(), &QComboBox::currentIndexChanged, this, &EditorCommands::ComboBox1Change);
    if (QComboBox* colourBox = main_.colourBox())
        connect(colourBox, &QComboBox::currentIndexChanged, this, &EditorCommands::ColorComboBox1Change);
}

void EditorCommands::FromPCXFile1Click() {
    guarded(main_, [this] { loadPictureFromPcxFile(main_); });
}

void EditorCommands::BitBtn1Click() {
    guarded(main_, [this] { loadCockpitFile(main_); });
}

// The VGA and SVGA loads run outside guarded, so an exception from them is not shown in the error
// box here.
void EditorCommands::DefaultVGACockpit1Click() { loadCurrentCockpit(main_, CockpitResolution::VGA); }

void EditorCommands::DefaultSVGACockpit1Click() { loadCurrentCockpit(main_, CockpitResolution::SVGA); }

void EditorCommands::FileOpenItemClick() { closeEditorWindow(main_); }

void EditorCommands::ComboBox1Change() {
    guarded(main_, [this] { zoomChangeStep(main_); });
}

void EditorCommands::BitBtn6Click() {
    guarded(main_, [this] { oneToOneStep(main_); });
}

void EditorCommands::SpeedButton1Click() {
    // With no editor open, the pointer mode button does nothing.
    if (TFormSec* editor = main_.editorState().editor) editor->Image1()->setZoomPointer(true);
}

void EditorCommands::SpeedButton2Click() {
    if (TFormSec* editor = main_.editorState().editor) editor->Image1()->setZoomPointer(false);
}

void EditorCommands::ColorComboBox1Change() {
    // Stores the selected mask colour as an integer under Options/Color; a write that throws ends
    // in the default error box.
    guarded(main_, [this] { settingsFile().writeInteger("Options", "Color", colourToSetting(main_.selectedMaskColor())); });
}

}  // namespace Pitwright
