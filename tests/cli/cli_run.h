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

// The whole file as text.
std::string textOf(const std::filesystem::path& path);

}  // namespace Pitwright::Testing
