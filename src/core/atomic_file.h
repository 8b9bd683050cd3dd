// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// What a symbolic link in the target's place stands for. Follow: the file
// the player pointed it at (a settings file kept among dotfiles). Replace:
// the link itself is the target and is swapped for the new file, the file it
// pointed at left as it was (a game picture linked from a collection).
enum class LinkHandling { Follow, Replace };

// Writes the bytes as the whole content of the target, the rules every
// writer of whole files shares:
// - A regular file (or a missing one) is replaced atomically: the bytes go to
//   a new temporary file with a short name beside it, flushed to the disk,
//   then renamed over it (and the folder flushed after), so a failure or a
//   crash never leaves half a file nor loses the old one. An existing target
//   keeps its permissions.
// - A symbolic link is followed: the file it points to is replaced and the
//   link stays. A link to nothing or a loop of links is refused. With
//   LinkHandling::Replace the link itself is replaced instead.
// - An existing character device or FIFO (/dev/null, a pipe) is written
//   straight through and never replaced.
// - A folder, socket or block device is refused, and so is a target whose
//   permission bits allow no write (write-protected, even for root), and a
//   target that is the same file as one of the inputs (device and inode,
//   through links too).
// A refused target is left byte for byte as it was. Raises FileWriteError.
void writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         std::span<const std::filesystem::path> inputs = {},
                         LinkHandling links = LinkHandling::Follow);

// The same, for content made a piece at a time: write() appends, commit()
// puts the content in the target's place. The target is checked when the
// writer is made. Destroyed without a commit (an error, an exception on the
// way), it removes its temporary file and leaves the target as it was (a
// write-through target keeps what was already written). Every member that
// can fail raises FileWriteError.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& target,
                              std::span<const std::filesystem::path> inputs = {},
                              LinkHandling links = LinkHandling::Follow);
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
};

// The call that puts a new file's data on the disk before its name replaces
// the old one (fsync). Tests put their own in its place to see that it runs,
// and when; nullptr puts fsync back.
using FileSyncFunction = int (*)(int fd);
void setFileSyncFunction(FileSyncFunction sync);

}  // namespace Pitwright
