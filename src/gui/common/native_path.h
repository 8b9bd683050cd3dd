#pragma once

#include <QFile>
#include <QString>
#include <filesystem>

namespace Pitwright {

// A path as the system spells it in bytes (Qt's file name encoding), so a name
// that is not valid UTF-8 reaches the core unchanged, and back.
inline std::filesystem::path nativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}
inline QString qtPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

}  // namespace Pitwright
