// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/whole_file_read.h"

namespace Pitwright {

// What a caller takes as its input. Files: a regular file only (the demo's
// marker, GP2.EXE's header, a file to be copied). FilesAndStreams: a regular
// file, or a pipe or character device that is read as it comes
// (`<(cat design.zlt)`, /dev/stdin).
enum class InputKinds { Files, FilesAndStreams };

// The one way in: every file the program and the tool read is opened here.
// - The open never waits: a FIFO that nobody writes would keep a plain open
//   waiting for a writer forever (it reads as empty at once instead; one
//   that has a writer streams, reads blocking as usual).
// - The type is checked on the open descriptor, never on the name, so a file
//   swapped after a check is still seen for what it is: a folder, socket or
//   block device is refused, and so is a stream when only files are taken.
// - The caller names the most bytes it will read: a regular file larger than
//   that is refused on its size, before a byte is read; a stream stops being
//   read one byte past it.
// Raises FileReadError (FileTooLargeError for the limit) with the reason only
// ("No such file or directory", "it is a folder"); the caller names the file.
class InputFile {
public:
    InputFile(const std::filesystem::path& path, std::size_t limit,
              InputKinds kinds = InputKinds::FilesAndStreams);
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile& operator=(InputFile&&) = delete;

    int descriptor() const { return fd_; }
    bool isStream() const { return stream_; }
    // The size of a regular file when it was opened; 0 for a stream.
    std::uint64_t fileSize() const { return size_; }

    // Up to bytes.size() bytes; fewer only at the end. Counts against the limit.
    std::size_t read(std::span<std::uint8_t> bytes);
    // Everything from here to the end.
    std::vector<std::uint8_t> readAll();
    // Bytes from offset on (regular files; no position moved).
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes);
    // Hands the descriptor to a C stream for a decoder that reads one; the
    // caller closes it. The limit is no longer counted.
    std::FILE* releaseAsStream();
    // Hands the descriptor over; the caller closes it.
    int release();

private:
    int fd_ = -1;
    bool stream_ = false;
    std::uint64_t size_ = 0;
    std::size_t limit_ = 0;
    std::size_t taken_ = 0;
};

}  // namespace Pitwright
