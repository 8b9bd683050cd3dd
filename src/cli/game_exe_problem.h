// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/game_exe_patch.h"

namespace Pitwright::Cli {

// The line the tool prints for a change to GP2.EXE that was not made.
inline std::string gameExeProblemText(const GameExeProblem& problem) {
    if (problem.kind == GameExeProblem::Kind::NotTheGame)
        return problem.message + "; give --force to patch it anyway";
    return problem.message;
}

}  // namespace Pitwright::Cli
