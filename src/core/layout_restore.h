// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/game_exe.h"

namespace Pitwright {

// Putting back the layout a game had as shipped: every layout value of one or
// both resolutions copied from a GP2.EXE as shipped (normally the one on the
// game CD, which is read-only and only ever read) into the installed one, and
// on request the cockpit pictures from the shipped bitmaps folder.

// How many of the 59 values differ between two layouts.
int countDifferentValues(const CockpitLayout& a, const CockpitLayout& b);

// The cockpit picture of the game whose executable is `exe`, in whatever
// letter case that folder uses.
std::filesystem::path gameCockpitPicture(const std::filesystem::path& exe,
                                         CockpitResolution resolution);

// Why a shipped picture cannot be restored, checked before anything is
// written: the source is missing, not a plain file or unreadable, or the
// target's folder is missing. Nothing when it can.
std::optional<std::string> checkCockpitPictureRestore(const std::filesystem::path& sourceExe,
                                                      const std::filesystem::path& targetExe,
                                                      CockpitResolution resolution);

// Replaces the game's cockpit picture by the shipped one, atomically (the
// file that is there keeps its name and permissions). Raises FileWriteError.
void restoreCockpitPicture(const std::filesystem::path& sourceExe,
                           const std::filesystem::path& targetExe, CockpitResolution resolution);

// "SVGA: 12 of 59 values differ", a new line, "VGA: 0 of 59 values differ":
// what a restore of each resolution would change, or which side cannot be read.
std::string describeLayoutDifferences(const std::filesystem::path& source,
                                      const std::filesystem::path& target);

struct LayoutRestoreRequest {
    std::filesystem::path source;             // GP2.EXE as shipped
    std::filesystem::path target;             // the installed GP2.EXE
    std::vector<CockpitResolution> layouts;   // in the order they are copied
    std::vector<CockpitResolution> pictures;  // cockpit pictures to put back
    // Write even though the target does not look like the game's GP2.EXE:
    // the player was asked and said Yes.
    bool confirmedForeign = false;
};

struct LayoutRestoreOutcome {
    enum class Kind {
        Done,
        SourceUnreadable,  // a value could not be read; nothing was written
        NotTheGame,        // the target does not look like the game's; ask, then confirm
        Refused,           // the check before the first write failed; nothing was written
        Failed,            // a write or its read-back failed; what came before was written
    };
    Kind kind = Kind::Done;
    std::string message;  // a sentence for the player, naming the first failure
};

// The whole restore: every shipped value read first; the values, the pictures
// and the target checked (in range, long enough, writable, the game's own
// GP2.EXE); then every value of the chosen resolutions written in one change
// of GP2.EXE (locked, backed up once, read back), SVGA first, index 0 first;
// then the pictures.
LayoutRestoreOutcome runLayoutRestore(const LayoutRestoreRequest& request);

}  // namespace Pitwright
