// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace Pitwright {

namespace {

std::string systemError(int error) {
    return std::strerror(error);
}

std::string limitText(std::size_t limit) {
    return "the file is larger than " + std::to_string(limit) + " bytes";
}

}  // namespace

// Opens without blocking, then classifies the file with fstat: a folder is refused, a regular
// file's size is recorded, and a FIFO or character device is accepted as a stream only when
// FilesAndStreams is asked for. Every throw after the open closes the descriptor itself, because
// the destructor does not run when a constructor throws.
InputFile::InputFile(const std::filesystem::path& path, std::size_t limit, InputKinds kinds)
    : limit_(limit) {
    // O_NONBLOCK: the open of a FIFO without a writer returns at once.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A missing file raises FileMissingError rather than FileReadError, so a caller can tell "not
    // there" from "not readable".
    if (fd_ < 0 && errno == ENOENT) throw FileMissingError(systemError(errno));
    if (fd_ < 0) throw FileReadError(systemError(errno));
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        // errno is saved before close, which may change it.
        const int error = errno;
        ::close(fd_);
        throw FileReadError(systemError(error));
    }
    const mode_t mode = status.st_mode;
    std::string refused;
    if (S_ISDIR(mode))
        refused = "it is a folder";
    else if (S_ISREG(mode))
        size_ = static_cast<std::uint64_t>(status.st_size);
    else if ((S_ISFIFO(mode) || S_ISCHR(mode)) && kinds == InputKinds::FilesAndStreams)
        stream_ = true;
    else if (S_ISFIFO(mode))
        refused = "it is a pipe, not a file";
    else if (S_ISCHR(mode))
        refused = "it is a device, not a file";
    else
        refused = "it is not a file";
    if (!refused.empty()) {
        ::close(fd_);
        throw FileReadError(refused);
    }
    // A stream's size is unknown up front, so its limit is enforced only in read, as bytes arrive.
    if (!stream_ && size_ > limit_) {
        ::close(fd_);
        throw FileTooLargeError(limitText(limit_));
    }
    // Reads block again: a pipe that has a writer streams. (On a regular
    // file the flag changes nothing: left as it is.)
    if (!stream_) return;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int error = errno;
        ::close(fd_);
        throw FileReadError(systemError(error));
    }
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The moved-from object is left with -1, so its destructor closes nothing.
InputFile::InputFile(InputFile&& other) noexcept
    : fd_(other.fd_),
      stream_(other.stream_),
      size_(other.size_),
      limit_(other.limit_),
      taken_(other.taken_) {
    other.fd_ = -1;
}

// Fills the span unless end of file comes first, and retries reads cut short by a signal. taken_
// counts bytes over all calls, so with limit 100, taken_ 95 and a 10-byte read, taken_ reaches 105
// and FileTooLargeError is raised.
std::size_t InputFile::read(std::span<std::uint8_t> bytes) {
    if (fd_ < 0) throw FileReadError(systemError(EBADF));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ::ssize_t count = ::read(fd_, bytes.data() + got, bytes.size() - got);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw FileReadError(systemError(errno));
        if (count == 0) break;
        got += static_cast<std::size_t>(count);
        taken_ += static_cast<std::size_t>(count);
        if (taken_ > limit_) throw FileTooLargeError(limitText(limit_));
    }
    return got;
}

std::vector<std::uint8_t> InputFile::readAll() {
    std::vector<std::uint8_t> bytes;
    if (!stream_) {
        // The size is known: one allocation, and one byte more to see that
        // the file did not grow past the limit since it was opened.
        bytes.resize(static_cast<std::size_t>(size_) - std::min<std::size_t>(taken_, size_) + 1);
        bytes.resize(read(bytes));
        // Fewer bytes than the recorded size means end of file was reached. Otherwise the loop
        // below reads on, and read's limit check stops a file that keeps growing.
        if (bytes.size() < static_cast<std::size_t>(size_)) return bytes;
    }
    std::uint8_t buffer[65536];
    for (std::size_t got = 0; (got = read(std::span(buffer, sizeof buffer))) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    return bytes;
}

// pread leaves the file position alone and does not add to taken_, so these bytes are not checked
// against the limit.
std::size_t InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    if (fd_ < 0) throw FileReadError(systemError(EBADF));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ::ssize_t count =
            ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw FileReadError(systemError(errno));
        if (count == 0) break;
        got += static_cast<std::size_t>(count);
    }
    return got;
}

std::FILE* InputFile::releaseAsStream() {
    std::FILE* file = ::fdopen(fd_, "rb");
    if (!file) throw FileReadError(systemError(errno));
    // fd_ is cleared only after fdopen succeeds; on failure this object still owns and closes the
    // descriptor.
    fd_ = -1;
    return file;
}

// The caller now owns the descriptor and must close it.
int InputFile::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace Pitwright
