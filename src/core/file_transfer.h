// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <stdexcept>

#include "core/game_picture.h"

namespace Pitwright {

// A copy or move of a whole file that stopped; the source is still there and
// the target as it was (or, for a move, complete while the source could not
// be removed: see sourceKept).
class TransferError : public std::runtime_error {
public:
    TransferError(const std::string& reason, bool sourceKept = false)
        : std::runtime_error(reason), sourceKept(sourceKept) {}
    bool sourceKept;  // a move copied the file but could not remove the source
};

enum class TransferMode { Copy, Move };

// Why a file cannot go from source to target, checked before anything is
// written or asked.
enum class TransferProblem {
    None,
    SourceMissing,         // no such file
    SourceNotFile,         // a folder, FIFO, device, ...
    TargetFolderMissing,   // the folder it would go into is not there
    TargetNotFile,         // the target name is taken by a folder, FIFO, device, ...
    SameFile,              // source and target are one file (also through links)
    TargetWriteProtected,  // an existing target whose permission bits allow no write
};
TransferProblem checkTransfer(const std::filesystem::path& source,
                              const std::filesystem::path& target);

// Copies the source's bytes to a new file beside the target and renames it
// into place, so the target is never half written and an old target is
// replaced in one step (a link in the target's place is replaced, never
// written through). A move removes the source only once the copy is
// complete. Raises TransferError.
void transferFile(const std::filesystem::path& source, const std::filesystem::path& target,
                  TransferMode mode);

// A picture from the player's collection into the game's bitmaps folder,
// through the game's picture operation (the entry there in any letter case,
// a link replaced, the first backup kept, atomic); a move removes the source
// once the picture is in place. The source is read whole first, so a read
// error leaves the game as it was. Raises UnusablePictureError for a picture
// that does not decode (unless accepted) and TransferError for the rest.
GamePictureBackup transferIntoGame(const std::filesystem::path& source,
                                   const GamePicturePaths& target, TransferMode mode,
                                   const GamePictureInstall& how);

}  // namespace Pitwright
