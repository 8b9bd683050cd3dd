// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/common/app_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Pitwright {

namespace {

// An XDG base folder: the variable when it holds an absolute path, otherwise
// its default below the home folder.
QString baseFolder(const char* variable, const QString& fallback) {
    // An unset variable gives an empty string, which is not absolute. A relative value is ignored
    // too. Unset XDG_DATA_HOME with home /home/a gives /home/a/.local/share.
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? value : QDir::homePath() + "/" + fallback;
}

bool runsFromBuildTree() {
#ifdef PITWRIGHT_BUILD_DIR
    // canonicalFilePath is empty for a path that does not exist, so a removed build folder never
    // matches. Symlinks are resolved on both sides before comparing.
    const QString build = QFileInfo(QStringLiteral(PITWRIGHT_BUILD_DIR)).canonicalFilePath();
    const QString program = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    // Comparing with build + "/" keeps a sibling folder such as build2 from matching build.
    return !build.isEmpty() && (program == build || program.startsWith(build + "/"));
#else
    return false;
#endif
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

QStringList pluginSearchFolders() {
    QStringList folders;
    // Order: the build tree's plugins/, then the compiled-in folder, then the per-user one.
    if (runsFromBuildTree()) folders << QCoreApplication::applicationDirPath() + "/plugins/";
#ifdef PITWRIGHT_PLUGIN_DIR
    folders << QStringLiteral(PITWRIGHT_PLUGIN_DIR "/");
#endif
    // Skips the per-user folder when an earlier entry is the same string, so it is not searched
    // twice.
    if (!folders.contains(pluginsFolder())) folders << pluginsFolder();
    return folders;
}

// mkpath also creates missing parents. Its results are discarded.
void createProgramFolders() {
    QDir().mkpath(pluginsFolder());
    QDir().mkpath(tempFolder());
}

}  // namespace Pitwright
