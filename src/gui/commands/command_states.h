// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include "core/catalogue.h"
#include "gui/commands/command_ids.h"

namespace Pitwright {

// What the commands' enabled states depend on: the document and the session
// as they are now. Nothing here remembers how they got so, so an undo, a redo
// or a failed load cannot leave a command enabled that the document does not
// support.
struct CommandFacts {
    bool pictureOpen = false;
    CockpitResolution resolution = CockpitResolution::SVGA;
    // A whole layout was shown for the open picture (and not undone since).
    bool layoutShown = false;
    // At least one display is shown (an outline on the picture).
    bool displayShown = false;
    bool displaySelected = false;
    // How many displays are selected, and how many of them are locked.
    int selectionCount = 0;
    int lockedSelectionCount = 0;
    // Selected, not locked and not the primary: what an align can move.
    int alignableCount = 0;
    // Selected and neither locked nor hidden: what a distribute spreads.
    int spreadableCount = 0;
    bool canUndo = false;
    bool canRedo = false;
    // This copy of the program has opened a picture at some time.
    bool pictureOpenedBefore = false;
    // The open picture is linked to the painting it was imported from.
    bool paintingLinked = false;

    friend bool operator==(const CommandFacts&, const CommandFacts&) = default;
};

// What a command needs to be enabled.
enum class Requirement {
    OpenPicture,
    ShownLayout,      // a layout shown for the open picture
    ShownSvgaLayout,  // ... and the picture is SVGA
    ShownVgaLayout,   // ... and the picture is VGA
    ShownDisplay,     // a display shown on the open picture
    UndoStep,
    RedoStep,
    SelectedDisplay,
    AlignableSelection,      // two or more selected, one besides the primary unlocked
    DistributableSelection,  // three or more selected and unlocked
    UnlockedSelected,        // a selected display that is not locked
    LockedSelected,          // a selected display that is locked
    LinkedPainting,          // the open picture follows the painting it came from
    // The toolbar's graphics-program button: enabled until a picture that
    // was opened is closed again (the menu item stays enabled throughout).
    OpenPictureOrNoneYet,
};

bool isMet(Requirement requirement, const CommandFacts& facts);

struct CommandStateRule {
    CommandId command;
    Requirement requirement;
};

// Which command needs what. Commands not listed are always enabled.
std::span<const CommandStateRule> commandStateRules();

// Whether the command is enabled for these facts.
bool isCommandEnabled(CommandId command, const CommandFacts& facts);

}  // namespace Pitwright
