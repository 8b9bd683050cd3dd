// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace Pitwright {

// "*.so" on Linux, "*.dll" on Windows; matched without regard to case.
QString pluginFilePattern();

// Why nothing in folder may be loaded: a folder that another user can write
// to or that belongs to another user than the running one or root. Empty
// when it is safe, and for a folder that does not exist.
QString unsafeFolderReason(const QString& folder);

// Why the file at path must not be loaded: not a regular file (a symbolic
// link, a FIFO, a device), writable by other users, or owned by another user
// than the running one or root. Empty when it is safe.
QString unsafeFileReason(const QString& path);

// The files of folder that match the pattern and pass the checks above, in
// the order the file system lists them; every file or folder passed over for
// safety is named through warn, with the reason. A missing folder holds none.
QStringList safePluginFiles(const QString& folder, const std::function<void(const QString&)>& warn);

}  // namespace Pitwright
