#include "gui/app/settings.h"

#include <QDir>
#include <QtGlobal>

namespace Pitwright {

std::filesystem::path settingsFilePath() {
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty()) folder = QDir::homePath() + "/.config";
    return std::filesystem::path(QDir(folder).filePath("ZLT.INI").toStdString());
}

}  // namespace Pitwright
