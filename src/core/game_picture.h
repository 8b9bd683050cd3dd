// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/atomic_file.h"
#include "core/catalogue.h"

namespace Pitwright {

// The game's pictures are a few hundred kilobytes; a file larger than this is
// no cockpit picture and is never read whole.
constexpr std::size_t CockpitPictureSizeLimit = 16u << 20;

// A picture of the game's bitmaps folder and the name its backup takes, as
// they are on the disk: a folder copied from a Windows installation may hold
// BITMAPS/CPITHI.PCX, and that entry is the one replaced, never a second one
// beside it that differs only in letter case. A missing picture or backup is
// named in the letter case of what the folder holds (CPITHI.BAK beside
// CPITHI.PCX). Only the game's two cockpit pictures have a backup; for any
// other picture `backup` is empty.
struct GamePicturePaths {
    std::filesystem::path picture;
    std::filesystem::path backup;
};

// The game's bitmaps folder beside GP2.EXE, in whatever letter case it has.
std::filesystem::path gameBitmapsFolder(const std::filesystem::path& gameExe);
// The game's cockpit picture of one resolution (bitmaps\cpithi.pcx or
// bitmaps\cpitlow.pcx) and its backup: the one place that knows where they are.
GamePicturePaths gamePicturePaths(const std::filesystem::path& gameExe,
                                  CockpitResolution resolution);
// The picture called `name` in the bitmaps folder, found in any letter case.
GamePicturePaths gamePicturePathsIn(const std::filesystem::path& bitmapsFolder,
                                    std::string_view name);

// Whether writing to `target` would put bytes into one of the game's own files
// (its two cockpit pictures, their backups, GP2.EXE and its backup): by the
// name, in any letter case, of the target or of the file a link there stands
// for, wherever it lies, or by being the same file as one of the files of the
// game at `gameExe` (which may be empty). A program that makes pictures for
// the game writes them elsewhere; those files change only through the
// commands that keep their backups.
bool isGameFileTarget(const std::filesystem::path& target, const std::filesystem::path& gameExe);

// The size a PCX file decodes to; nothing when it does not decode.
std::optional<PixelSize> decodedPictureSize(std::span<const std::uint8_t> pcx);

// Why these bytes are no picture the game can show ("it is empty", "it does
// not decode as a PCX picture"); nothing when they decode.
std::optional<std::string> unusablePictureReason(std::span<const std::uint8_t> pcx);

// "The picture of this layout file is 320x200; the game's SVGA cockpit is
// 640x480." when the picture is not what the game draws in that resolution
// (one that does not decode says so); empty when it is.
std::string pictureMismatchNote(std::span<const std::uint8_t> pcx, CockpitResolution resolution);

// A picture refused because it does not decode and nobody confirmed it.
class UnusablePictureError : public FileWriteError {
public:
    using FileWriteError::FileWriteError;
};

struct GamePictureInstall {
    // The first replacement keeps the old picture as the backup; a backup
    // that is there already holds an older picture and is never overwritten.
    bool keepBackup = true;
    // The player was told the picture does not decode and wants it anyway.
    bool acceptUnusable = false;
};

enum class GamePictureBackup {
    Made,           // the old picture is now the backup
    KeptEarlier,    // a backup was there already and stays as it was
    NothingToKeep,  // there was no old picture
    NotAsked,       // no backup was asked for, or the picture has none
};

// Why a picture cannot be installed there, found before anything is
// written: no bitmaps folder, something that is not a plain file or link in
// the picture's place, a write-protected picture, and (when a backup is
// asked for) something in the backup's place that is not a picture kept
// earlier (only a plain file that decodes counts). A sentence naming the
// file; nothing when the install can go ahead. installGamePicture refuses
// the same, so a caller that writes something else first (the layout) asks
// this before.
std::optional<std::string> gamePictureTargetProblem(const GamePicturePaths& paths,
                                                    const GamePictureInstall& how = {});

// The one way a picture of the game's bitmaps folder changes (Direct Patch,
// the restore of the shipped pictures, Arrange Cockpits): the entry found by
// the lookups above is replaced in its own letter case; a symbolic link there
// is replaced, never written through; the backup as above; the new picture
// written beside and renamed into place. Refuses a target that is not a plain
// file or link (a folder, a FIFO), a write-protected one, and bytes that do
// not decode unless accepted (UnusablePictureError). Nothing is changed by a
// refusal. Raises FileWriteError with one sentence naming the file.
GamePictureBackup installGamePicture(const GamePicturePaths& paths,
                                     std::span<const std::uint8_t> pcx,
                                     const GamePictureInstall& how = {});

// Called by installGamePicture between finding no backup and making one.
// Tests only: an empty function takes it away.
void setGamePictureBackupGapHookForTesting(std::function<void()> hook);

}  // namespace Pitwright
