// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/config/file_association.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtGlobal>
#include <cerrno>
#include <cstring>

#include "core/atomic_file.h"
#include "core/input_file.h"
#include "gui/config/mime_apps_list.h"
#include "gui/files/native_path.h"
#include "gui/resources/resources.h"

namespace Pitwright::FileAssociation {

namespace {

// A desktop's list of file types is a few kilobytes.
constexpr std::size_t UserFileLimit = 16u << 20;

const QString AppId = QStringLiteral("io.github.pitwright.Pitwright");

QString resourceText(const QString& name) {
    ensureResources();
    QFile file(":/desktop/" + name);
    if (!file.open(QIODevice::ReadOnly))
        throw AssociationError("The program's own copy of " + name.toStdString() + " is missing");
    return QString::fromUtf8(file.readAll());
}

QByteArray resourceBytes(const QString& name) {
    ensureResources();
    QFile file(":/desktop/" + name);
    if (!file.open(QIODevice::ReadOnly))
        throw AssociationError("The program's own copy of " + name.toStdString() + " is missing");
    return file.readAll();
}

[[noreturn]] void refused(const QString& path, const QString& reason) {
    throw AssociationError(QString("Unable to write %1: %2").arg(path, reason).toStdString());
}

void writeWhole(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        refused(path, "its folder cannot be created");
    // The program's one whole-file writer: a mimeapps.list that is a link into
    // the user's dotfiles is written through, a write-protected one refused.
    try {
        writeFileAtomically(nativePath(path),
                            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())),
                            WriteRules{.links = LinkHandling::Follow});
    } catch (const FileWriteError& error) {
        throw AssociationError(error.what());
    }
}

void removeFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isSymLink() && !file.exists()) return;
    if (!file.remove())
        throw AssociationError(
            QString("Unable to remove %1: %2").arg(path, file.errorString()).toStdString());
}

}  // namespace

QString desktopExecArgument(const QString& executable) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#`");
    bool needsQuotes = false;
    for (QChar c : executable) needsQuotes = needsQuotes || reserved.contains(c);
    QString argument;
    if (needsQuotes) {
        argument = "\"";
        for (QChar c : executable) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
            argument += c;
        }
        argument += '"';
    } else {
        argument = executable;
    }
    argument.replace('%', "%%");
    // The value's own escapes come on top of the quoting: a backslash is
    // written twice, a line break as \n.
    QString value;
    for (QChar c : argument) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '\n')
            value += "\\n";
        else if (c == '\t')
            value += "\\t";
        else if (c == '\r')
            value += "\\r";
        else
            value += c;
    }
    return value;
}

QString desktopEntry(const QString& executable) {
    QString entry = resourceText(AppId + ".desktop.in");
    entry.replace("@PITWRIGHT_EXEC@", desktopExecArgument(executable));
    // TryExec is a plain string: only the value's own escapes.
    QString path;
    for (QChar c : executable)
        path += c == '\\' ? QStringLiteral("\\\\") : c == '\n' ? QStringLiteral("\\n") : QString(c);
    entry.replace("@PITWRIGHT_TRYEXEC@", path);
    return entry;
}

namespace {

struct Places {
    QString mimePackage, desktopEntry, icon, mimeApps, mimeFolder, applicationsFolder;
};

QString environmentFolder(const char* variable, const QString& fallback) {
    const QString folder = qEnvironmentVariable(variable);
    // A relative value is not to be used, as the freedesktop rules say.
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) ? folder : QDir::homePath() + fallback;
}

Places places() {
    const QString data = environmentFolder("XDG_DATA_HOME", "/.local/share");
    const QString config = environmentFolder("XDG_CONFIG_HOME", "/.config");
    Places result;
    result.mimeFolder = data + "/mime";
    result.mimePackage = result.mimeFolder + "/packages/" + AppId + ".xml";
    result.applicationsFolder = data + "/applications";
    result.desktopEntry = result.applicationsFolder + "/" + AppId + ".desktop";
    result.icon = data + "/icons/hicolor/scalable/apps/" + AppId + ".svg";
    result.mimeApps = config + "/mimeapps.list";
    return result;
}

// The user's file as its bytes; none when there is no file. Anything but a
// plain file (a FIFO would keep the program waiting, a device is no list) is
// refused, checked on the open file.
QByteArray readUserFile(const QString& path) {
    // The one way in: a plain file only, never waited on.
    std::vector<std::uint8_t> bytes;
    try {
        bytes = InputFile(nativePath(path), UserFileLimit, InputKinds::Files).readAll();
    } catch (const FileMissingError&) {
        return QByteArray();
    } catch (const FileReadError& error) {
        const std::string reason = error.what() == std::string("it is a pipe, not a file") ||
                                           error.what() == std::string("it is a device, not a file")
                                       ? "it is not a file"
                                       : error.what();
        throw AssociationError(QString("Unable to read %1: %2")
                                   .arg(path, QString::fromStdString(reason))
                                   .toStdString());
    }
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// The desktop reads its caches, not the files: refresh them when the tool is
// there. A desktop without the tool rebuilds them itself, so a missing or
// failing tool is no failure of the registration.
void refreshCache(const QString& tool, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty() || !QFileInfo(folder).isDir()) return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {folder});
    if (process.waitForStarted(10000)) process.waitForFinished(30000);
}

void refreshCaches(const Places& where) {
    refreshCache("update-mime-database", where.mimeFolder);
    refreshCache("update-desktop-database", where.applicationsFolder);
}

// The desktop entry an installed package brings, in one of the system's
// data folders ($XDG_DATA_DIRS, by default /usr/local/share and /usr/share);
// with it come the type and the icon.
bool packagedEntryExists() {
    QString folders = qEnvironmentVariable("XDG_DATA_DIRS");
    if (folders.isEmpty()) folders = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& folder : folders.split(':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder) &&
            QFileInfo(folder + "/applications/" + DesktopId).isFile())
            return true;
    return false;
}

// What registering wrote, and nothing else: the desktop entry by its mark,
// the type and the icon by being the program's own bytes. A file the user
// made or changed in their place stays.
bool isOurs(const QString& path, const QByteArray& ours) {
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile()) return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == ours;
}

bool isOurEntry(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile()) return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           file.readAll().contains("\n" + QByteArray(RegisteredEntryMark) + "\n");
}

void removeWhatWeWrote(const Places& where) {
    if (isOurEntry(where.desktopEntry)) removeFile(where.desktopEntry);
    if (isOurs(where.icon, resourceBytes(AppId + ".svg"))) removeFile(where.icon);
    if (isOurs(where.mimePackage, resourceBytes(AppId + ".xml"))) removeFile(where.mimePackage);
}

}  // namespace

void registerLayoutFiles(const QString& executable) {
    const Places where = places();
    if (packagedEntryExists()) {
        // The package's entry, type and icon serve; a copy in the user's
        // folders would hide them and outlive the package. An earlier
        // registration's own copy goes.
        removeWhatWeWrote(where);
    } else {
        writeWhole(where.mimePackage, resourceBytes(AppId + ".xml"));
        writeWhole(where.icon, resourceBytes(AppId + ".svg"));
        writeWhole(where.desktopEntry,
                   desktopEntry(executable).toUtf8() + RegisteredEntryMark + "\n");
    }
    const QByteArray list = readUserFile(where.mimeApps);
    writeWhole(where.mimeApps, withDefaultApplication(list, MimeType, DesktopId));
    refreshCaches(where);
}

void unregisterLayoutFiles() {
    const Places where = places();
    const QByteArray list = readUserFile(where.mimeApps);
    const QByteArray rest = withoutDefaultApplication(list, MimeType, DesktopId);
    // The list may be the user's own, or a link into the user's dotfiles:
    // it is written (through the link), never removed, even when empty.
    if (rest != list) writeWhole(where.mimeApps, rest);
    removeWhatWeWrote(where);
    refreshCaches(where);
}

}  // namespace Pitwright::FileAssociation
