// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "core/game_files.h"
#include "core/write_protection.h"

namespace Pitwright {

namespace fs = std::filesystem;

namespace {

// A chain of 40 links is followed; meeting a 41st link fails with ELOOP.
constexpr int MaximumLinkDepth = 40;

// commit calls this before the rename; setFileSyncFunction can swap it.
FileSyncFunction syncFile = ::fsync;

std::string systemError(int error) {
    return std::strerror(error);
}

// A bare file name has no parent, so error messages and the folder flush use the current folder.
std::string folderName(const fs::path& target) {
    return target.parent_path().empty() ? std::string(".") : target.parent_path().string();
}

// Missing means nothing is at the path yet; Regular means a file replaced through a temporary and
// a rename; WriteThrough means a character device or a pipe that is written directly.
enum class TargetKind { Missing, Regular, WriteThrough };

struct Target {
    fs::path path;  // links followed
    TargetKind kind = TargetKind::Missing;
    struct stat status {};
};

const char* refusedTypeName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// Follows links to the file the bytes will land in, and decides how it is
// written, before anything is written.
Target resolveTarget(const fs::path& given, LinkHandling links) {
    // With Replace, a symbolic link at the given name is itself replaced by the rename, so the
    // loop that follows links is skipped.
    Target target{given};
    if (links == LinkHandling::Replace && ::lstat(given.c_str(), &target.status) == 0 &&
        S_ISLNK(target.status.st_mode)) {
        // Only the link's own folder entry changes: no type or permission of
        // the file behind it matters.
        target.kind = TargetKind::Regular;
        return target;
    }
    // Each round lstats the current path. A link moves target.path on to what it points at;
    // anything else ends the loop, with status describing the final file.
    for (int depth = 0;; ++depth) {
        if (::lstat(target.path.c_str(), &target.status) != 0) {
            const int error = errno;
            if (error != ENOENT)
                throw FileWriteError("cannot write " + given.string() + ": " + systemError(error));
            // Missing at depth 0 means a new file, which is fine; missing after at least one link
            // means the link points at nothing, and that is refused.
            if (depth > 0)
                throw FileWriteError("cannot write " + given.string() +
                                     ": it is a symbolic link to the missing " +
                                     target.path.string());
            return target;
        }
        if (!S_ISLNK(target.status.st_mode)) break;
        if (depth == MaximumLinkDepth)
            throw FileWriteError("cannot write " + given.string() + ": " + systemError(ELOOP));
        std::error_code ec;
        const fs::path link = fs::read_symlink(target.path, ec);
        if (ec) throw FileWriteError("cannot write " + given.string() + ": " + ec.message());
        // A relative link is read against the folder of the link that holds it, not the current
        // folder.
        target.path = link.is_absolute() ? link : target.path.parent_path() / link;
    }
    const mode_t mode = target.status.st_mode;
    if (S_ISREG(mode))
        target.kind = TargetKind::Regular;
    else if (S_ISCHR(mode) || S_ISFIFO(mode))
        target.kind = TargetKind::WriteThrough;
    else
        throw FileWriteError("cannot write " + given.string() + ": it is " + refusedTypeName(mode));
    // Only the permission bits are passed to isWriteProtected; when it answers yes, nothing is
    // written.
    if (isWriteProtected(static_cast<fs::perms>(mode & 07777)))
        throw FileWriteError("cannot write " + given.string() + ": it is write-protected");
    return target;
}

// Compares device and inode with each input that stat can reach, following links. An input that
// cannot be stat'ed is skipped, and a Missing target can match no input.
void refuseInputs(const fs::path& given, const Target& target, std::span<const fs::path> inputs) {
    if (target.kind == TargetKind::Missing) return;
    for (const fs::path& input : inputs) {
        struct stat status {};
        if (::stat(input.c_str(), &status) == 0 && status.st_dev == target.status.st_dev &&
            status.st_ino == target.status.st_ino)
            throw FileWriteError("cannot write " + given.string() + ": it is the input " +
                                 input.string() + " itself");
    }
}

// True only for names shaped like those createTemporaryBeside makes: .pw- followed by six
// lower-case letters or digits, ten characters in all.
bool isTemporaryName(const std::string& name) {
    if (name.size() != 10 || name.compare(0, 4, ".pw-") != 0) return false;
    return std::all_of(name.begin() + 4, name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

}  // namespace

// Nothing is raised here: a folder that cannot be listed ends the loop, and a failed removal is
// ignored.
void removeStaleTemporaries(const fs::path& folder, std::chrono::seconds age) {
    const auto now = std::chrono::system_clock::now();
    std::error_code ec;
    for (fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && entry != end; entry.increment(ec)) {
        if (!isTemporaryName(entry->path().filename().string())) continue;
        struct stat status {};
        // Links, folders and files owned by other users are left alone, even when their names
        // match.
        if (::lstat(entry->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid())
            continue;
        const auto modified = std::chrono::system_clock::from_time_t(status.st_mtime);
        if (now - modified < age) continue;  // perhaps another run's, still writing
        std::error_code unused;
        fs::remove(entry->path(), unused);
    }
}

namespace {

// A new file with a short name beside the target (O_EXCL: never someone
// else's), so that a target name near the system's limit still works. A
// temporary that a run killed mid-write left there is removed first.
int createTemporaryBeside(const fs::path& target, fs::path& temporary) {
    // The cleanup runs in the folder of the resolved target, which is where the new temporary will
    // go.
    removeStaleTemporaries(target.parent_path());
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    int error = 0;
    // 36 characters in 6 places give 2,176,782,336 names. A clash (EEXIST) just draws again, up to
    // 100 times; any other error stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".pw-";
        for (int i = 0; i < 6; ++i) name += Letters[random() % (sizeof Letters - 1)];
        temporary = target.parent_path() / name;
        // With O_EXCL the open fails instead of opening a file that already exists. The mode 0666
        // is narrowed by the umask, and commit later copies the old file's mode.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        error = errno;
        if (error != EEXIST) break;
    }
    // The last name tried is either someone else's file or was never created, so temporary must
    // not keep it.
    temporary.clear();
    throw FileWriteError("cannot create a file in " + folderName(target) + ": " +
                         systemError(error));
}

// Makes the rename itself lasting. File systems that cannot flush a folder
// say so with EINVAL; that is no failure of ours.
bool flushFolder(const fs::path& target) {
    const std::string folder = folderName(target);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // errno is read before close can change it.
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
    return ::close(fd) == 0 && flushed;
}

}  // namespace

// Delegates with WriteRules built from the inputs alone.
AtomicFileWriter::AtomicFileWriter(const fs::path& target, std::span<const fs::path> inputs)
    : AtomicFileWriter(target, WriteRules{inputs}) {}

AtomicFileWriter::AtomicFileWriter(const fs::path& target, const WriteRules& rules)
    : name_(target.string()), keepExisting_(rules.existing == ExistingTarget::Keep) {
    // The game-file check comes before anything on disk is looked at, and it applies only to
    // writers whose owner is Output.
    if (rules.owner == TargetOwner::Output && namesGameFile(target, GameFileScope::GameFolders))
        throw GameFileTargetError(
            "cannot write " + name_ +
            ": it is one of the game's files (GP2.EXE, a cockpit picture or their backups); "
            "write elsewhere: the game's cockpit pictures change through direct-patch --picture, "
            "Direct Patch or Arrange Cockpits, which keep their backups");
    const Target resolved = resolveTarget(target, rules.links);
    // Keeping an existing file depends on the no-replace rename at commit, which a device or a
    // pipe cannot take.
    if (keepExisting_ && resolved.kind == TargetKind::WriteThrough)
        throw FileWriteError("cannot write " + name_ + ": it is not a plain file");
    // Inputs are compared with the resolved file, so a link that leads to one of them is caught.
    refuseInputs(target, resolved, rules.inputs);
    // From here on the resolved path is used, so a write through a link replaces the file it leads
    // to; with Replace, the path is still the link itself.
    target_ = resolved.path;
    if (resolved.kind == TargetKind::WriteThrough) {
        // No O_CREAT, no O_TRUNC: a device or pipe is used as it is. The
        // open does not wait: a named pipe nobody reads would hold the
        // program for good, so it is refused; once open, writes block as usual.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0 && errno == ENXIO)
            throw FileWriteError("cannot write " + name_ + ": it is a pipe that nothing reads");
        if (fd_ < 0) throw FileWriteError("cannot write " + name_ + ": " + systemError(errno));
        // Clearing O_NONBLOCK again makes later writes wait for a slow reader instead of failing
        // with EAGAIN.
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            const int error = errno;
            ::close(fd_);
            fd_ = -1;
            throw FileWriteError("cannot write " + name_ + ": " + systemError(error));
        }
        return;
    }
    // The temporary is placed in the target's own folder, so the rename at commit stays within one
    // file system.
    fd_ = createTemporaryBeside(target_, temporary_);
}

// fd_ is not owned, so discard and commit never close standard output. temporary_ stays empty, so
// commit takes the written-through path.
AtomicFileWriter::AtomicFileWriter(StandardOutput)
    : name_("standard output"), fd_(STDOUT_FILENO), ownsDescriptor_(false) {}

// A writer dropped without a commit, including one dropped by an exception, removes its temporary
// and leaves the target as it was.
AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) discard();
}

void AtomicFileWriter::discard() noexcept {
    if (fd_ >= 0 && ownsDescriptor_) ::close(fd_);
    fd_ = -1;
    std::error_code ec;
    if (!temporary_.empty()) fs::remove(temporary_, ec);
}

// failed_ makes every later write and commit refuse, so a half-written temporary is never renamed
// into place.
void AtomicFileWriter::fail(const std::string& message) {
    failed_ = true;
    throw FileWriteError(message);
}

// Loops until every byte is out, since write may take fewer than asked. EINTR is retried, and a
// write of 0 bytes is reported as ENOSPC.
void AtomicFileWriter::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || failed_) throw FileWriteError("cannot write " + name_);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            fail("cannot write " + name_ + ": " + systemError(written < 0 ? errno : ENOSPC));
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void AtomicFileWriter::commit() {
    if (fd_ < 0 || failed_) throw FileWriteError("cannot write " + name_);
    if (temporary_.empty()) {
        // Written through: nothing to rename, and pipes cannot be flushed.
        const bool closed = !ownsDescriptor_ || ::close(fd_) == 0;
        const int error = errno;
        fd_ = -1;
        if (!closed) fail("cannot write " + name_ + ": " + systemError(error));
        committed_ = true;
        return;
    }
    struct stat old {};
    // The replacement takes the old file's permission bits; when there was no old file, the
    // temporary keeps its creation mode.
    if (::stat(target_.c_str(), &old) == 0) ::fchmod(fd_, old.st_mode & 07777);
    // The data must be on the disk before the name points at it, or a crash
    // could leave an empty file where the old one was.
    const bool synced = syncFile(fd_) == 0;
    // The sync error is saved before close can overwrite errno.
    const int syncError = errno;
    const bool closed = ::close(fd_) == 0;
    const int closeError = errno;
    fd_ = -1;
    if (!synced || !closed)
        fail("cannot write " + name_ + ": " + systemError(!synced ? syncError : closeError));
    std::error_code ec;
    if (keepExisting_) {
        // Never over a file that appeared since the check: renamed only to a
        // free name (or, where the file system cannot, linked, which never
        // replaces either).
        int result =
            ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
        // EINVAL means the file system has no RENAME_NOREPLACE. link also fails with EEXIST on a
        // name that is taken, so an existing file is still never replaced.
        if (result != 0 && errno == EINVAL) {
            result = ::link(temporary_.c_str(), target_.c_str());
            // After a successful link the file has two names, and only the temporary one is
            // removed.
            if (result == 0) {
                std::error_code unused;
                fs::remove(temporary_, unused);
            }
        }
        // The temporary is removed and forgotten here, so the destructor has nothing left to
        // remove.
        if (result != 0) {
            const int error = errno;
            std::error_code unused;
            fs::remove(temporary_, unused);
            temporary_.clear();
            failed_ = true;
            if (error == EEXIST)
                throw TargetAppearedError("cannot write " + name_ + ": it appeared meanwhile");
            throw FileWriteError("cannot write " + name_ + ": " + systemError(error));
        }
    } else {
        // rename replaces an existing target in one step, so a reader sees either the old file or
        // the new one.
        fs::rename(temporary_, target_, ec);
    }
    // temporary_ is still set when this fails, so the destructor removes it.
    if (ec) fail("cannot replace " + name_ + ": " + ec.message());
    temporary_.clear();
    // Marked committed before the folder flush, so that if the flush fails the new file stays in
    // place and the destructor leaves it alone.
    committed_ = true;
    if (!flushFolder(target_))
        throw FileWriteError(name_ + " was replaced, but its folder could not be flushed to disk");
}

// Passing null restores ::fsync.
void setFileSyncFunction(FileSyncFunction sync) {
    syncFile = sync ? sync : ::fsync;
}

void writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes,
                         std::span<const fs::path> inputs) {
    writeFileAtomically(target, bytes, WriteRules{inputs});
}

void writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes,
                         const WriteRules& rules) {
    // If write or commit throws, the writer stays uncommitted and its destructor cleans up.
    AtomicFileWriter writer(target, rules);
    writer.write(bytes);
    writer.commit();
}

}  // namespace Pitwright
