// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/zoom_commands.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "gui/commands/command_registry.h"
#include "gui/editor/cockpit_picture.h"
#include "gui/editor/editor_host.h"
#include "gui/editor/editor_window.h"
#include "gui/editor/zoom_level.h"
#include "gui/settings/settings.h"
#include "gui/widgets/colour_box.h"

namespace Pitwright {

// The zoom level, editor host and registry are held by reference, so each must outlive this
// object.
ZoomCommands::ZoomCommands(ZoomLevel& zoom, EditorHost& editor, CommandRegistry& commands,
                           QObject* parent)
    : QObject(parent), zoom_(zoom), editor_(editor), commands_(commands) {
    setObjectName("ZoomCommands");
    connectSignals();
}

void ZoomCommands::connectSignals() {
    commands_.on(Commands::ShowActualSize, this, [this] { showActualSize(); });
    commands_.on(Commands::ZoomPointer, this, [this] { useZoomPointer(); });
    commands_.on(Commands::DefaultPointer, this, [this] { useDefaultPointer(); });
}

void ZoomCommands::showActualSize() {
    // Entry 1 is "100%" (entry 0 is "50%"). setZoomIndex ignores the index already set, so a
    // repeated 1:1 emits nothing.
    zoom_.setZoomIndex(1);
}

void ZoomCommands::useZoomPointer() {
    // With no editor window open, both pointer commands do nothing.
    if (EditorWindow* editor = editor_.window()) {
        // The picture is shown before the pointer mode of Image1 is switched.
        editor->showPicture();
        editor->Image1()->setZoomPointer(true);
    }
}

void ZoomCommands::useDefaultPointer() {
    if (EditorWindow* editor = editor_.window()) {
        editor->showPicture();
        editor->Image1()->setZoomPointer(false);
    }
}

}  // namespace Pitwright
