// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plugins/plugin_start_record.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/atomic_file.h"
#include "core/whole_file_read.h"
#include "gui/files/native_path.h"

namespace Pitwright {

namespace {

// Reads stop at 1 MiB, far above any record of a few paths.
constexpr std::size_t RecordLimit = 1u << 20;

QStringList readPaths(const QString& file) {
    std::vector<std::uint8_t> bytes;
    std::error_code error;
    // The error_code form does not throw; a missing or non-regular file reads as no paths.
    if (!std::filesystem::is_regular_file(nativePath(file), error)) return {};
    try {
        bytes = readFileBytes(nativePath(file), RecordLimit);
    } catch (const FileReadError&) {
        return {};
    }
    QStringList paths;
    std::string line;
    // Lines are split on '\n' byte by byte, keeping the raw bytes, so a name that is not UTF-8
    // comes back as the same path. Empty lines are dropped.
    for (std::uint8_t byte : bytes) {
        if (byte != '\n') {
            line.push_back(static_cast<char>(byte));
            continue;
        }
        if (!line.empty()) paths << pathFromNative(line);
        line.clear();
    }
    // A last line without a closing newline still counts.
    if (!line.empty()) paths << pathFromNative(line);
    return paths;
}

// A record that cannot be written only costs the next start its hint.
void writePaths(const QString& file, const QStringList& paths) {
    std::string text;
    // Each path ends with a newline, which is the form readPaths splits.
    for (const QString& path : paths) text += pathToNative(path) + '\n';
    try {
        // Creates the data folder if it is not there yet; a failure shows up as a write error
        // below.
        QDir().mkpath(QFileInfo(file).path());
        writeFileAtomically(
            nativePath(file),
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } catch (const FileWriteError&) {
    }
}

}  // namespace

PluginStartRecord::PluginStartRecord(QString folder) : folder_(std::move(folder)) {}

QString PluginStartRecord::interruptedLoad() const {
    // value(0) gives an empty QString when the file is absent or empty.
    return readPaths(folder_ + "/plugin-loading").value(0);
}

void PluginStartRecord::beginLoad(const QString& plugin) {
    writePaths(folder_ + "/plugin-loading", {plugin});
}

void PluginStartRecord::endLoad() {
    std::error_code error;
    // The error_code form means an already missing file is not an error.
    std::filesystem::remove(nativePath(folder_ + "/plugin-loading"), error);
}

QStringList PluginStartRecord::skipped() const {
    return readPaths(folder_ + "/plugins-skipped");
}

void PluginStartRecord::skip(const QString& plugin) {
    QStringList paths = skipped();
    // A plug-in skipped twice is listed once.
    if (!paths.contains(plugin)) paths << plugin;
    writePaths(folder_ + "/plugins-skipped", paths);
}

}  // namespace Pitwright
