#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

namespace Pitwright {

// Raised when a whole file could not be written; the old file, if any, is
// still there unchanged.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the bytes as the whole content of the target: to a new temporary file
// beside it first, flushed to the disk, then renamed over it (and the folder
// flushed after), so that a failure or a crash never leaves half a file nor
// loses the old one. An existing target keeps its permissions. A failed
// write, flush or close is an error and leaves the old file as it was.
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
    [[noreturn]] void fail(const std::string& message);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool failed_ = false;
    bool committed_ = false;
};

}  // namespace Pitwright
