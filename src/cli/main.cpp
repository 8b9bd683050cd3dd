// SPDX-License-Identifier: GPL-3.0-or-later
// pitwright-cli: the game formats for scripts, tests and batch work.
// Exit codes: 0 success, 1 failure (one line on stderr), 2 usage error.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "cli/completion.h"
#include "cli/verbs.h"

namespace {

using Pitwright::Cli::Verb;

const Verb* findVerb(std::string_view name) {
    for (const Verb& verb : Pitwright::Cli::verbs())
        if (verb.name == name) return &verb;
    return nullptr;
}

void printHelp(std::FILE* out) {
    std::fprintf(out, "Usage: pitwright-cli VERB [ARGS...]\n\nVerbs:\n");
    for (const Verb& verb : Pitwright::Cli::verbs())
        std::fprintf(out, "  %.*s\n      %.*s\n", static_cast<int>(verb.usage.size()),
                     verb.usage.data(), static_cast<int>(verb.summary.size()), verb.summary.data());
    std::fprintf(
        out,
        "\n  --version   print the version\n  --help      print this text\n\n"
        "pitwright-cli VERB --help prints the verb's usage and formats. An option's value may\n"
        "follow it (--res vga) or an = (--res=vga). A name - is standard output as OUT.pcx,\n"
        "OUT.ppm or OUT.png, standard input as LAYOUT.json or OPTIONS.json.\n\n"
        "Exit status: 0 done, 1 failed (the reason on standard error), 2 usage error.\n");
}

// --help and --version print and end like a verb: a lost line is a failure.
int printed(int code) {
    try {
        Pitwright::Cli::checkStandardOutput();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pitwright-cli: %s\n", error.what());
        return Pitwright::Cli::Failure;
    }
    return code;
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
        printHelp(stderr);
        return Pitwright::Cli::UsageError;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        printHelp(stdout);
        return printed(Pitwright::Cli::Success);
    }
    // The shells' completion scripts ask here what the words typed so far
    // lead to, so that they follow the table of verbs.
    if (args[0] == "--complete") {
        const auto first = args.begin() + (args.size() > 1 && args[1] == "--" ? 2 : 1);
        const std::string answer =
            Pitwright::Cli::completionAnswer(std::vector<std::string>(first, args.end()));
        std::fputs(answer.c_str(), stdout);
        return printed(Pitwright::Cli::Success);
    }
    if (args[0] == "--version") {
        std::printf("pitwright-cli %s\n", PITWRIGHT_VERSION);
        return printed(Pitwright::Cli::Success);
    }
    const Verb* verb = findVerb(args[0]);
    if (!verb) {
        std::fprintf(stderr, "pitwright-cli: unknown verb '%s' (see --help)\n",
                     Pitwright::Cli::escapedForTerminal(args[0]).c_str());
        return Pitwright::Cli::UsageError;
    }
    return Pitwright::Cli::runVerb(*verb, std::vector<std::string>(args.begin() + 1, args.end()));
}
