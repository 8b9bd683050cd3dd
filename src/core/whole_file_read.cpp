// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/whole_file_read.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace Pitwright {

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path, std::size_t limit) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw FileReadError("Is a directory");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw FileReadError(std::strerror(errno));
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
