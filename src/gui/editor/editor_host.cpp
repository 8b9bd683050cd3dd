// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/editor_host.h"

#include <QMdiArea>

#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/editor/editor_window.h"

namespace Pitwright {

EditorHost::EditorHost(CockpitDocument& document, ZoomLevel& zoom, CommandRegistry& commands,
                       QMdiArea& area, QObject* parent)
    : QObject(parent), document_(document), zoom_(zoom), commands_(commands), area_(area) {
    setObjectName("EditorHost");
    connect(&document, &CockpitDocument::pictureChanged, this, &EditorHost::pictureChanged);
    // The editor's hidden button: other windows press it after changing the
    // mask's look in the settings, and whichever window is open re-reads it.
    if (!commands.has(Commands::ReapplyMaskLook))
        commands.add(Commands::ReapplyMaskLook, QStringLiteral("setvalues"));
    commands.on(Commands::ReapplyMaskLook, this, [this] {
        if (window_) window_->setvalues();
    });
}

void EditorHost::closeEditor() {
    document_.closePicture();
}

void EditorHost::pictureChanged() {
    if (EditorWindow* old = window_) {
        window_ = nullptr;
        old->setEnabled(false);
        area_.removeSubWindow(old);
        old->hide();
        // Later: this may run inside the old window's own close event.
        old->deleteLater();
    }
    if (!document_.hasPicture()) return;
    window_ = new EditorWindow(document_, zoom_);
    // The close box is "&Close File": it asks before unsaved changes go.
    connect(window_, &EditorWindow::closeRequested, this,
            [this] { commands_.trigger(Commands::ClosePicture); });
    area_.addSubWindow(window_);
    window_->show();
    window_->centreInArea();
}

}  // namespace Pitwright
