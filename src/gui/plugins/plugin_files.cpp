// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plugins/plugin_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "gui/files/native_path.h"

namespace Pitwright {

QString pluginFilePattern() {
    return "*.so";
}

namespace {

// A plug-in runs as the user, so only the user (or root, for a system-wide
// install) may be able to change it or the folder it is found in.
QString unsafeOwnerOrMode(const struct stat& info) {
    if (info.st_mode & (S_IWGRP | S_IWOTH)) return "writable by other users";
    if (info.st_uid != 0 && info.st_uid != geteuid()) return "owned by another user";
    return {};
}

}  // namespace

QString unsafeFolderReason(const QString& folder) {
    struct stat info {};
    if (::stat(pathToNative(folder).c_str(), &info) != 0) return {};
    if (!S_ISDIR(info.st_mode)) return "not a folder";
    return unsafeOwnerOrMode(info);
}

QString unsafeFileReason(const QString& path) {
    struct stat info {};
    // The entry itself, not what a link points to: a link could lead out of
    // the checked folder.
    if (::lstat(pathToNative(path).c_str(), &info) != 0) return "cannot be read";
    if (S_ISLNK(info.st_mode)) return "a symbolic link";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    return unsafeOwnerOrMode(info);
}

QStringList safePluginFiles(const QString& folder,
                            const std::function<void(const QString&)>& warn) {
    const QDir dir(folder);
    std::error_code missing;
    if (!std::filesystem::is_directory(nativePath(folder), missing)) return {};
    const QString folderReason = unsafeFolderReason(folder);
    if (!folderReason.isEmpty()) {
        warn(QString("plug-in folder %1 not searched: %2")
                 .arg(QDir::toNativeSeparators(folder), folderReason));
        return {};
    }
    // Read as the system's bytes, so that a name that is not UTF-8 still
    // names its file. FIFOs, sockets and devices are listed too, so that they
    // are named as passed over instead of silently missing.
    const QString suffix = pluginFilePattern().mid(1);
    QStringList names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(nativePath(folder), error), end;
         !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;
        const QString name = pathFromNative(it->path().filename().string());
        if (name.endsWith(suffix, Qt::CaseInsensitive)) names << name;
    }
    QStringList files;
    for (const QString& name : names) {
        const QString path = dir.absoluteFilePath(name);
        const QString reason = unsafeFileReason(path);
        if (reason.isEmpty())
            files << path;
        else
            warn(QString("plug-in %1 not loaded: %2").arg(QDir::toNativeSeparators(path), reason));
    }
    return files;
}

}  // namespace Pitwright
