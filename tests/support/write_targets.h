// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace Pitwright::Testing {

// The kinds of target every writer of whole files is tried against.
enum class TargetKind {
    Regular,
    ReadOnly,  // mode 0444
    Symlink,   // a link to a regular file
    SymlinkToReadOnly,
    Fifo,
    DevNull,  // only ever written through
    Folder,
    Input,  // the writer's own input file
};

const char* targetKindName(TargetKind kind);
inline void PrintTo(TargetKind kind, std::ostream* out) {
    *out << targetKindName(kind);
}

// True for the kinds a writer must refuse.
bool isRefusedTarget(TargetKind kind);

// Everything about a target that a refused write must leave as it was.
struct TargetState {
    std::filesystem::file_type type;  // of the name itself, links not followed
    std::filesystem::path linkTo;
    std::filesystem::perms permissions;
    std::vector<std::uint8_t> bytes;         // of the file behind it (regular files)
    std::vector<std::string> folderEntries;  // for a folder
    friend bool operator==(const TargetState&, const TargetState&) = default;
};

// Makes the target in the folder (named "target", with "real" behind a
// link), holding `old` where it is a file; Input gives `input`, DevNull gives
// /dev/null.
std::filesystem::path makeTarget(const std::filesystem::path& folder, TargetKind kind,
                                 const std::vector<std::uint8_t>& old,
                                 const std::filesystem::path& input);
TargetState targetState(const std::filesystem::path& target);

// Reads a FIFO while a writer runs: holds it open for reading and writing
// (so a writer never blocks on open and the reader never sees an early end)
// and collects whatever arrives until finish().
class FifoDrain {
public:
    explicit FifoDrain(const std::filesystem::path& fifo);
    ~FifoDrain();
    std::vector<std::uint8_t> finish();

private:
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::vector<std::uint8_t> data_;
    std::thread thread_;
};

}  // namespace Pitwright::Testing
