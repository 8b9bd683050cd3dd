// SPDX-License-Identifier: GPL-3.0-or-later
// pitwright-cli: the game formats for scripts, tests and batch work.
// Exit codes: 0 success, 1 failure (one line on stderr), 2 usage error.
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/verbs.h"

namespace {

using Pitwright::Cli::Verb;

const Verb* findVerb(std::string_view name) {
    for (const Verb& verb : Pitwright::Cli::verbs())
        if (verb.name == name) return &verb;
    return nullptr;
}

void printHelp() {
    std::printf("Usage: pitwright-cli VERB [ARGS...]\n\nVerbs:\n");
    for (const Verb& verb : Pitwright::Cli::verbs())
        std::printf("  %.*s\n      %.*s\n", static_cast<int>(verb.usage.size()), verb.usage.data(),
                    static_cast<int>(verb.summary.size()), verb.summary.data());
    std::printf(
        "\n  --version   print the version\n  --help      print this text\n\n"
        "A name - is standard output as OUT.pcx or OUT.ppm, standard input as LAYOUT.json.\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    // At the file size limit a write then fails with EFBIG, which every
    // writer reports, removing its temporary file; the signal would end the
    // tool without a word and leave that file behind.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        printHelp();
        return Pitwright::Cli::UsageError;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        printHelp();
        return Pitwright::Cli::Success;
    }
    if (args[0] == "--version") {
        std::printf("pitwright-cli 1.4\n");
        return Pitwright::Cli::Success;
    }
    const Verb* verb = findVerb(args[0]);
    if (!verb) {
        std::fprintf(stderr, "pitwright-cli: unknown verb '%s' (see --help)\n",
                     Pitwright::Cli::escapedForTerminal(args[0]).c_str());
        return Pitwright::Cli::UsageError;
    }
    return Pitwright::Cli::runVerb(*verb, std::vector<std::string>(args.begin() + 1, args.end()));
}
