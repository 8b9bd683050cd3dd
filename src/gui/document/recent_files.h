// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QFontMetrics;

namespace Pitwright {

class IniFile;

// How the file system compares names: /x/a.pcx and /x/A.PCX are two files on
// Linux, one on Windows (and on a Mac's usual disk).
Qt::CaseSensitivity fileNameCaseSensitivity();

// The recent-file list: at most four paths, the newest first. A path that is
// already listed (compared as the file system compares names) moves to the
// top instead of being added twice.
class RecentFileList {
public:
    static constexpr int MaxEntries = 4;

    const QStringList& paths() const { return paths_; }
    void add(const QString& path);
    // Drops the entries whose file no longer exists; true if any went.
    bool removeMissing();

    // Section "MRU Items": every value in file order (key names are ignored);
    // saved as F0..F3, F0 the newest.
    void load(const IniFile& settings);
    void save(IniFile& settings) const;

private:
    QStringList paths_;
};

// A path shortened for a menu caption: leading folders give way to "..."
// until it fits the width.
QString shortenedPath(const QString& path, int maxWidth, const QFontMetrics& metrics);

}  // namespace Pitwright
