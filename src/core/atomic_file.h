#pragma once

#include <cstdint>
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

}  // namespace Pitwright
