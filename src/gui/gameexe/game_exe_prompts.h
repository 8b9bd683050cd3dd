// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "core/game_exe_patch.h"

class QWidget;

namespace Pitwright {

class Prompts;

// "<path> does not look like the game's GP2.EXE (...); patch anyway?": every
// command that writes into GP2.EXE asks this one question, Yes to write.
bool confirmForeignGameExe(Prompts& prompts, QWidget* parent, const std::string& message);

// What the player is told when a change to GP2.EXE was refused or failed. A
// value the game cannot hold, another program holding the file and a backup
// that cannot be made say so; a write that failed or did not read back names
// the value, and a file that cannot be written says why, after "Unable to
// patch GP2"; the rest is "Unable to patch GP2".
QString gameExeProblemText(const GameExeProblem& problem);

enum class GameExePatchResult { Written, Declined, Failed };

// The road every GP2.EXE patch of the program takes: check without writing,
// ask on a file that does not look like the game's (No writes nothing), write
// (which checks again under the lock), and report any problem in an error box.
// The caller tells of success in its own words.
GameExePatchResult patchGameExe(
    Prompts& prompts, QWidget* parent, const std::function<std::optional<GameExeProblem>()>& check,
    const std::function<std::optional<GameExeProblem>(bool confirmedForeign)>& write);

}  // namespace Pitwright
