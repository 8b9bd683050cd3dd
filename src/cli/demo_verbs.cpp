// SPDX-License-Identifier: GPL-3.0-or-later
// make-demo: a folder that stands in for a game installation, for trying the
// program (and testing it) without the game.
#include <cstdio>
#include <filesystem>

#include "cli/verbs.h"
#include "demo/demo_game.h"

namespace Pitwright::Cli {

int runMakeDemo(const Arguments& args) {
    for (const std::filesystem::path& file : makeDemoGame(args.positional[0]))
        std::printf("%s\n", file.string().c_str());
    return Success;
}

}  // namespace Pitwright::Cli
