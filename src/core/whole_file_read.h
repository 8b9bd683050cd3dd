// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace Pitwright {

// Raised when a file cannot be read whole; the message is the system's reason
// ("No such file or directory") or says that the file is too large.
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No file by that name (or a link to nothing).
class FileMissingError : public FileReadError {
public:
    using FileReadError::FileReadError;
};

class FileTooLargeError : public FileReadError {
public:
    using FileReadError::FileReadError;
};

// The whole content of a file, opened read-only (so a write-protected file can
// be read) through the one way in (core/input_file.h): a regular file longer
// than `limit` bytes raises FileTooLargeError before a byte is read, a stream
// (a FIFO) stops being read one byte past it. Raises FileReadError.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path, std::size_t limit);

}  // namespace Pitwright
