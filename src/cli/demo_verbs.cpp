// make-demo: a folder that stands in for a game installation, for trying the
// program (and testing it) without the game.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/verbs.h"
#include "core/demo_game.h"

namespace Pitwright::Cli {

int runMakeDemo(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty() || args[0].starts_with("--")) {
        std::fprintf(stderr, "pitwright-cli make-demo: usage: make-demo DIR\n");
        return UsageError;
    }
    try {
        const std::filesystem::path folder = args[0];
        for (const std::filesystem::path& file : makeDemoGame(folder))
            std::printf("%s\n", file.string().c_str());
        return Success;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pitwright-cli make-demo: %s\n", error.what());
        return Failure;
    }
}

}  // namespace Pitwright::Cli
