// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/zoom_commands.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "gui/common/colour_box.h"
#include "gui/common/command_registry.h"
#include "gui/common/settings.h"
#include "gui/editor/cockpit_picture.h"
#include "gui/editor/editor_host.h"
#include "gui/editor/editor_window.h"
#include "gui/editor/zoom_level.h"

namespace Pitwright {

ZoomCommands::ZoomCommands(ZoomLevel& zoom, EditorHost& editor, CommandRegistry& commands,
                           QComboBox& zoomBox, QComboBox& colourBox, QObject* parent)
    : QObject(parent),
      zoom_(zoom),
      editor_(editor),
      commands_(commands),
      zoomBox_(zoomBox),
      colourBox_(colourBox) {
    setObjectName("ZoomCommands");
    connectSignals();
    showZoom(zoom_.ZoomIndex());
}

void ZoomCommands::connectSignals() {
    commands_.on(Commands::ActualSizeButton, this, [this] { BitBtn6Click(); });
    commands_.on(Commands::ZoomModeButton, this, [this] { SpeedButton1Click(); });
    commands_.on(Commands::PointerModeButton, this, [this] { SpeedButton2Click(); });
    connect(&zoomBox_, &QComboBox::currentIndexChanged, this, &ZoomCommands::ComboBox1Change);
    connect(&colourBox_, &QComboBox::currentIndexChanged, this,
            &ZoomCommands::ColorComboBox1Change);
    connect(&zoom_, &ZoomLevel::changed, this, &ZoomCommands::showZoom);
}

void ZoomCommands::showZoom(int index) {
    const QSignalBlocker blocker(zoomBox_);
    zoomBox_.setCurrentIndex(index);
}

void ZoomCommands::ComboBox1Change(int index) {
    commands_.guarded([&] { zoom_.setZoomIndex(index); });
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

void ZoomCommands::ColorComboBox1Change() {
    commands_.guarded([this] { Settings::setSelectedMaskColour(currentColour(&colourBox_)); });
}

}  // namespace Pitwright
