/*
 * Opens one regular file through stdio, either read-only or for in-place patching, and reads or
 * writes single bytes inside the length it had when opened. The constructor checks the path's
 * status first and refuses a missing file, a non-regular file or, for Patch, a write-protected
 * one. It then measures the size by seeking to the end. Any failure leaves the file closed with
 * error_ saying why. readByte and writeByte both go through seek, which guards the range, so a
 * patch never grows the file.
 */
#include "core/byte_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace Pitwright {

namespace fs = std::filesystem;

// A failed status or a missing file counts as not protected, so the constructor's own checks
// report those cases. Only the permission bits are tested, not whether this process could write:
// mode 0444 is protected for every user, root included, while 0200 is not.
bool isWriteProtected(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return false;
    constexpr fs::perms anyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (status.permissions() & anyWrite) == fs::perms::none;
}

ByteFile::ByteFile(const fs::path& path, Mode mode) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // The missing-file case is tested before ec so that it gets its own message rather than the
    // general open failure.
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
    if (std::fseek(file_, 0, SEEK_END) != 0) {
        error_ = "cannot seek in " + path.string();
        close();
        return;
    }
    // The length is the end position: a negative ftell means it could not be told, and the file is
    // closed so it is not left half-opened.
    const long end = std::ftell(file_);
    if (end < 0) {
        error_ = "cannot tell the length of " + path.string();
        close();
        return;
    }
    size_ = static_cast<std::uint64_t>(end);
}

ByteFile::~ByteFile() {
    close();
}

// Every byte access passes through here. A closed file fails without a new message. An offset
// equal to or past the size recorded at open is refused: a 100-byte file accepts 0..99 and refuses
// 100.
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

// Both flush and fclose run and the stream is dropped either way. The generic message is set only
// when no earlier error exists, so the cause of a failed write stays in error().
bool ByteFile::close() {
    if (!file_) return true;
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!(flushed && closed) && error_.empty()) error_ = "cannot finish writing the file";
    return flushed && closed;
}

}  // namespace Pitwright
