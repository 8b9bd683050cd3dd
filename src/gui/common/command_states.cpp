// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/common/command_states.h"

#include <array>

namespace Pitwright {

namespace {
constexpr bool E = true;
constexpr bool D = false;
constexpr std::optional<bool> Same = std::nullopt;

constexpr std::array<CommandStateRow, 17> Table{{
    {"BitBtn3", D, E, Same, D},               // Save to ZLT file
    {"BitBtn8", E, E, Same, D},               // Launch Graphics Program (toolbar only)
    {"BitBtn7", D, E, Same, D},               // Clear Mask
    {"BitBtn6", D, E, Same, D},               // 1:1
    {"ComboBox1", D, E, Same, D},             // zoom list
    {"SpeedButton1", D, E, Same, D},          // Zoom mode
    {"SpeedButton2", D, E, Same, D},          // Default mode
    {"Button1", D, E, Same, D},               // Import mask from GP2
    {"BitBtn2", D, Same, E, D},               // Export mask to GP2
    {"Navigator1", E, E, Same, Same},         // &Navigator
    {"FileOpenItem", D, E, Same, D},          // &Close File
    {"ClearMask1", D, E, Same, D},            // &Clear Mask
    {"LoadMask1", D, E, Same, D},             // &Save to ZLT File
    {"ExportPicture1", D, E, Same, D},        // Export Picture...
    {"LoadMaskfromGP21", D, E, Same, D},      // Load Mask from GP2
    {"LoadMaskfromZLTfile1", D, E, Same, D},  // Load Mask from ZLT file
    {"PatchGP21", D, Same, E, D},             // &Patch GP2
}};
}  // namespace

std::span<const CommandStateRow> commandStateTable() {
    return Table;
}

}  // namespace Pitwright
