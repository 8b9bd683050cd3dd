// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/document/session.h"

#include <utility>

#include "gui/settings/settings.h"

namespace Pitwright {

// Emits recentFilesChanged after every add, whatever the list did with the path.
void Session::addRecentFile(const QString& path) {
    recentFiles_.add(path);
    emit recentFilesChanged();
}

void Session::setLastPicture(const QString& path) {
    // An equal path returns early, so lastPictureChanged fires only when the stored path really
    // changes.
    if (path == lastPicture_) return;
    lastPicture_ = path;
    emit lastPictureChanged();
}

void Session::removeMissingRecentFiles() {
    // Signals only when removeMissing reports that it dropped something.
    if (recentFiles_.removeMissing()) emit recentFilesChanged();
}

void Session::loadRecentFiles() {
    // Emits unconditionally, so listeners rebuild from whatever the load produced.
    recentFiles_.load(settingsFile());
    emit recentFilesChanged();
}

void Session::saveRecentFiles() const {
    IniFile settings = settingsFile();
    recentFiles_.save(settings);
}

}  // namespace Pitwright
