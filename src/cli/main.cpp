// pitwright-cli: the game formats for scripts, tests and batch work.
// Exit codes: 0 success, 1 failure (one line on stderr), 2 usage error.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/verbs.h"

namespace {

const Pitwright::Cli::Verb* findVerb(std::string_view name) {
    for (const Pitwright::Cli::Verb& verb : Pitwright::Cli::verbs())
        if (verb.name == name) return &verb;
    return nullptr;
}

void printHelp() {
    std::printf("Usage: pitwright-cli VERB [ARGS...]\n\nVerbs:\n");
    for (const Pitwright::Cli::Verb& verb : Pitwright::Cli::verbs())
        std::printf("  %.*s\n      %.*s\n", static_cast<int>(verb.usage.size()), verb.usage.data(),
                    static_cast<int>(verb.summary.size()), verb.summary.data());
    std::printf("\n  --version   print the version\n  --help      print this text\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        printHelp();
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        printHelp();
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("pitwright-cli 1.4\n");
        return 0;
    }
    const Pitwright::Cli::Verb* verb = findVerb(args[0]);
    if (!verb) {
        std::fprintf(stderr, "pitwright-cli: unknown verb '%s' (see --help)\n", args[0].c_str());
        return 2;
    }
    return verb->run(std::vector<std::string>(args.begin() + 1, args.end()));
}
