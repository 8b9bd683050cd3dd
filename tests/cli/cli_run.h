// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/gp2_exe_standin.h"

namespace Pitwright::Testing {

// What one run of pitwright-cli gave back.
struct CliResult {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs pitwright-cli with the words as they are (each quoted for the shell);
// its output goes through files in the folder.
CliResult runCli(const ScratchFolder& folder, const std::vector<std::string>& args);
// The same after a shell prefix: "ulimit -f 1024;", "timeout 10", "cat x |".
CliResult runCliAfter(const ScratchFolder& folder, const std::string& prefix,
                      const std::vector<std::string>& args);
// The same with standard input read from a file.
CliResult runCliWithInput(const ScratchFolder& folder, const std::vector<std::string>& args,
                          const std::filesystem::path& input);

// The whole file as text.
std::string textOf(const std::filesystem::path& path);

// A message of one line, ended by its line break.
inline bool isOneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

}  // namespace Pitwright::Testing
