// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/document/recent_files.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QRegularExpression>

#include "core/ini_file.h"
#include "gui/files/native_path.h"

namespace Pitwright {

// Only a macOS build compares names without case; every other build compares them with case.
Qt::CaseSensitivity fileNameCaseSensitivity() {
#ifdef Q_OS_MACOS
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

void RecentFileList::add(const QString& path) {
    for (int i = 0; i < paths_.size(); ++i) {
        // A match moves to the top keeping its stored spelling; the new spelling is not taken.
        if (paths_[i].compare(path, fileNameCaseSensitivity()) == 0) {
            paths_.move(i, 0);
            return;
        }
    }
    // A new path goes on top and the oldest ones beyond MaxEntries drop off the end.
    paths_.prepend(path);
    while (paths_.size() > MaxEntries) paths_.removeLast();
}

bool RecentFileList::removeMissing() {
    const qsizetype before = paths_.size();
    paths_.removeIf([](const QString& path) { return !nativePathExists(path); });
    return paths_.size() != before;
}

void RecentFileList::load(const IniFile& settings) {
    paths_.clear();
    // Values are taken in file order, empty ones skipped, until the list is full; the key names
    // play no part.
    for (const auto& [key, value] : settings.readSectionValues("MRU Items")) {
        if (paths_.size() == MaxEntries) break;
        if (!value.empty()) paths_ << pathFromNative(value);
    }
}

void RecentFileList::save(IniFile& settings) const {
    // The section is cleared first, so keys left by a longer earlier list do not stay.
    settings.eraseSection("MRU Items");
    for (int i = 0; i < paths_.size(); ++i)
        settings.writeString("MRU Items", "F" + std::to_string(i), pathToNative(paths_[i]));
}

QString shortenedPath(const QString& path, int maxWidth, const QFontMetrics& metrics) {
    if (metrics.horizontalAdvance(path) <= maxWidth) return path;
    // Keep the root ("C:\" or "/") and the file name; drop folders after the root.
    const qsizetype firstSeparator = path.indexOf(QRegularExpression(R"([\\/])"));
    // A path with no separator is returned whole even when too wide.
    if (firstSeparator < 0) return path;
    const QString root = path.left(firstSeparator + 1);
    // The path's own separator follows the "...", so the caption keeps its style.
    const QChar separator = path[firstSeparator];
    QString rest = path.mid(firstSeparator + 1);
    QString candidate = path;
    // Each pass drops one more leading folder: "C:\Games\GP2\CPITHI.PCX" becomes
    // "C:\...\GP2\CPITHI.PCX", then "C:\...\CPITHI.PCX". When only the file name is left the loop
    // ends, even if still too wide.
    while (metrics.horizontalAdvance(candidate) > maxWidth) {
        const qsizetype next = rest.indexOf(QRegularExpression(R"([\\/])"));
        if (next < 0) break;
        rest = rest.mid(next + 1);
        candidate = root + "..." + separator + rest;
    }
    return candidate;
}

}  // namespace Pitwright
