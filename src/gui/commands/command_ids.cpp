// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/commands/command_ids.h"

#include <array>

namespace Pitwright {

namespace {

using enum CommandReach;
namespace C = Commands;

// Each command with the places it can be reached from: menu, toolbar, both, the picture menu, code
// only, or nowhere (None). allCommands hands the entries out in this order.
constexpr std::array Entries{
    CommandEntry{C::OpenPicture, Menu},
    CommandEntry{C::OpenLayoutFile, Menu},
    CommandEntry{C::OpenGameVgaCockpit, Menu},
    CommandEntry{C::OpenGameSvgaCockpit, Menu},
    CommandEntry{C::LoadLayoutFromGame, MenuToolbar},
    CommandEntry{C::LoadLayoutFromFile, Menu},
    CommandEntry{C::ClosePicture, Menu},
    CommandEntry{C::PatchGame, MenuToolbar},
    CommandEntry{C::SaveLayoutFile, MenuToolbar},
    CommandEntry{C::ExportPicture, Menu},
    CommandEntry{C::ImportPicture, Menu},
    CommandEntry{C::ExportPalette, Menu},
    CommandEntry{C::ExportTemplate, Menu},
    CommandEntry{C::UnlinkPainting, Menu},
    CommandEntry{C::DirectPatch, Menu},
    CommandEntry{C::Exit, Menu},
    CommandEntry{C::Undo, Menu},
    CommandEntry{C::Redo, Menu},
    CommandEntry{C::SelectAll, Menu},
    CommandEntry{C::ClearSelection, Menu},
    CommandEntry{C::AlignLeft, PictureMenu},
    CommandEntry{C::AlignRight, PictureMenu},
    CommandEntry{C::AlignTop, PictureMenu},
    CommandEntry{C::AlignBottom, PictureMenu},
    CommandEntry{C::DistributeHorizontally, PictureMenu},
    CommandEntry{C::DistributeVertically, PictureMenu},
    CommandEntry{C::LockPosition, PictureMenu},
    CommandEntry{C::UnlockPosition, PictureMenu},
    CommandEntry{C::HideAllDisplays, MenuToolbar},
    CommandEntry{C::RestoreShippedLayout, Menu},
    CommandEntry{C::CockpitOptions, Menu},
    CommandEntry{C::ArrangeCockpits, MenuToolbar},
    CommandEntry{C::LaunchGame, MenuToolbar},
    CommandEntry{C::LaunchGameEditor, MenuToolbar},
    CommandEntry{C::LaunchGraphicsProgram, Menu},
    CommandEntry{C::HiddenOptionsItem, None},
    CommandEntry{C::ShowNavigator, Menu},
    CommandEntry{C::ShowDisplaySelection, Menu},
    CommandEntry{C::ShowToolbar, Menu},
    CommandEntry{C::ShowAllToolWindows, Menu},
    CommandEntry{C::SnapToGrid, Menu},
    CommandEntry{C::ConfigurationCenter, Menu},
    CommandEntry{C::Help, MenuToolbar},
    CommandEntry{C::About, Menu},
    CommandEntry{C::OpenCockpitFile, Toolbar},
    CommandEntry{C::ZoomList, Toolbar},
    CommandEntry{C::ShowActualSize, Toolbar},
    CommandEntry{C::ZoomPointer, Toolbar},
    CommandEntry{C::DefaultPointer, Toolbar},
    CommandEntry{C::LaunchGraphicsProgramButton, Toolbar},
    CommandEntry{C::LoadChosenLayoutFile, Code},
    CommandEntry{C::PatchGameSvga, Code},
    CommandEntry{C::PatchGameVga, Code},
    CommandEntry{C::ReapplyMaskLook, Code},
};

// The commands that replace or drop the current layout. LoadChosenLayoutFile is reachable only
// from code but still counts.
constexpr std::array DiscardingLayout{
    C::OpenPicture,        C::OpenLayoutFile,     C::OpenGameVgaCockpit, C::OpenGameSvgaCockpit,
    C::LoadLayoutFromGame, C::LoadLayoutFromFile, C::ClosePicture,       C::LoadChosenLayoutFile,
};

}  // namespace

std::span<const CommandEntry> allCommands() {
    // The span views a constexpr array at namespace scope, so it stays valid for the whole run.
    return Entries;
}

bool discardsLayout(CommandId id) {
    // A linear search over the eight listed ids; any other id, including one unknown to the table,
    // gives false.
    for (CommandId discarding : DiscardingLayout)
        if (discarding == id) return true;
    return false;
}

}  // namespace Pitwright
