// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/verbs.h"

namespace Pitwright::Cli {

std::string readInput(const std::string& name, std::size_t limit) {
    const bool standardInput = name == "-";
    std::error_code ec;
    if (!standardInput && std::filesystem::is_directory(name, ec))
        throw Failed("cannot read " + name + ": it is a folder");
    std::FILE* file = standardInput ? stdin : std::fopen(name.c_str(), "rb");
    if (!file) throw Failed("cannot read " + name + ": " + std::strerror(errno));
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while (text.size() <= limit && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    if (!standardInput) std::fclose(file);
    if (failed) throw Failed("cannot read " + name);
    if (text.size() > limit)
        throw Failed(inputName(name) + " is too large (more than " + std::to_string(limit) + " bytes)");
    return text;
}

std::string inputName(const std::string& name) {
    return name == "-" ? "standard input" : name;
}

}  // namespace Pitwright::Cli
