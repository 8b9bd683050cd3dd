// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/verbs.h"
#include "core/whole_file_read.h"

namespace Pitwright::Cli {

std::string readInput(const std::string& name, std::size_t limit) {
    // A folder is refused up front, so it gets its own message rather than a read error.
    if (name != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(name, ec))
            throw Failed("cannot read " + name + ": it is a folder");
        // The core's one whole-file read: read-only, never waiting on a FIFO.
        try {
            const std::vector<std::uint8_t> bytes = readFileBytes(name, limit);
            return std::string(bytes.begin(), bytes.end());
        } catch (const FileTooLargeError&) {
            throw Failed(name + " is too large (more than " + std::to_string(limit) + " bytes)");
        } catch (const FileReadError& error) {
            throw Failed("cannot read " + name + ": " + error.what());
        }
    }
    // Standard input has no size beforehand, so it is read in 64 KiB chunks until end of file or
    // until more than limit bytes have arrived. At most one chunk past limit is held. With limit
    // 10, ten bytes pass and eleven fail.
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while (text.size() <= limit && (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        text.append(buffer, got);
    // A read error is told apart from end of file only here, after the loop.
    if (std::ferror(stdin)) throw Failed("cannot read standard input");
    if (text.size() > limit)
        throw Failed(inputName(name) + " is too large (more than " + std::to_string(limit) +
                     " bytes)");
    return text;
}

std::string inputName(const std::string& name) {
    return name == "-" ? "standard input" : name;
}

}  // namespace Pitwright::Cli
