#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace Pitwright {

// Raised when a whole file could not be written; the old file, if any, is
// still there unchanged.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the bytes as the whole content of the target: to a new temporary file
// beside it first, then renamed over it, so that a failure never leaves half a
// file nor loses the old one. An existing target keeps its permissions.
// Raises FileWriteError.
void writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// The same, for content made a piece at a time: write() appends to a new
// temporary file beside the target, commit() puts it in the target's place.
// Destroyed without a commit (an error, an exception on the way), it removes
// the temporary file and leaves the target as it was. Every member that can
// fail raises FileWriteError.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::span<const std::uint8_t> bytes);
    void commit();

private:
    void discard() noexcept;

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool committed_ = false;
};

}  // namespace Pitwright
