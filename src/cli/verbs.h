// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Pitwright::Cli {

enum ExitCode { Success = 0, Failure = 1, UsageError = 2 };

// A command line that makes no sense: exit 2, the message followed by the
// verb's usage.
class BadUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bad input from a file or a failed operation: exit 1 with this message.
class Failed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command line split into plain words, --options with their value and
// --flags, each checked against what the verb accepts.
struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> flags;

    const std::string* option(std::string_view name) const;
    bool flag(std::string_view name) const;
};

struct Verb {
    std::string_view name;
    std::string_view usage;  // the one usage text: --help and every usage error show it
    std::string_view summary;
    std::string_view details;  // more for VERB --help and the manual: inputs, formats
    std::size_t positionalCount;
    std::vector<std::string_view> valueOptions;  // each given at most once
    std::vector<std::string_view> flags;
    std::vector<std::string_view> requiredOptions;
    // Raises BadUsage, Failed or any std::exception; returns the exit code.
    int (*run)(const Arguments& args);
};

// The table of verbs; each verb lives in a file of its own.
std::span<const Verb> verbs();

// Splits the words for the verb. Raises BadUsage.
Arguments parseArguments(const Verb& verb, const std::vector<std::string>& words);

// Parses and runs the verb (or prints its help for --help); every error ends
// as one line on stderr.
int runVerb(const Verb& verb, const std::vector<std::string>& words);

// The verb's usage, summary and details, for VERB --help.
void printVerbHelp(const Verb& verb);

// Flushes standard output; raises Failed when anything printed to it was lost.
void checkStandardOutput();

// The message with control characters shown as escapes, so that a name out
// of a file can neither break the line nor reach the terminal as a command.
std::string escapedForTerminal(std::string_view text);

}  // namespace Pitwright::Cli
