// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/commands/command_states.h"

#include <array>

namespace Pitwright {

namespace {

using enum Requirement;
namespace C = Commands;

// Each command has one row. isCommandEnabled takes the first match while applyStates walks every
// row, so a second row for an id would make the two disagree.
constexpr std::array Rules{
    // The toolbar's button is off once a picture was closed; the menu item
    // "Launch Graphics Program" stays on.
    CommandStateRule{C::LaunchGraphicsProgramButton, OpenPictureOrNoneYet},
    CommandStateRule{C::ShowActualSize, OpenPicture},
    CommandStateRule{C::ZoomList, OpenPicture},
    CommandStateRule{C::ZoomPointer, OpenPicture},
    CommandStateRule{C::DefaultPointer, OpenPicture},
    CommandStateRule{C::ClosePicture, OpenPicture},
    CommandStateRule{C::HideAllDisplays, ShownDisplay},
    // A layout file holds the layout shown: before one is, there is none.
    CommandStateRule{C::SaveLayoutFile, ShownLayout},
    CommandStateRule{C::ExportPicture, OpenPicture},
    CommandStateRule{C::ExportPalette, OpenPicture},
    CommandStateRule{C::ExportTemplate, ShownLayout},
    CommandStateRule{C::UnlinkPainting, LinkedPainting},
    CommandStateRule{C::LoadLayoutFromGame, OpenPicture},
    CommandStateRule{C::LoadLayoutFromFile, OpenPicture},
    CommandStateRule{C::PatchGame, ShownLayout},
    // The hidden patch commands write the layout into the offsets of one
    // resolution: only a layout shown for a picture of that resolution.
    CommandStateRule{C::PatchGameSvga, ShownSvgaLayout},
    CommandStateRule{C::PatchGameVga, ShownVgaLayout},
    CommandStateRule{C::Undo, UndoStep},
    CommandStateRule{C::Redo, RedoStep},
    CommandStateRule{C::SelectAll, ShownDisplay},
    CommandStateRule{C::ClearSelection, SelectedDisplay},
    CommandStateRule{C::AlignLeft, AlignableSelection},
    CommandStateRule{C::AlignRight, AlignableSelection},
    CommandStateRule{C::AlignTop, AlignableSelection},
    CommandStateRule{C::AlignBottom, AlignableSelection},
    CommandStateRule{C::DistributeHorizontally, DistributableSelection},
    CommandStateRule{C::DistributeVertically, DistributableSelection},
    CommandStateRule{C::LockPosition, UnlockedSelected},
    CommandStateRule{C::UnlockPosition, LockedSelected},
};

}  // namespace

bool isMet(Requirement requirement, const CommandFacts& facts) {
    // Layout requirements need an open picture as well: layoutShown true with pictureOpen false
    // counts as no layout.
    const bool shown = facts.pictureOpen && facts.layoutShown;
    switch (requirement) {
        case OpenPicture:
            return facts.pictureOpen;
        case ShownLayout:
            return shown;
        case ShownSvgaLayout:
            // The resolution counts only with a shown layout: an SVGA picture without a layout
            // leaves PatchGameSvga off.
            return shown && facts.resolution == CockpitResolution::SVGA;
        case ShownVgaLayout:
            return shown && facts.resolution == CockpitResolution::VGA;
        case ShownDisplay:
            return facts.pictureOpen && facts.displayShown;
        case UndoStep:
            return facts.canUndo;
        case RedoStep:
            return facts.canRedo;
        case SelectedDisplay:
            return facts.pictureOpen && facts.displaySelected;
        case AlignableSelection:
            // Two selected, the other one locked: selectionCount 2, alignableCount 0, off. With
            // that other one unlocked, alignableCount 1, on.
            return facts.pictureOpen && facts.selectionCount >= 2 && facts.alignableCount >= 1;
        case DistributableSelection:
            // Four selected, two of them locked: at most 2 spreadable, so both distribute commands
            // are off.
            return facts.pictureOpen && facts.spreadableCount >= 3;
        case UnlockedSelected:
            // Three selected, all locked: 3 > 3 fails, so Lock Position is off. With two locked, 3
            // > 2 holds and it is on.
            return facts.pictureOpen && facts.selectionCount > facts.lockedSelectionCount;
        case LockedSelected:
            return facts.pictureOpen && facts.lockedSelectionCount > 0;
        case LinkedPainting:
            return facts.pictureOpen && facts.paintingLinked;
        case OpenPictureOrNoneYet:
            // At launch both flags are false, so it is on. With a picture open it is on. After
            // closing, pictureOpenedBefore stays true and pictureOpen is false, so it is off.
            return facts.pictureOpen || !facts.pictureOpenedBefore;
    }
    // Reached only by a value outside the enumerators.
    return false;
}

std::span<const CommandStateRule> commandStateRules() {
    // A view of the static array, valid for the whole run.
    return Rules;
}

// A linear scan. Commands without a row, such as Exit or About, are always enabled.
bool isCommandEnabled(CommandId command, const CommandFacts& facts) {
    for (const CommandStateRule& rule : Rules)
        if (rule.command == command) return isMet(rule.requirement, facts);
    return true;
}

}  // namespace Pitwright
