// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include "gui/files/native_path.h"
#include "gui/widgets/colour_box.h"

namespace Pitwright {

// Reads XDG_CONFIG_HOME on every call, so a change to the environment is seen at once. An unset or
// empty variable falls back to ~/.config under the home folder, and the joined name goes through
// nativePath(), the same conversion gameExePath() uses.
std::filesystem::path settingsFilePath() {
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty()) folder = QDir::homePath() + "/.config";
    return nativePath(QDir(folder).filePath("ZLT.INI"));
}

namespace Settings {

namespace {

// The batch the writes go to, if one is open (the window's thread only).
WriteBatch* openBatch = nullptr;
// The entries_ of the innermost open batch, or null when writes go straight to the file.
// WriteBatch's constructor and destructor always set it together with openBatch, so the two never
// point at different batches.
std::vector<IniEntry>* openBatchEntries = nullptr;

// Every writer ends here: into the open batch, or into the file at once.
void writeValue(const char* section, const char* key, std::string value) {
    // With a batch open the value is only queued. A read before commit() still sees the value the
    // file holds, not this one.
    if (openBatchEntries) {
        openBatchEntries->push_back({section, key, std::move(value)});
        return;
    }
    // Without a batch, each write opens ZLT.INI and stores this one key on its own.
    settingsFile().writeString(section, key, value);
}

QString readPath(const char* section, const char* key) {
    // A missing key reads as "" and so comes back as an empty QString; callers treat that as "not
    // configured".
    return pathFromNative(settingsFile().readString(section, key, ""));
}
void writePath(const char* section, const char* key, const QString& path) {
    writeValue(section, key, pathToNative(path));
}
QString readText(const char* section, const char* key) {
    return QString::fromStdString(settingsFile().readString(section, key, ""));
}
void writeText(const char* section, const char* key, const QString& text) {
    writeValue(section, key, text.toStdString());
}
bool readFlag(const char* section, const char* key, bool fallback) {
    return settingsFile().readBool(section, key, fallback);
}
void writeFlag(const char* section, const char* key, bool value) {
    // Flags are stored as the text "1" or "0"; readBool() decides how a stored text reads back.
    writeValue(section, key, value ? "1" : "0");
}
long long readNumber(const char* section, const char* key, long long fallback) {
    return settingsFile().readInteger(section, key, fallback);
}
void writeNumber(const char* section, const char* key, long long value) {
    // Numbers are stored as decimal text, for example 255 as "255".
    writeValue(section, key, std::to_string(value));
}

// 255 is 0x0000FF, which colourFromSetting() decodes as red 255, green 0, blue 0. It is the
// default for both mask colours.
constexpr long long Red = 255;

}  // namespace

// Batches nest as a stack. A new batch remembers the one open before it and takes every write
// until it is destroyed, so batches must end in the reverse order they began, as scoped objects
// do.
WriteBatch::WriteBatch() : outer_(openBatch) {
    openBatch = this;
    openBatchEntries = &entries_;
}

// Gives the writes back to the outer batch, or to the file when there is none. Entries never
// committed are dropped along with entries_.
WriteBatch::~WriteBatch() {
    openBatch = outer_;
    openBatchEntries = outer_ ? &outer_->entries_ : nullptr;
}

void WriteBatch::commit() {
    // Moving the entries out and clearing leaves entries_ empty in a known state. A second
    // commit() then sends nothing twice, and writes made after commit() collect afresh in this
    // batch.
    std::vector<IniEntry> entries = std::move(entries_);
    entries_.clear();
    if (outer_) {
        // Inside another batch: it writes them with its own.
        outer_->entries_.insert(outer_->entries_.end(), entries.begin(), entries.end());
        return;
    }
    // Only the outermost batch reaches the file, passing every queued entry to writeStrings() in a
    // single call.
    settingsFile().writeStrings(entries);
}

bool configured() {
    return readFlag("Config", "OK", false);
}
void setConfigured(bool value) {
    writeFlag("Config", "OK", value);
}
int navigatorStep() {
    // Stored as a 64-bit number and narrowed to int; an absent key gives 10.
    return static_cast<int>(readNumber("Config", "Scalemode", 10));
}
void setNavigatorStep(int value) {
    writeNumber("Config", "Scalemode", value);
}

QString gameExe() {
    return readPath("Paths", "GP2");
}
std::filesystem::path gameExePath() {
    return nativePath(gameExe());
}
void setGameExe(const QString& path) {
    writePath("Paths", "GP2", path);
}
QString graphicsProgram() {
    return readPath("Paths", "Graphics");
}
void setGraphicsProgram(const QString& path) {
    writePath("Paths", "Graphics", path);
}
QString gp2EditProgram() {
    return readPath("Paths", "GP2Edit");
}
void setGp2EditProgram(const QString& path) {
    writePath("Paths", "GP2Edit", path);
}
void setApplicationFolder(const QString& folder) {
    writePath("Paths", "Application", folder);
}
QString cdPath() {
    return readPath("Paths", "CD");
}
void setCdPath(const QString& folder) {
    writePath("Paths", "CD", folder);
}
QString lastPictureFolder() {
    return readPath("Paths", "LastPath");
}
void setLastPictureFolder(const QString& folder) {
    writePath("Paths", "LastPath", folder);
}
QString lastLayoutFolder() {
    return readPath("Paths", "LastZLTPath");
}
void setLastLayoutFolder(const QString& folder) {
    writePath("Paths", "LastZLTPath", folder);
}

QString currentPicture() {
    return readPath("CurrentPCXFile", "Location");
}
void setCurrentPicture(const QString& path) {
    writePath("CurrentPCXFile", "Location", path);
}

QColor selectedMaskColour() {
    // An absent Color key reads as Red, that is pure red.
    return colourFromSetting(readNumber("Options", "Color", Red));
}
void setSelectedMaskColour(const QColor& colour) {
    writeNumber("Options", "Color", colourToSetting(colour));
}
QColor maskColour() {
    return colourFromSetting(readNumber("Options", "BackColor", Red));
}
void setMaskColour(const QColor& colour) {
    writeNumber("Options", "BackColor", colourToSetting(colour));
}
bool alwaysLoadMask() {
    return readFlag("Options", "Mask", false);
}
void setAlwaysLoadMask(bool value) {
    writeFlag("Options", "Mask", value);
}
bool promptBeforePatch() {
    return readFlag("Options", "Prompt", true);
}
void setPromptBeforePatch(bool value) {
    writeFlag("Options", "Prompt", value);
}
bool addUserInfo() {
    return readFlag("Options", "Userinfo", true);
}
void setAddUserInfo(bool value) {
    writeFlag("Options", "Userinfo", value);
}
bool addComment() {
    return readFlag("Options", "Comment", true);
}
void setAddComment(bool value) {
    writeFlag("Options", "Comment", value);
}
bool snapToGrid() {
    // Only a stored 1 reads as true. 0, 2 or -1 all read as false, although writeFlag() only ever
    // writes "1" or "0".
    return readNumber("Options", "SnapToGrid", 0) == 1;
}
void setSnapToGrid(bool value) {
    writeFlag("Options", "SnapToGrid", value);
}
int gridSize() {
    constexpr long long Default = 4;
    const long long stored = readNumber("Options", "GridSize", Default);
    // Both bounds are inclusive. A stored 2 or 64 is kept, while a stored 1 or 65 reads as 4.
    return static_cast<int>(stored < SmallestGridSize || stored > LargestGridSize ? Default
                                                                                  : stored);
}
void setGridSize(int value) {
    writeNumber("Options", "GridSize", value);
}

PaletteEntries importKeepOut() {
    try {
        const PaletteEntries entries =
            parsePaletteEntries(readText("Import", "KeepOut").toStdString());
        // A text that parsePaletteEntries() rejects with invalid_argument, or whose parsed set
        // reports all(), reads as an empty set. Any other exception still propagates to the
        // caller.
        return entries.all() ? PaletteEntries() : entries;
    } catch (const std::invalid_argument&) {
        return {};
    }
}
void setImportKeepOut(const PaletteEntries& entries) {
    // Stored in the text form paletteEntriesText() produces, which importKeepOut() parses back on
    // the next read.
    writeText("Import", "KeepOut", QString::fromStdString(paletteEntriesText(entries)));
}

long long maskOutline() {
    // An absent key reads as 1, the solid outline.
    return readNumber("Mask", "Outline", 1);
}
void setMaskOutline(long long value) {
    writeNumber("Mask", "Outline", value);
}
long long maskBackground() {
    return readNumber("Mask", "Background", 0);
}
void setMaskBackground(long long value) {
    writeNumber("Mask", "Background", value);
}

QString cdImage() {
    return readPath("Launch", "CDImage");
}
void setCdImage(const QString& path) {
    writePath("Launch", "CDImage", path);
}
QString dosBoxCycles() {
    return readText("Launch", "Cycles");
}
void setDosBoxCycles(const QString& cycles) {
    writeText("Launch", "Cycles", cycles);
}
bool cdNotice() {
    // An absent key reads as true, so the notice is shown until it is turned off.
    return readFlag("Launch", "CDNotice", true);
}
void setCdNotice(bool value) {
    writeFlag("Launch", "CDNotice", value);
}

QString userName() {
    return readText("User", "Name");
}
void setUserName(const QString& name) {
    writeText("User", "Name", name);
}
QString userEmail() {
    return readText("User", "Email");
}
void setUserEmail(const QString& email) {
    writeText("User", "Email", email);
}
QString userComment() {
    return readText("User", "Comment");
}
void setUserComment(const QString& comment) {
    writeText("User", "Comment", comment);
}

}  // namespace Settings

}  // namespace Pitwright
