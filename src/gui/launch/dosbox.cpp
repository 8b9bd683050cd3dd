// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/launch/dosbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

#include "core/atomic_file.h"
#include "gui/files/native_path.h"
#include "gui/settings/app_folders.h"
#include "gui/settings/settings.h"

namespace Pitwright {

namespace {

// A DOSBox reads its configuration within moments of its start; a file older
// than this was left by a launch whose process was ended before it could
// remove it.
constexpr qint64 LeftoverAgeSeconds = 60;

const QString WhereToSetTheCd =
    QStringLiteral(" Set the CD on the \"Launch\" page of the Configuration Center.");

void removeLeftovers(const QString& folder) {
    const QDateTime before = QDateTime::currentDateTime().addSecs(-LeftoverAgeSeconds);
    const QFileInfoList files =
        QDir(folder).entryInfoList({"dosbox-*.conf"}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo& file : files) {
        if (file.lastModified() < before) QFile::remove(file.absoluteFilePath());
    }
}

QString newConfigPath(const QString& folder) {
    for (;;) {
        const QString name = QStringLiteral("dosbox-%1-%2.conf")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
        const QString path = QDir(folder).filePath(name);
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(nativePath(path), error)))
            return path;
    }
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}
bool isFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

QString findDosBox() {
    for (const char* name : {"dosbox", "dosbox-x", "dosbox-staging"}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) return found;
    }
    return QString();
}

// DOSBox 0.74 and DOSBox-X read no file of their own once a -conf is given,
// unless -userconf asks for the player's; DOSBox Staging always reads the
// player's file first and layers each -conf on top.
QStringList dosBoxArguments(const QString& runner, const QString& configuration) {
    if (QFileInfo(runner).fileName() == "dosbox-staging") return {"-conf", configuration};
    return {"-userconf", "-conf", configuration};
}

QString dosBoxConfigFolder() {
    return programCacheFolder() + "dosbox";
}

DosBoxLaunch dosBoxLaunchFromSettings(const QString& gamePath) {
    const std::filesystem::path game = nativePath(gamePath);
    DosBoxLaunch launch;
    launch.gameFolder = game.parent_path().string();
    launch.program = game.filename().string();
    launch.cdFolder = pathToNative(Settings::cdPath());
    launch.cdImage = pathToNative(Settings::cdImage());
    launch.cycles = Settings::dosBoxCycles().toStdString();
    return launch;
}

std::string checkedDosBoxConfiguration(const DosBoxLaunch& launch) {
    std::string text;
    try {
        text = dosBoxConfiguration(launch);
    } catch (const DosBoxConfigError& error) {
        throw LaunchError(error.what());
    }
    switch (cdSource(launch)) {
        case CdSource::Image:
            if (!isFile(launch.cdImage))
                throw LaunchError("The CD image " + launch.cdImage + " was not found." +
                                  WhereToSetTheCd.toStdString());
            break;
        case CdSource::Folder:
            if (!isFolder(launch.cdFolder))
                throw LaunchError("The CD folder " + launch.cdFolder + " was not found." +
                                  WhereToSetTheCd.toStdString());
            break;
        case CdSource::None:
            break;
    }
    return text;
}

StartPlan dosBoxGamePlan(const QString& runner, const std::string& configuration,
                         const QString& gameFolder) {
    const QString folder = dosBoxConfigFolder();
    if (!QDir().mkpath(folder))
        throw LaunchError("Unable to write the DOSBox configuration: cannot create " +
                          folder.toStdString());
    removeLeftovers(folder);
    const QString path = newConfigPath(folder);
    try {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(configuration.data());
        writeFileAtomically(nativePath(path), std::span(bytes, configuration.size()));
    } catch (const FileWriteError& error) {
        throw LaunchError(std::string("Unable to write the DOSBox configuration: ") + error.what());
    }
    // DOSBox writes its captures beside it; a folder Qt cannot name (bytes
    // that are not UTF-8) cannot be a working folder here, and the game is
    // mounted by its full path anyway.
    const QString workingFolder = QFileInfo(gameFolder).isDir() ? gameFolder : folder;
    return {runner, dosBoxArguments(runner, path), workingFolder, path};
}

}  // namespace Pitwright
