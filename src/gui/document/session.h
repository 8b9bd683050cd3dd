// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <utility>

#include "gui/document/recent_files.h"

namespace Pitwright {

// What the program remembers between commands besides the cockpit itself:
// PendingFileName (a file the next load opens without asking), the picture
// this copy opened last, and the recent-file list, read from ZLT.INI at start
// and written back at exit.
class Session : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A pending file serves one command: take it, and it is gone.
    QString PendingFileName() const { return pendingFileName_; }
    void setPendingFileName(const QString& fileName) { pendingFileName_ = fileName; }
    QString takePendingFileName() { return std::exchange(pendingFileName_, QString()); }

    // The picture this copy of the program opened last, empty before any:
    // what "Launch Graphics Program" opens. Kept per copy, so a second copy
    // of the program changes nothing here.
    QString lastPicture() const { return lastPicture_; }
    void setLastPicture(const QString& path);

    QStringList RecentFiles() const { return recentFiles_.paths(); }
    void addRecentFile(const QString& path);
    // Drops entries whose file is gone (once, when the main window first shows).
    void removeMissingRecentFiles();
    void loadRecentFiles();
    void saveRecentFiles() const;

signals:
    void recentFilesChanged();
    void lastPictureChanged();

private:
    QString pendingFileName_;
    QString lastPicture_;
    RecentFileList recentFiles_;
};

}  // namespace Pitwright
