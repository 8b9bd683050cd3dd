// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/write_targets.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "support/gp2_exe_standin.h"

namespace Pitwright::Testing {

namespace fs = std::filesystem;

const char* targetKindName(TargetKind kind) {
    switch (kind) {
        case TargetKind::Regular:
            return "regular file";
        case TargetKind::ReadOnly:
            return "0444 file";
        case TargetKind::Symlink:
            return "symlink";
        case TargetKind::SymlinkToReadOnly:
            return "symlink to a 0444 file";
        case TargetKind::Fifo:
            return "FIFO";
        case TargetKind::DevNull:
            return "/dev/null";
        case TargetKind::Folder:
            return "folder";
        case TargetKind::Input:
            return "the input itself";
    }
    return "?";
}

// Regular files, plain symlinks, FIFOs and /dev/null are written through; the other four kinds
// must be refused.
bool isRefusedTarget(TargetKind kind) {
    return kind == TargetKind::ReadOnly || kind == TargetKind::SymlinkToReadOnly ||
           kind == TargetKind::Folder || kind == TargetKind::Input;
}

fs::path makeTarget(const fs::path& folder, TargetKind kind, const std::vector<std::uint8_t>& old,
                    const fs::path& input) {
    // The fixed names "target" and "real" assume a fresh folder for each call.
    const fs::path target = folder / "target";
    const fs::path real = folder / "real";
    constexpr auto readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    switch (kind) {
        case TargetKind::Regular:
            writeWholeFile(target, old);
            break;
        case TargetKind::ReadOnly:
            writeWholeFile(target, old);
            fs::permissions(target, readOnly);
            break;
        case TargetKind::Symlink:
        case TargetKind::SymlinkToReadOnly:
            writeWholeFile(real, old);
            if (kind == TargetKind::SymlinkToReadOnly) fs::permissions(real, readOnly);
            // The relative link "real" resolves inside the same folder.
            fs::create_symlink("real", target);
            break;
        case TargetKind::Fifo:
            // A FIFO holds no content, so `old` is not used.
            if (::mkfifo(target.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
            break;
        case TargetKind::DevNull:
            // /dev/null is returned as it is; nothing is created in the folder.
            return "/dev/null";
        case TargetKind::Folder:
            fs::create_directory(target);
            writeWholeFile(target / "inside", old);
            break;
        case TargetKind::Input:
            // The input's own path is returned, and the folder stays untouched.
            return input;
    }
    return target;
}

TargetState targetState(const fs::path& target) {
    std::error_code ec;
    // The error code swallows failures, so a missing target reads as not_found. symlink_status
    // describes the link itself, while status follows it, so the permissions are those of the file
    // behind a link.
    TargetState state{
        fs::symlink_status(target, ec).type(), {}, fs::status(target, ec).permissions(), {}, {}};
    if (state.type == fs::file_type::symlink) state.linkTo = fs::read_symlink(target, ec);
    if (fs::is_regular_file(target, ec)) state.bytes = readWholeFile(target);
    if (fs::is_directory(target, ec))
        for (const auto& entry : fs::directory_iterator(target))
            state.folderEntries.push_back(entry.path().filename().string());
    // Sorted, so == does not depend on directory order.
    std::sort(state.folderEntries.begin(), state.folderEntries.end());
    return state;
}

FifoDrain::FifoDrain(const fs::path& fifo) {
    // O_NONBLOCK makes read fail instead of waiting once the FIFO is empty, which ends each drain.
    fd_ = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot open the FIFO");
    thread_ = std::thread([this] {
        auto drain = [this] {
            std::uint8_t buffer[65536];
            ssize_t got = 0;
            while ((got = ::read(fd_, buffer, sizeof buffer)) > 0)
                data_.insert(data_.end(), buffer, buffer + got);
        };
        // Waits up to 20 ms for data, then reads whatever is there; stop_ is checked every round.
        while (!stop_) {
            pollfd ready{fd_, POLLIN, 0};
            ::poll(&ready, 1, 20);
            drain();
        }
        // A last drain after the stop picks up bytes written just before finish().
        drain();
    });
}

// Stops and joins the thread if finish() was never called.
FifoDrain::~FifoDrain() {
    if (thread_.joinable()) finish();
}

std::vector<std::uint8_t> FifoDrain::finish() {
    // The thread is joined before the descriptor is closed and before data_ is returned, so
    // nothing still reads into data_ or uses fd_.
    stop_ = true;
    thread_.join();
    ::close(fd_);
    return data_;
}

}  // namespace Pitwright::Testing
