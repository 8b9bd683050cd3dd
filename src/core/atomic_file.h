// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

namespace Pitwright {

// Raised when a whole file could not be written; the old file, if any, is
// still there unchanged. The message names the target (or its folder).
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when the target is one of the game's own files and the write is not
// the game operation that keeps their backups.
class GameFileTargetError : public FileWriteError {
public:
    using FileWriteError::FileWriteError;
};

// What a symbolic link in the target's place stands for. Replace (every
// output's rule): the link itself is the target and is swapped for the new
// file, the file it pointed at left as it was (a game picture linked from a
// collection, OUT.png linked to a note). Follow: the file the player pointed
// it at (the settings file and the desktop's file list, kept among dotfiles).
enum class LinkHandling { Follow, Replace };

// Whose file the target may be. Output: any file but the game's own
// (GP2.EXE and its backup; the cockpit pictures and their backups in a
// bitmaps folder; in any letter case, through links): such a target is
// refused with
// GameFileTargetError before a byte is written. GameOperation: the game's own
// operations alone (the picture operation, GP2.EXE's backup, the stand-in
// game of make-demo), which keep the backups.
enum class TargetOwner { Output, GameOperation };

// What a target that exists already is to the writer. Replace: the new file
// takes its place. Keep (a backup): the new file is put in place only if
// nothing is there at the moment of the rename (never over a file that
// appeared meanwhile); otherwise TargetAppearedError.
enum class ExistingTarget { Replace, Keep };

class TargetAppearedError : public FileWriteError {
public:
    using FileWriteError::FileWriteError;
};

// The one way out: every whole file written by the program and the tool is
// written here, with these options.
struct WriteRules {
    std::span<const std::filesystem::path> inputs = {};
    LinkHandling links = LinkHandling::Replace;
    TargetOwner owner = TargetOwner::Output;
    ExistingTarget existing = ExistingTarget::Replace;
};

// Writes the bytes as the whole content of the target, the rules every
// writer of whole files shares:
// - A regular file (or a missing one) is replaced atomically: the bytes go to
//   a new temporary file with a short name beside it, flushed to the disk,
//   then renamed over it (and the folder flushed after), so a failure or a
//   crash never leaves half a file nor loses the old one. An existing target
//   keeps its permissions.
// - A symbolic link is replaced, never written through. With
//   LinkHandling::Follow the file it points to is replaced and the link
//   stays (a link to nothing or a loop of links is then refused).
// - One of the game's files is refused unless the owner is the game
//   operation (TargetOwner).
// - An existing character device or FIFO (/dev/null, a pipe) is written
//   straight through and never replaced.
// - A folder, socket or block device is refused, and so is a target whose
//   permission bits allow no write (write-protected, even for root), and a
//   target that is the same file as one of the inputs (device and inode,
//   through links too).
// A refused target is left byte for byte as it was. Raises FileWriteError.
void writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         const WriteRules& rules);
void writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         std::span<const std::filesystem::path> inputs = {});

// The same, for content made a piece at a time: write() appends, commit()
// puts the content in the target's place. The target is checked when the
// writer is made. Destroyed without a commit (an error, an exception on the
// way), it removes its temporary file and leaves the target as it was (a
// write-through target keeps what was already written). Every member that
// can fail raises FileWriteError.
class AtomicFileWriter {
public:
    AtomicFileWriter(const std::filesystem::path& target, const WriteRules& rules);
    explicit AtomicFileWriter(const std::filesystem::path& target,
                              std::span<const std::filesystem::path> inputs = {});
    // Writes straight through to the program's standard output.
    struct StandardOutput {};
    explicit AtomicFileWriter(StandardOutput);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::span<const std::uint8_t> bytes);
    void commit();

private:
    void discard() noexcept;
    [[noreturn]] void fail(const std::string& message);

    std::string name_;                 // the target as the user gave it, for messages
    std::filesystem::path target_;     // the file that is replaced, links followed
    std::filesystem::path temporary_;  // empty when writing through
    int fd_ = -1;
    bool ownsDescriptor_ = true;
    bool failed_ = false;
    bool committed_ = false;
    bool keepExisting_ = false;
};

// Removes the temporary files (".pw-" and six letters or digits) that a
// writer killed mid-write left in the folder: only plain files of this user
// older than `age`. Every writer calls it before it makes its own temporary.
void removeStaleTemporaries(const std::filesystem::path& folder,
                            std::chrono::seconds age = std::chrono::minutes(10));

// The call that puts a new file's data on the disk before its name replaces
// the old one (fsync). Tests put their own in its place to see that it runs,
// and when; nullptr puts fsync back.
using FileSyncFunction = int (*)(int fd);
void setFileSyncFunction(FileSyncFunction sync);

}  // namespace Pitwright
