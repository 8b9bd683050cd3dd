// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/document/selection_commands.h"

#include <QAction>
#include <QKeySequence>

#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"

namespace Pitwright {

namespace C = Commands;

// The document and the registry are held by reference, so both must outlive this object.
SelectionCommands::SelectionCommands(CockpitDocument& document, CommandRegistry& commands,
                                     QObject* parent)
    : QObject(parent), document_(document), commands_(commands) {
    setObjectName("SelectionCommands");
    setShortcuts();
    connectSignals();
}

void SelectionCommands::setShortcuts() {
    // Ctrl+A is View > "&All"; Shift+arrows nudge by 10 pixels, so the
    // arranging commands keep off the arrow keys.
    const struct {
        CommandId id;
        const char* keys;
    } shortcuts[] = {
        {C::SelectAll, "Ctrl+Shift+A"},
        {C::ClearSelection, "Esc"},
        {C::AlignLeft, "Ctrl+Shift+L"},
        {C::AlignRight, "Ctrl+Shift+R"},
        {C::AlignTop, "Ctrl+Shift+T"},
        {C::AlignBottom, "Ctrl+Shift+B"},
        {C::DistributeHorizontally, "Ctrl+Shift+H"},
        {C::DistributeVertically, "Ctrl+Shift+V"},
        {C::LockPosition, "Ctrl+L"},
        {C::UnlockPosition, "Ctrl+U"},
    };
    // Each listed command gets its keys from the text form; commands not listed keep the shortcuts
    // they already have.
    for (const auto& shortcut : shortcuts)
        commands_.command(shortcut.id)->setShortcut(QKeySequence::fromString(shortcut.keys));
}

void SelectionCommands::connectSignals() {
    commands_.on(C::SelectAll, this, [this] { document_.selectAllVisible(); });
    // Selecting null empties the selection.
    commands_.on(C::ClearSelection, this, [this] { document_.select(nullptr); });
    const struct {
        CommandId id;
        AlignEdge edge;
    } aligns[] = {{C::AlignLeft, AlignEdge::Left},
                  {C::AlignRight, AlignEdge::Right},
                  {C::AlignTop, AlignEdge::Top},
                  {C::AlignBottom, AlignEdge::Bottom}};
    for (const auto& align : aligns)
        commands_.on(align.id, this, [this, edge = align.edge] { document_.align(edge); });
    commands_.on(C::DistributeHorizontally, this,
                 [this] { document_.distribute(SpreadAxis::Horizontal); });
    commands_.on(C::DistributeVertically, this,
                 [this] { document_.distribute(SpreadAxis::Vertical); });
    // The selection is read when the command runs, not when it is connected, so the lock acts on
    // whatever is selected then.
    commands_.on(C::LockPosition, this,
                 [this] { document_.setLocked(document_.selection(), true); });
    commands_.on(C::UnlockPosition, this,
                 [this] { document_.setLocked(document_.selection(), false); });
}

}  // namespace Pitwright
