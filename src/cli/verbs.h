#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Pitwright::Cli {

enum ExitCode { Success = 0, Failure = 1, UsageError = 2 };

struct Verb {
    std::string_view name;
    std::string_view usage;
    std::string_view summary;
    int (*run)(const std::vector<std::string>& args);
};

// The table of verbs; each verb lives in a file of its own.
std::span<const Verb> verbs();

}  // namespace Pitwright::Cli
