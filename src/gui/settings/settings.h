// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <filesystem>
#include <vector>

#include "core/ini_file.h"
#include "core/palette_mapper.h"

namespace Pitwright {

// The one place that knows where ZLT.INI lives: $XDG_CONFIG_HOME/ZLT.INI,
// ~/.config/ZLT.INI when the variable is not set.
std::filesystem::path settingsFilePath();

// A settings-file object for one command: open, use, release.
inline IniFile settingsFile() {
    return IniFile(settingsFilePath());
}

// One accessor per key, with its default here and nowhere else. Each call
// opens ZLT.INI, reads or writes, and lets it go: nothing is cached, so a
// change made by another window or program is seen at once. Writers raise
// IniWriteError ("Unable to write to ZLT.INI").
//
// Paths are kept as the bytes the system gave them (Qt's local 8-bit file
// name conversion), so a name that is not valid UTF-8 survives a round trip.
namespace Settings {

// The writes made while a batch is open are collected, not written; commit()
// puts all of them into ZLT.INI in one atomic write (the Configuration
// Center's OK: every setting or, when the write fails, none). A batch left
// without a commit writes nothing. Reads in the meantime see the file as it is.
class WriteBatch {
public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
    // Raises IniWriteError; the file is then as it was.
    void commit();

private:
    std::vector<IniEntry> entries_;
    WriteBatch* outer_ = nullptr;
};

// [Config]
bool configured();  // OK: a game path was stored by the first-run dialog
void setConfigured(bool value);
int navigatorStep();  // Scalemode, 10
void setNavigatorStep(int value);

// [Paths]
QString gameExe();  // GP2, empty when never configured
// The same as a file-system path: the one conversion every reader and
// writer of the game's files starts from.
std::filesystem::path gameExePath();
void setGameExe(const QString& path);
QString graphicsProgram();  // Graphics
void setGraphicsProgram(const QString& path);
QString gp2EditProgram();  // GP2Edit
void setGp2EditProgram(const QString& path);
void setApplicationFolder(const QString& folder);  // Application, written at every start
QString cdPath();                       // CD: a prefix the CD's GP2\GP2.EXE is appended to
void setCdPath(const QString& folder);  // and the folder "Launch GP2" mounts as D:
QString lastPictureFolder();            // LastPath
void setLastPictureFolder(const QString& folder);
QString lastLayoutFolder();  // LastZLTPath
void setLastLayoutFolder(const QString& folder);

// [CurrentPCXFile]
QString currentPicture();  // Location
void setCurrentPicture(const QString& path);

// [Options]
QColor selectedMaskColour();  // Color, red
void setSelectedMaskColour(const QColor& colour);
QColor maskColour();  // BackColor, red
void setMaskColour(const QColor& colour);
bool alwaysLoadMask();  // Mask, false
void setAlwaysLoadMask(bool value);
bool promptBeforePatch();  // Prompt, true
void setPromptBeforePatch(bool value);
bool addUserInfo();  // Userinfo, true
void setAddUserInfo(bool value);
bool addComment();  // Comment, true
void setAddComment(bool value);
// Drags land on a grid of picture pixels. A value the file holds that is not
// one of these (SnapToGrid not 0 or 1, GridSize outside the range) reads as
// the default.
bool snapToGrid();  // SnapToGrid, false
void setSnapToGrid(bool value);
constexpr int SmallestGridSize = 2;
constexpr int LargestGridSize = 64;
int gridSize();  // GridSize, 4
void setGridSize(int value);

// [Mask] Outline 0 dotted / 1 solid; Background 0 transparent / 1 filled.
// The editor and the configuration center disagree on a missing Background:
// the editor draws transparent shapes, the center offers "Solid " until its
// OK writes the key.
long long maskOutline();  // 1
void setMaskOutline(long long value);
long long maskBackground();  // 0: transparent, the editor and the center alike
void setMaskBackground(long long value);

// [Launch] how "Launch GP2" starts the game in DOSBox
QString cdImage();  // CDImage: a CD image mounted as D:, wins over Paths/CD
void setCdImage(const QString& path);
QString dosBoxCycles();  // Cycles: "" (DOSBox decides), "max", "auto" or a number
void setDosBoxCycles(const QString& cycles);
bool cdNotice();  // CDNotice, true: say before a start without a CD that the game needs it
void setCdNotice(bool value);

// [Import] the painter's choices in Import Picture
// KeepOut: the palette entries the mapping never uses, as "0-15,240-255";
// a text that is no such list reads as none.
PaletteEntries importKeepOut();
void setImportKeepOut(const PaletteEntries& entries);

// [User]
QString userName();
void setUserName(const QString& name);
QString userEmail();
void setUserEmail(const QString& email);
QString userComment();
void setUserComment(const QString& comment);

}  // namespace Settings

}  // namespace Pitwright
