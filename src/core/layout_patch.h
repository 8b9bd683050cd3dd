// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "core/catalogue.h"
#include "core/game_exe_patch.h"

namespace Pitwright {

// Why a whole layout cannot be written; message is a sentence for the user.
// For GP2.EXE the same problems as any other change to it.
using LayoutProblem = GameExeProblem;

// The order the game's layout is written in: SVGA 1, 0, 2..58; VGA 0..58.
std::array<int, LayoutValueCount> gameExeWriteOrder(CockpitResolution resolution);

// The bytes of the whole layout in GP2.EXE, each value as
// GameExeLayoutTable::bytesToWrite gives it, in gameExeWriteOrder. Every value must fit its field.
GameExeChange gameExeLayoutChange(CockpitResolution resolution, const CockpitLayout& layout);

// Checks, without writing, that every value fits its place in GP2.EXE (damage
// parts included) and everything checkGameExeChange checks: the file exists,
// may be written, is long enough, and looks like the game's (NotTheGame last,
// so the program can ask "patch anyway?" and then write with
// confirmedForeign).
std::optional<LayoutProblem> checkLayoutForGameExe(const std::filesystem::path& path,
                                                   CockpitResolution resolution,
                                                   const CockpitLayout& layout);

// Writes the 59 values (and the damage parts) in gameExeWriteOrder through
// writeGameExeChange: one locked open, every check before the first byte, the
// backup, the writes, the read-back. A file that does not look like the game's
// is written only with confirmedForeign.
std::optional<LayoutProblem> writeLayoutToGameExe(const std::filesystem::path& path,
                                                  CockpitResolution resolution,
                                                  const CockpitLayout& layout,
                                                  bool confirmedForeign = false);

}  // namespace Pitwright
