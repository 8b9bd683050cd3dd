// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/game_exe_table.h"
#include "core/game_picture.h"

namespace Pitwright {

// Putting back the layout a game had as shipped: every layout value of one or
// both resolutions copied from a GP2.EXE as shipped (normally the one on the
// game CD, which is read-only and only ever read) into the installed one, and
// on request the cockpit pictures from the shipped bitmaps folder.

// How many of the 59 values differ between two layouts.
int countDifferentValues(const CockpitLayout& a, const CockpitLayout& b);

// One shipped cockpit picture to put back, looked at before anything is
// written.
struct PictureRestore {
    enum class State {
        NotShipped,  // the shipped folder has no such picture
        Unusable,    // the shipped file is no picture the game can show
        Unchanged,   // the game's picture is already the shipped one
        New,         // the game has no picture of that resolution
        Changed,     // the game's picture differs from the shipped one
    };
    CockpitResolution resolution = CockpitResolution::SVGA;
    State state = State::NotShipped;
    std::filesystem::path source;  // the shipped picture
    GamePicturePaths target;       // the game's picture and its backup
    std::vector<std::uint8_t> bytes;
    std::string reason;  // why it is NotShipped or Unusable
};
std::vector<PictureRestore> planPictureRestore(const std::filesystem::path& sourceExe,
                                               const std::filesystem::path& targetExe,
                                               const std::vector<CockpitResolution>& resolutions);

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
    // What becomes of a game picture that differs from the shipped one: the
    // player is asked first (PicturesDiffer); then it is replaced (the old
    // one kept as the backup) or kept.
    enum class ChangedPictures { Ask, Replace, Keep };
    ChangedPictures changedPictures = ChangedPictures::Ask;
};

struct LayoutRestoreOutcome {
    enum class Kind {
        Done,
        SourceUnreadable,  // a value could not be read; nothing was written
        NotTheGame,        // the target does not look like the game's; ask, then confirm
        Refused,           // the check before the first write failed; nothing was written
        Failed,            // a write or its read-back failed; what came before was written
        PicturesDiffer,    // game pictures differ from the shipped ones; ask, then decide
    };
    Kind kind = Kind::Done;
    // A sentence for the player naming the first failure, the question to
    // ask, or, when done, the pictures that could not be put back.
    std::string message;
};

// The whole restore: every shipped value read first; the values, the pictures
// and the target checked (in range, long enough, writable, the game's own
// GP2.EXE); then every value of the chosen resolutions written in one change
// of GP2.EXE (locked, backed up once, read back), SVGA first, index 0 first;
// then the pictures through the game's picture operation. A shipped picture
// that is missing or unusable does not stop the restore: it is named in the
// message.
LayoutRestoreOutcome runLayoutRestore(const LayoutRestoreRequest& request);

}  // namespace Pitwright
