// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/common/app_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Pitwright {

QString applicationFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/");
}

QString programDataFolder() {
    const QString own = QCoreApplication::applicationDirPath();
    if (QFileInfo(own).isWritable()) return own + "/";
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + "/.local/share";
    return data + "/Pitwright/";
}

QString pluginsFolder() {
    return programDataFolder() + "plugins/";
}
QString tempFolder() {
    return programDataFolder() + "temp/";
}

QStringList pluginSearchFolders() {
    QStringList folders{QCoreApplication::applicationDirPath() + "/plugins/"};
    if (!folders.contains(pluginsFolder())) folders << pluginsFolder();
    return folders;
}

void createProgramFolders() {
    QDir().mkpath(pluginsFolder());
    QDir().mkpath(tempFolder());
}

}  // namespace Pitwright
