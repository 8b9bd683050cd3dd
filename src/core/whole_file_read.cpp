// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/whole_file_read.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "core/open_for_reading.h"

namespace Pitwright {

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path, std::size_t limit) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw FileReadError("Is a directory");
    // Opened without waiting: a FIFO that nobody writes reads as empty at once
    // instead of holding the program; one that has a writer streams.
    const int descriptor = openForReading(path);
    if (descriptor < 0) throw FileReadError(std::strerror(errno));
#ifdef _WIN32
    std::FILE* file = ::_fdopen(descriptor, "rb");
#else
    std::FILE* file = ::fdopen(descriptor, "rb");
#endif
    if (!file) {
        const int error = errno;
        ::close(descriptor);
        throw FileReadError(std::strerror(error));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t got = 0;
    while (bytes.size() <= limit && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) throw FileReadError(std::strerror(error));
    if (bytes.size() > limit)
        throw FileTooLargeError("the file is larger than " + std::to_string(limit) + " bytes");
    return bytes;
}

}  // namespace Pitwright
