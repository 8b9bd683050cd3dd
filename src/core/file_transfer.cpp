// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file_transfer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <system_error>

#include "core/atomic_file.h"
#include "core/open_for_reading.h"

namespace Pitwright {

namespace fs = std::filesystem;

namespace {

// Whether the permission bits allow a write at all: a write-protected file is
// left alone even by a user (root) whom the system would let write.
bool writeAllowed(fs::perms permissions) {
    return (permissions & (fs::perms::owner_write | fs::perms::group_write |
                           fs::perms::others_write)) != fs::perms::none;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

TransferProblem checkTransfer(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    const fs::file_status from = fs::status(source, ec);
    if (!fs::exists(from)) return TransferProblem::SourceMissing;
    if (!fs::is_regular_file(from)) return TransferProblem::SourceNotFile;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(folder, ec)) return TransferProblem::TargetFolderMissing;
    const fs::file_status to = fs::symlink_status(target, ec);
    if (!fs::exists(to)) return TransferProblem::None;
    if (fs::is_symlink(to)) {
        // A link is replaced, not followed; only a link onto the source itself matters.
        return fs::equivalent(source, target, ec) ? TransferProblem::SameFile
                                                  : TransferProblem::None;
    }
    if (!fs::is_regular_file(to)) return TransferProblem::TargetNotFile;
    if (fs::equivalent(source, target, ec)) return TransferProblem::SameFile;
    if (!writeAllowed(to.permissions())) return TransferProblem::TargetWriteProtected;
    return TransferProblem::None;
}

void transferFile(const fs::path& source, const fs::path& target, TransferMode mode) {
    // Checked again right before the copy, on the open file: the source may
    // have been swapped for a FIFO while the user answered a question, and a
    // plain open of a FIFO nobody writes would wait forever.
    const int fd = openForReading(source);
    if (fd < 0) throw TransferError("cannot read " + source.string() + ": " + std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw TransferError("cannot read " + source.string() + ": it is not a file");
    }
    std::unique_ptr<std::FILE, FileCloser> input(::fdopen(fd, "rb"));
    if (!input) {
        ::close(fd);
        throw TransferError("cannot read " + source.string() + ": " + std::strerror(errno));
    }
    // The whole-file writer follows a link to the file behind it; here the link
    // itself is replaced (it may point into the player's collection), so the
    // copy is made under a fresh name beside it and renamed over the link.
    std::error_code linkError;
    const bool replaceLink = fs::is_symlink(fs::symlink_status(target, linkError));
    const fs::path writeTo =
        replaceLink ? target.parent_path() / (".pw-link-" + target.filename().string()) : target;
    try {
        if (replaceLink) fs::remove(writeTo, linkError);
        AtomicFileWriter writer(writeTo);
        std::array<std::uint8_t, 64 * 1024> buffer{};
        while (true) {
            const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), input.get());
            if (count > 0) writer.write(std::span(buffer.data(), count));
            if (count < buffer.size()) break;
        }
        if (std::ferror(input.get()))
            throw TransferError("cannot read " + source.string() + ": " + std::strerror(errno));
        writer.commit();
        if (replaceLink) {
            fs::rename(writeTo, target, linkError);
            if (linkError) {
                fs::remove(writeTo, linkError);
                throw TransferError("cannot replace " + target.string() + ": " +
                                    linkError.message());
            }
        }
    } catch (const FileWriteError& error) {
        throw TransferError(error.what());
    }
    input.reset();
    if (mode == TransferMode::Copy) return;
    std::error_code ec;
    if (!fs::remove(source, ec) || ec) {
        throw TransferError("cannot remove " + source.string() + ": " +
                                (ec ? ec.message() : std::string("it is gone")),
                            true);
    }
}

}  // namespace Pitwright
