// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/write_protection.h"

namespace Pitwright {

// One open of a file of bytes, closed when it goes out of scope. Used by the
// value accessors of GP2.EXE and of layout files, which open, position, move
// single bytes and close on every call.
class ByteFile {
public:
    enum class Mode { Read, Patch };

    // Read opens read-only. Patch opens an existing file for update without
    // creating or truncating it, and refuses a file that carries no write
    // permission bit at all (the read-only attribute, honoured even for root).
    // On failure the file is not open and error() says why.
    ByteFile(const std::filesystem::path& path, Mode mode);
    ~ByteFile();
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    // Length of the file when it was opened.
    std::uint64_t size() const { return size_; }

    // Both refuse any offset at or past the end of the file, so a patch never
    // extends it.
    bool readByte(std::uint64_t offset, std::uint8_t& byte);
    bool writeByte(std::uint64_t offset, std::uint8_t byte);
    // Reads bytes.size() bytes from offset; false when the file ends before.
    bool read(std::uint64_t offset, std::span<std::uint8_t> bytes);

    // Takes an exclusive advisory lock on the whole file, waiting up to `wait`
    // for another holder to let go. Every writer of GP2.EXE takes it, so two
    // programs never interleave their changes. Held until close.
    bool lockExclusive(std::chrono::milliseconds wait);
    // The same, shared: readers of GP2.EXE take it, so they never see half of
    // a writer's change; readers do not keep each other out.
    bool lockShared(std::chrono::milliseconds wait);
    // Puts the writes so far on the disk, so that what is read back next is
    // what the file holds.
    bool flush();
    // Flushes and closes; false when the last writes did not reach the file.
    bool close();

private:
    bool inFile(std::uint64_t offset, std::size_t count);
    bool lock(std::chrono::milliseconds wait, bool exclusive);

    static constexpr std::uint64_t CacheBlock = 16 * 1024;
    int fd_ = -1;
    std::vector<std::uint8_t> cache_;  // the block readByte last read, kept up to date by writes
    std::uint64_t cacheStart_ = 0;
    std::uint64_t size_ = 0;
    std::string error_;
};

}  // namespace Pitwright
