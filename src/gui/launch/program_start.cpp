// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/launch/program_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>

#include "core/input_file.h"
#include "gui/files/native_path.h"
#include "gui/launch/dosbox.h"

namespace Pitwright {

namespace {

const QString FileNotFound = QStringLiteral("Error : File not found");

[[noreturn]] void fail(const QString& text) {
    throw LaunchError(text.toStdString());
}

quint32 littleEndian32(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

QString runnerFor(ExecutableKind kind, const QString& name) {
    const bool dos = kind == ExecutableKind::Dos;
    const QString runner = dos ? findDosBox() : QStandardPaths::findExecutable("wine");
    if (runner.isEmpty()) {
        fail(dos ? name +
                       " is a DOS program; install DOSBox (apt install dosbox) to start it "
                       "from here."
                 : name +
                       " is a Windows program; install Wine (apt install wine) to start it "
                       "from here.");
    }
    return runner;
}

}  // namespace

ExecutableKind executableKind(const QString& path) {
    // The one way in: a regular file only, never waited on (a FIFO in the
    // place of GP2.EXE would hold the program), and no more read than the
    // two headers.
    std::optional<InputFile> file;
    QByteArray header(64, '\0');
    try {
        file.emplace(nativePath(path), std::numeric_limits<std::size_t>::max(), InputKinds::Files);
        header.resize(static_cast<qsizetype>(
            file->read(std::span(reinterpret_cast<std::uint8_t*>(header.data()),
                                 static_cast<std::size_t>(header.size())))));
    } catch (const FileReadError&) {
        return ExecutableKind::Other;
    }
    if (header.size() < 2 || !header.startsWith("MZ")) return ExecutableKind::Other;
    if (header.size() < 64) return ExecutableKind::Dos;
    // The offset of a newer header, which a plain DOS program does not have;
    // anything it points at other than a Windows header leaves a DOS program
    // (a DOS extender's LE program is one).
    const quint32 newHeader = littleEndian32(header, 0x3C);
    if (newHeader < 64 || newHeader + 4 > file->fileSize()) return ExecutableKind::Dos;
    QByteArray signature(4, '\0');
    try {
        signature.resize(static_cast<qsizetype>(file->readAt(
            newHeader, std::span(reinterpret_cast<std::uint8_t*>(signature.data()), 4))));
    } catch (const FileReadError&) {
        return ExecutableKind::Dos;
    }
    if (signature == QByteArray("PE\0\0", 4) || signature.startsWith("NE"))
        return ExecutableKind::Windows;
    return ExecutableKind::Dos;
}

bool runsInDosBox(const QString& path) {
    return executableKind(path) == ExecutableKind::Dos;
}

QString resolveProgram(const QString& configured) {
    if (configured.isEmpty()) return QString();
    // A bare name is a program on PATH, as a shell would take it.
    if (!configured.contains('/')) return QStandardPaths::findExecutable(configured);
    return QFileInfo(configured).absoluteFilePath();
}

StartPlan planStart(const QString& configured, const QStringList& arguments,
                    const QString& workingFolder) {
    const QString path = resolveProgram(configured);
    const QFileInfo info(path);
    // By the path's own bytes: a game folder named in Latin-1 is found.
    std::error_code error;
    const auto status = std::filesystem::status(nativePath(path), error);
    if (path.isEmpty() || !std::filesystem::exists(status)) fail(FileNotFound);
    if (std::filesystem::is_directory(status))
        fail("Error : " + configured + " is a folder, not a program");
    const ExecutableKind kind = executableKind(path);
    if (kind == ExecutableKind::Dos) {
        // DOSBox mounts the program's folder and runs it; further words on its
        // command line would be DOSBox's own options.
        return {runnerFor(kind, info.fileName()), {path}, workingFolder, {}};
    }
    if (kind == ExecutableKind::Windows)
        return {runnerFor(kind, info.fileName()), QStringList{path} + arguments, workingFolder, {}};
    if (!info.isExecutable()) fail("Error : " + configured + " is not a program");
    return {path, arguments, workingFolder, {}};
}

void startDetached(const StartPlan& plan) {
    auto failStart = [&plan](const QString& text) {
        if (!plan.removeWhenDone.isEmpty()) QFile::remove(plan.removeWhenDone);
        fail(text);
    };
    if (!plan.workingFolder.isEmpty() && !QFileInfo(plan.workingFolder).isDir())
        failStart("Error : Unable to change to folder " + plan.workingFolder);
    QProcess process;
    process.setProgram(plan.program);
    process.setArguments(plan.arguments);
    if (!plan.removeWhenDone.isEmpty()) {
        // A small shell waits for the program and then removes the file, also
        // when this program has quit long before. Every name stays one
        // argument of its own; the script text is fixed, and finds rm on the
        // system's own PATH whatever PATH the program was given.
        process.setProgram(QStringLiteral("/bin/sh"));
        process.setArguments(
            QStringList{
                "-c",
                "file=$1; shift; \"$@\"; status=$?; command -p rm -f -- \"$file\"; exit $status",
                "pitwright-launch", plan.removeWhenDone, plan.program} +
            plan.arguments);
    }
    process.setWorkingDirectory(plan.workingFolder);
    if (!process.startDetached()) {
        const QString reason = process.errorString();
        failStart("Error : " +
                  (reason.isEmpty() ? QStringLiteral("Unable to start ") + plan.program : reason));
    }
}

}  // namespace Pitwright
