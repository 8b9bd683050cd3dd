// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Pitwright {

// The folder part of a path as the game's tools write it: everything up to and
// including the last '/', '\' or ':' (a drive); empty when there is none. Works on Windows
// paths ("C:\GP2\GP2.EXE" gives "C:\GP2\") as well as on native ones.
std::string folderPart(std::string_view path);

// A file of the game's folder, named the way the game names it
// ("bitmaps\cpithi.pcx"). Game folders copied from a Windows installation
// keep whatever letter case the installer chose (BITMAPS/CPITHI.PCX), so each
// component is matched without regard to case; an exact match is preferred.
// Returns the path of the file that exists, or, when some component does not
// exist, the folder followed by the name with the folder's own separator.
std::string findGameFile(std::string_view gameFolder, std::string_view relativeName);

// The names of the game's own files that only the game operations write:
// the two cockpit pictures, their backups, GP2.EXE and its backup.
inline constexpr std::string_view GameFileNames[] = {"cpithi.pcx",  "cpitlow.pcx", "cpithi.bak",
                                                     "cpitlow.bak", "gp2.exe",     "gp2.exe.bak"};

// Where a game file's name counts. Anywhere: every file of such a name (what
// a picture import never writes). GameFolders: GP2.EXE and its backup
// anywhere, the cockpit pictures and their backups in a folder called
// bitmaps (any case), as the game keeps them; a player's collection may hold
// a CPITHI.PCX of its own (Arrange Cockpits copies the game's out there).
enum class GameFileScope { Anywhere, GameFolders };

// Whether a write to `target` would land on a file with one of those names,
// in any letter case: the target's own name, the name of every link on the
// way from it, or the name of the file it finally stands for.
bool namesGameFile(const std::filesystem::path& target,
                   GameFileScope where = GameFileScope::Anywhere);

}  // namespace Pitwright
