// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_exe_reader.h"

namespace Pitwright {

// Why a change to GP2.EXE was not made, or not made whole. message is a
// sentence for the user.
struct GameExeProblem {
    enum class Kind {
        // Found before the first byte: nothing was written.
        ValueOutOfRange,
        FileMissing,  // no file there, or not a regular file
        FileWriteProtected,
        FileNotWritable,
        FileTooShort,
        FileTooLarge,  // far larger than the game's: not copied whole, not written
        Busy,          // another program is changing the file
        NotTheGame,    // the identity values differ: ask, or refuse without --force
        BackupFailed,
        // Found while or after writing.
        WriteFailed,       // the values before it were written
        ReadBackMismatch,  // the file does not hold what was written
    };
    Kind kind;
    int index = -1;  // the layout value at fault, when it is one
    std::string message;
    std::string value;  // the name of the value at fault, when there is one
};

// One value of a change and the bytes it puts into GP2.EXE, in the order they
// are written.
struct GameExeValueWrite {
    std::string name;  // "Gear Gauge X", "Rookie driver aids"
    int index = -1;    // the layout index, for a layout value
    std::vector<GameExeByte> bytes;
};

// Everything one command writes into GP2.EXE, in order.
struct GameExeChange {
    std::string what;  // "the SVGA layout", for messages
    std::vector<GameExeValueWrite> values;

    // Length the file needs for every byte of the change.
    std::uint64_t sizeNeeded() const;
};

// The game's GP2.EXE is about 1.5 MB; a file many times larger is something
// else, and is refused before anything reads it whole (its backup).
inline constexpr std::uint64_t LargestGameExe = 16u * 1024u * 1024u;

struct GameExeWriteOptions {
    // Write even though the file does not look like the game's GP2.EXE: the
    // user was asked and said Yes, or gave --force.
    bool confirmedForeign = false;
    std::chrono::milliseconds lockWait = GameExeLockWait;
};

// Four 4-byte little-endian values that the game's executable holds and that
// no command of this program writes; a file without them is not the game.
struct GameExeIdentityValue {
    std::uint32_t offset;
    std::uint32_t value;
};
inline constexpr std::array<GameExeIdentityValue, 4> GameExeIdentity{
    {{1280140, 0x800}, {1280156, 0x1000}, {1282424, 0x400}, {1282428, 0x1500}}};

// Puts the identity values into an image of GP2.EXE (a stand-in for the game).
void stampGameExeIdentity(std::span<std::uint8_t> image);
// Puts the change's bytes into an image of GP2.EXE made in memory.
void applyGameExeChange(std::span<std::uint8_t> image, const GameExeChange& change);

// Where the backup of that GP2.EXE goes: its own name with ".bak" added, in
// its folder ("gp2.exe.bak" beside "gp2.exe"). A backup that is already there
// in another letter case counts as the backup.
std::filesystem::path gameExeBackupPath(const std::filesystem::path& gameExe);

// Everything that can be known without writing: the file exists, is a regular
// file, may be written and is long enough for the change, a backup in the way
// is a file, and the file looks like the game's (NotTheGame comes last, so a
// caller that asks the user knows every other check passed). Writes nothing.
std::optional<GameExeProblem> checkGameExeChange(const std::filesystem::path& gameExe,
                                                 const GameExeChange& change);

// The one way into GP2.EXE. Opens the file once and holds an exclusive lock on
// it to the end (a second writer waits options.lockWait, then gets Busy);
// checks as checkGameExeChange does (NotTheGame unless confirmedForeign);
// copies the file to its backup if there is none yet, a piece at a time (if
// that fails, nothing is written); writes the change in order; reads every written byte back. The
// file is never extended or truncated.
std::optional<GameExeProblem> writeGameExeChange(const std::filesystem::path& gameExe,
                                                 const GameExeChange& change,
                                                 const GameExeWriteOptions& options = {});

// Test seam: called inside writeGameExeChange after the writes reached the file
// and before they are read back, so a test can spoil a byte and see the
// read-back catch it. Pass an empty function to remove it.
void setGameExeReadBackHookForTesting(std::function<void(const std::filesystem::path&)> hook);

}  // namespace Pitwright
