// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Pitwright::Testing {

namespace {

// Single-quotes a word for the shell; each quote inside closes the quoting, adds an escaped quote
// and reopens it, so it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
    std::string result = "'";
    for (const char c : word) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

}  // namespace

std::string textOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CliResult runCli(const ScratchFolder& folder, const std::vector<std::string>& args) {
    // Standard input from /dev/null, so a verb that reads it sees an immediate end instead of
    // waiting on the test's terminal.
    return runCliWithInput(folder, args, "/dev/null");
}

CliResult runCliAfter(const ScratchFolder& folder, const std::string& prefix,
                      const std::vector<std::string>& args) {
    // The prefix goes in unquoted, so it may be any shell syntax.
    std::string command = prefix + " " + quoted(PITWRIGHT_CLI);
    for (const std::string& arg : args) command += " " + quoted(arg);
    command += " >" + quoted((folder / "cli.out").string()) + " 2>" +
               quoted((folder / "cli.err").string());
    const int status = std::system(command.c_str());
    // The exit code is -1 when the shell did not exit normally; both output files are overwritten
    // by each run in the same folder.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, textOf(folder / "cli.out"),
            textOf(folder / "cli.err")};
}

CliResult runCliWithInput(const ScratchFolder& folder, const std::vector<std::string>& args,
                          const std::filesystem::path& input) {
    std::string command = quoted(PITWRIGHT_CLI);
    for (const std::string& arg : args) command += " " + quoted(arg);
    command += " <" + quoted(input.string()) + " >" + quoted((folder / "cli.out").string()) +
               " 2>" + quoted((folder / "cli.err").string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, textOf(folder / "cli.out"),
            textOf(folder / "cli.err")};
}

}  // namespace Pitwright::Testing
