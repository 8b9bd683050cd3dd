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

ZoomCommands::ZoomCommands(ZoomLevel& zoom, EditorHost& editor, CommandRegistry& commands,
                           QObject* parent)
    : QObject(parent), zoom_(zoom), editor_(editor), commands_(commands) {
    setObjectName("ZoomCommands");
    connectSignals();
}

void ZoomCommands::connectSignals() {
    commands_.on(Commands::ActualSizeButton, this, [this] { BitBtn6Click(); });
    commands_.on(Commands::ZoomModeButton, this, [this] { SpeedButton1Click(); });
    commands_.on(Commands::PointerModeButton, this, [this] { SpeedButton2Click(); });
}

void ZoomCommands::BitBtn6Click() {
    zoom_.setZoomIndex(1);
}

void ZoomCommands::SpeedButton1Click() {
    if (EditorWindow* editor = editor_.window()) {
        editor->showPicture();
        editor->Image1()->setZoomPointer(true);
    }
}

void ZoomCommands::SpeedButton2Click() {
    if (EditorWindow* editor = editor_.window()) {
        editor->showPicture();
        editor->Image1()->setZoomPointer(false);
    }
}

}  // namespace Pitwright
