// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/byte_patch.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Pitwright {

namespace fs = std::filesystem;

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
    // "r+b" neither creates nor truncates.
    file_ = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "r+b");
    if (!file_) {
        error_ = "cannot open " + path.string() + ": " + std::strerror(errno);
        return;
    }
    // The length from the open file, not by seeking to its end: the C
    // library reads the last block into its buffer on such a seek, before
    // any lock is taken, and later reads in that block would come from there.
#ifdef _WIN32
    struct _stat64 opened {};
    const bool known = ::_fstat64(_fileno(file_), &opened) == 0;
#else
    struct stat opened {};
    const bool known = ::fstat(fileno(file_), &opened) == 0;
#endif
    if (!known || opened.st_size < 0) {
        error_ = "cannot tell the length of " + path.string();
        close();
        return;
    }
    size_ = static_cast<std::uint64_t>(opened.st_size);
}

ByteFile::~ByteFile() {
    close();
}

bool ByteFile::seek(std::uint64_t offset) {
    if (!file_) return false;
    if (offset >= size_) {
        error_ = "file too short for offset " + std::to_string(offset);
        return false;
    }
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
        error_ = "cannot seek to offset " + std::to_string(offset);
        return false;
    }
    return true;
}

bool ByteFile::readByte(std::uint64_t offset, std::uint8_t& byte) {
    if (!seek(offset)) return false;
    const int c = std::fgetc(file_);
    if (c == EOF) {
        error_ = "cannot read offset " + std::to_string(offset);
        return false;
    }
    byte = static_cast<std::uint8_t>(c);
    return true;
}

bool ByteFile::writeByte(std::uint64_t offset, std::uint8_t byte) {
    if (!seek(offset)) return false;
    if (std::fputc(byte, file_) == EOF) {
        error_ = "cannot write offset " + std::to_string(offset);
        return false;
    }
    return true;
}

bool ByteFile::read(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    if (bytes.empty()) return true;
    if (offset + bytes.size() > size_) {
        error_ = "file too short for offset " + std::to_string(offset + bytes.size() - 1);
        return false;
    }
    if (!seek(offset)) return false;
    if (std::fread(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        error_ = "cannot read offset " + std::to_string(offset);
        return false;
    }
    return true;
}

namespace {

bool tryLock(std::FILE* file, bool exclusive) {
#ifdef _WIN32
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    OVERLAPPED whole{};
    return LockFileEx(handle, (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY,
                      0, MAXDWORD, MAXDWORD, &whole) != 0;
#else
    int result;
    do result = ::flock(fileno(file), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
#endif
}

}  // namespace

bool ByteFile::lockExclusive(std::chrono::milliseconds wait) {
    return lock(wait, true);
}

bool ByteFile::lockShared(std::chrono::milliseconds wait) {
    return lock(wait, false);
}

bool ByteFile::lock(std::chrono::milliseconds wait, bool exclusive) {
    if (!file_) return false;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!tryLock(file_, exclusive)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            error_ = "the file is locked by another program";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool ByteFile::flush() {
    if (!file_) return false;
    bool synced = std::fflush(file_) == 0;
#ifdef _WIN32
    synced = synced && _commit(_fileno(file_)) == 0;
#else
    synced = synced && ::fsync(fileno(file_)) == 0;
#endif
    if (!synced) error_ = std::string("cannot write the file: ") + std::strerror(errno);
    return synced;
}

bool ByteFile::close() {
    if (!file_) return true;
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!(flushed && closed) && error_.empty()) error_ = "cannot finish writing the file";
    return flushed && closed;
}

}  // namespace Pitwright
