#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

namespace Pitwright {

namespace fs = std::filesystem;

namespace {

std::string systemError(int error) {
    return std::strerror(error);
}

// Creates a file that did not exist before (O_EXCL: never opens someone else's).
int createTemporaryBeside(const fs::path& target, fs::path& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target;
        temporary += ".tmp" + std::to_string(random() % 1000000);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    throw FileWriteError("cannot create a file in " + target.parent_path().string() + ": " +
                         systemError(errno));
}

// Makes the rename itself lasting. File systems that cannot flush a folder
// say so with EINVAL; that is no failure of ours.
bool flushFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
    return ::close(fd) == 0 && flushed;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const fs::path& target) : target_(target) {
    std::error_code ec;
    if (fs::is_directory(target, ec)) throw FileWriteError(target.string() + " is a folder");
    fd_ = createTemporaryBeside(target, temporary_);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) discard();
}

void AtomicFileWriter::discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    std::error_code ec;
    if (!temporary_.empty()) fs::remove(temporary_, ec);
}

void AtomicFileWriter::fail(const std::string& message) {
    failed_ = true;
    throw FileWriteError(message);
}

void AtomicFileWriter::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || failed_) throw FileWriteError("cannot write " + target_.string());
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            fail("cannot write " + target_.string() + ": " +
                 systemError(written < 0 ? errno : ENOSPC));
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void AtomicFileWriter::commit() {
    if (fd_ < 0 || failed_) throw FileWriteError("cannot write " + target_.string());
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0) ::fchmod(fd_, old.st_mode & 07777);
    // The data must be on the disk before the name points at it, or a crash
    // could leave an empty file where the old one was.
    const bool synced = ::fsync(fd_) == 0;
    const int syncError = errno;
    const bool closed = ::close(fd_) == 0;
    const int closeError = errno;
    fd_ = -1;
    if (!synced || !closed)
        fail("cannot write " + target_.string() + ": " +
             systemError(!synced ? syncError : closeError));
    std::error_code ec;
    fs::rename(temporary_, target_, ec);
    if (ec) fail("cannot replace " + target_.string() + ": " + ec.message());
    committed_ = true;
    if (!flushFolder(target_.parent_path()))
        throw FileWriteError(target_.string() +
                             " was replaced, but its folder could not be flushed to the disk");
}

void writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
    AtomicFileWriter writer(target);
    writer.write(bytes);
    writer.commit();
}

}  // namespace Pitwright
