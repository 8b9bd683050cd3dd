// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/settings/app_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Pitwright {

namespace {

// An XDG base folder: the variable when it holds an absolute path, otherwise
// its default below the home folder.
QString baseFolder(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? value : QDir::homePath() + "/" + fallback;
}

// A build tree has CMake's cache at its top, the program there or in a
// folder below (the tests); no installation has one. Nothing of the build
// folder is compiled in, so two builds in different folders are the same.
bool runsFromBuildTree() {
    QDir folder(QCoreApplication::applicationDirPath());
    for (int level = 0; level < 3; ++level) {
        if (QFileInfo(folder.filePath("CMakeCache.txt")).isFile()) return true;
        if (!folder.cdUp()) break;
    }
    return false;
}

}  // namespace

QString applicationFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/");
}

QString programDataFolder() {
    return baseFolder("XDG_DATA_HOME", ".local/share") + "/Pitwright/";
}

QString pluginsFolder() {
    return programDataFolder() + "plugins/";
}

QString programCacheFolder() {
    return baseFolder("XDG_CACHE_HOME", ".cache") + "/Pitwright/";
}

QString programStateFolder() {
    return baseFolder("XDG_STATE_HOME", ".local/state") + "/Pitwright/";
}

QString recoveryFolder() {
    return programStateFolder() + "recovery/";
}

QString tempFolder() {
    return programCacheFolder() + "temp/";
}

QString installedPluginsFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" PITWRIGHT_PLUGIN_DIR_FROM_BINDIR)) +
           "/";
}

QStringList pluginSearchFolders() {
    QStringList folders;
    if (runsFromBuildTree()) folders << QCoreApplication::applicationDirPath() + "/plugins/";
    folders << installedPluginsFolder();
    if (!folders.contains(pluginsFolder())) folders << pluginsFolder();
    return folders;
}

void createProgramFolders() {
    QDir().mkpath(pluginsFolder());
    QDir().mkpath(tempFolder());
}

}  // namespace Pitwright
