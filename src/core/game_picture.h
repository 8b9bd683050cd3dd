// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "core/catalogue.h"

namespace Pitwright {

// The game's cockpit picture of one resolution and the name its backup takes,
// both in the game's bitmaps folder as it is on the disk: a folder copied from
// a Windows installation may hold BITMAPS/CPITHI.PCX, and that file is the one
// replaced, never a second one beside it.
struct GamePicturePaths {
    std::filesystem::path picture;  // bitmaps/cpithi.pcx or bitmaps/cpitlow.pcx
    std::filesystem::path backup;   // the same name ending in .bak
};
GamePicturePaths gamePicturePaths(const std::filesystem::path& gameExe,
                                  CockpitResolution resolution);

// The size a PCX file decodes to; nothing when it does not decode.
std::optional<PixelSize> decodedPictureSize(std::span<const std::uint8_t> pcx);

// "The picture of this layout file is 320x200; the game's SVGA cockpit is
// 640x480." when the picture is not what the game draws in that resolution
// (one that does not decode says so); empty when it is.
std::string pictureMismatchNote(std::span<const std::uint8_t> pcx, CockpitResolution resolution);

// Copies a file's content over another, atomically (the target is replaced
// only once the whole copy is written). Raises FileWriteError with one
// sentence: "Unable to copy A to B: reason".
void copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

// Keeps the game's picture as its backup. False when there is no picture to
// keep (nothing is written then). Raises FileWriteError.
bool backUpGamePicture(const GamePicturePaths& paths);

// Puts the bytes in place of the game's picture, atomically. Raises FileWriteError.
void installGamePicture(const GamePicturePaths& paths, std::span<const std::uint8_t> pcx);

}  // namespace Pitwright
