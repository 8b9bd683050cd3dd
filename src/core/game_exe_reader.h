// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "core/catalogue.h"
#include "core/game_exe_table.h"

namespace Pitwright {

// How long a writer of GP2.EXE waits for another one to finish before it
// gives up.
inline constexpr std::chrono::milliseconds GameExeLockWait{2000};

// Exactly this, whoever holds the lock.
inline constexpr std::string_view GameExeBusyMessage =
    "GP2.EXE is being changed by another program";

class ByteFile;

// One open of GP2.EXE for reading, read-only, under a shared lock held for as
// long as the reader lives. Writers hold the exclusive lock for their whole
// change, so everything read through one reader comes from one state of the
// file, never from half of another program's patch. Every reader of GP2.EXE
// takes what it needs through one of these. Raises GameExeError: the file
// cannot be opened, or another program holds it longer than `wait`
// (GameExeBusyMessage).
class GameExeReader {
public:
    explicit GameExeReader(const std::filesystem::path& path,
                           std::chrono::milliseconds wait = GameExeLockWait);
    ~GameExeReader();
    GameExeReader(const GameExeReader&) = delete;
    GameExeReader& operator=(const GameExeReader&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::uint64_t size() const;
    // Both raise GameExeError for bytes past the end of the file.
    std::uint8_t byte(std::uint64_t offset);
    void read(std::uint64_t offset, std::span<std::uint8_t> bytes);
    // One layout value (ReadGameExeValue): the LCD byte decoded for index 0,
    // a little-endian word for the others.
    LayoutValue value(CockpitResolution resolution, int index);

private:
    std::filesystem::path path_;
    std::unique_ptr<ByteFile> file_;
};

// The 59 values of one resolution from one reader, index 0 first, each
// replacing its place in `layout` as it is read: after a failure (a file too
// short) the values read before stay replaced. Raises GameExeError.
void readGameExeLayout(GameExeReader& reader, CockpitResolution resolution, CockpitLayout& layout);
// The same through a reader of its own: the whole layout from one open.
CockpitLayout readGameExeLayout(const std::filesystem::path& path, CockpitResolution resolution);

}  // namespace Pitwright
