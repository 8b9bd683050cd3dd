// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/byte_patch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

#include "core/input_file.h"

namespace Pitwright {

namespace fs = std::filesystem;

// The path is checked by name first for a clear message. Read then opens through InputFile and
// Patch through open(2), and each checks what was actually opened, since the path may have changed
// in between.
ByteFile::ByteFile(const fs::path& path, Mode mode) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) {
        error_ = "file not found: " + path.string();
        return;
    }
    if (ec) {
        // A loop of links or a folder without access is not a missing file.
        error_ = "cannot open " + path.string() + ": " + ec.message();
        return;
    }
    if (!fs::is_regular_file(status)) {
        error_ = "not a file: " + path.string();
        return;
    }
    if (mode == Mode::Patch && isWriteProtected(path)) {
        error_ = "file is write-protected: " + path.string();
        return;
    }
    // Neither created nor truncated; for reading, the one way in (never
    // waiting on a FIFO put in the place of the file since the check above).
    if (mode == Mode::Read) {
        try {
            // No size limit is passed. A FileReadError becomes error_, and fd_ stays -1 because it
            // is only assigned after both fileSize and release have returned.
            InputFile input(path, std::numeric_limits<std::size_t>::max(), InputKinds::Files);
            size_ = input.fileSize();
            fd_ = input.release();
        } catch (const FileReadError& failure) {
            error_ = "cannot open " + path.string() + ": " + failure.what();
            return;
        }
        return;
    }
    // O_NONBLOCK keeps the open from blocking on a FIFO put in the file's place. O_NOCTTY keeps a
    // terminal from becoming the controlling one. O_CLOEXEC keeps child processes from inheriting
    // the descriptor.
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = "cannot open " + path.string() + ": " + std::strerror(errno);
        return;
    }
    struct stat opened {};
    // If fstat fails, opened stays zeroed, so S_ISREG is false and the message is "not a file".
    if (::fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size < 0) {
        error_ = S_ISREG(opened.st_mode) ? "cannot tell the length of " + path.string()
                                         : "not a file: " + path.string();
        close();
        return;
    }
    size_ = static_cast<std::uint64_t>(opened.st_size);
}

ByteFile::~ByteFile() {
    close();
}

// The test is written as count > size_ - offset, after offset < size_, so it cannot overflow. The
// message names the last byte asked for: offset 100 with count 4 on a 50-byte file reports 103.
bool ByteFile::inFile(std::uint64_t offset, std::size_t count) {
    if (fd_ < 0) return false;
    if (offset >= size_ || count > size_ - offset) {
        error_ = "file too short for offset " + std::to_string(offset + (count ? count - 1 : 0));
        return false;
    }
    return true;
}

bool ByteFile::readByte(std::uint64_t offset, std::uint8_t& byte) {
    // Single bytes come from a block read once: a layout is a few hundred
    // reads within a few kilobytes.
    if (offset >= cacheStart_ && offset - cacheStart_ < cache_.size()) {
        byte = cache_[static_cast<std::size_t>(offset - cacheStart_)];
        return true;
    }
    if (!inFile(offset, 1)) return false;
    // The block starts at the multiple of CacheBlock at or below offset and is cut at the end of
    // the file. On a 20000-byte file, offset 17000 loads bytes 16384..19999, which is 3616 bytes.
    const std::uint64_t start = offset - offset % CacheBlock;
    cache_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(CacheBlock, size_ - start)));
    // cacheStart_ is only moved after a successful read, and a failed read empties the cache, so
    // stale resized contents never answer a later lookup.
    if (!read(start, cache_)) {
        cache_.clear();
        return false;
    }
    cacheStart_ = start;
    byte = cache_[static_cast<std::size_t>(offset - start)];
    return true;
}

bool ByteFile::writeByte(std::uint64_t offset, std::uint8_t byte) {
    // Unbuffered: a failure is the failure of this byte, with its own cause.
    if (!inFile(offset, 1)) return false;
    ssize_t written;
    do written = ::pwrite(fd_, &byte, 1, static_cast<off_t>(offset));
    while (written < 0 && errno == EINTR);
    // The cached copy changes only when the byte really reached the file, so later cached reads
    // match it.
    if (written == 1 && offset >= cacheStart_ && offset - cacheStart_ < cache_.size())
        cache_[static_cast<std::size_t>(offset - cacheStart_)] = byte;
    if (written != 1) {
        error_ = "cannot write offset " + std::to_string(offset) + ": " +
                 std::strerror(written < 0 ? errno : ENOSPC);
        return false;
    }
    return true;
}

bool ByteFile::read(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    if (bytes.empty()) return true;
    if (!inFile(offset, bytes.size())) return false;
    std::size_t got = 0;
    // pread may return fewer bytes than asked, so the loop resumes at got. A return of 0 means the
    // file ended before the range was filled and fails without an errno text.
    while (got < bytes.size()) {
        const ssize_t count =
            ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            error_ = "cannot read offset " + std::to_string(offset + got) +
                     (count < 0 ? std::string(": ") + std::strerror(errno) : std::string());
            return false;
        }
        got += static_cast<std::size_t>(count);
    }
    return true;
}

namespace {

// Any failure other than EINTR returns false, including another holder's lock, which makes LOCK_NB
// fail instead of waiting.
bool tryLock(int fd, bool exclusive) {
    int result;
    do result = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace

bool ByteFile::lockExclusive(std::chrono::milliseconds wait) {
    return lock(wait, true);
}

bool ByteFile::lockShared(std::chrono::milliseconds wait) {
    return lock(wait, false);
}

// Polls every 20 ms until the deadline; a wait of zero makes exactly one attempt. The flock lock
// lasts until the descriptor is closed.
bool ByteFile::lock(std::chrono::milliseconds wait, bool exclusive) {
    if (fd_ < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!tryLock(fd_, exclusive)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            error_ = "the file is locked by another program";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool ByteFile::flush() {
    if (fd_ < 0) return false;
    // What is read next comes from the file itself (the read-back).
    cache_.clear();
    const bool synced = ::fsync(fd_) == 0;
    if (!synced) error_ = std::string("cannot write the file: ") + std::strerror(errno);
    return synced;
}

// fd_ becomes -1 whether or not close succeeds, so the destructor never closes it twice. The
// generic message never overwrites an earlier, more specific error.
bool ByteFile::close() {
    if (fd_ < 0) return true;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!closed && error_.empty()) error_ = "cannot finish writing the file";
    return closed;
}

}  // namespace Pitwright
