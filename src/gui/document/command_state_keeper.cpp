// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/document/command_state_keeper.h"

#include <QUndoStack>

#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/document/session.h"

namespace Pitwright {

// Gathers everything applyStates needs in one fresh read, so no fact carries over from an earlier
// call.
CommandFacts commandFacts(const CockpitDocument& document, const Session& session) {
    CommandFacts facts;
    facts.pictureOpen = document.hasPicture();
    facts.resolution = document.resolution();
    // A layout counts as shown only while a picture is open, whatever layoutShown() still says
    // after a close.
    facts.layoutShown = document.hasPicture() && document.layoutShown();
    // Stops at the first visible display: one shown display is enough to make displayShown true.
    for (int number = 0; number < InstrumentCount && !facts.displayShown; ++number)
        facts.displayShown = document.isVisible(instrumentByNumber(number));
    facts.displaySelected = document.selected() != nullptr;
    facts.selectionCount = document.selectionCount();
    facts.lockedSelectionCount = document.lockedSelectionCount();
    // The primary is left out here and counted below; e.g. three selected, one of them locked,
    // primary not locked: alignable 1, spreadable 2.
    facts.alignableCount = document.movableSelectionCount(false);
    facts.spreadableCount = document.movableSelectionCount(true);
    facts.canUndo = document.undoStack().canUndo();
    facts.canRedo = document.undoStack().canRedo();
    // Any remembered last picture path counts as a picture opened before.
    facts.pictureOpenedBefore = !session.lastPicture().isEmpty();
    facts.paintingLinked = document.paintingLink().has_value();
    return facts;
}

// Every connected signal recomputes all facts at once, so the command states match the document
// however it got there.
CommandStateKeeper::CommandStateKeeper(CockpitDocument& document, Session& session,
                                       CommandRegistry& commands, QObject* parent)
    : QObject(parent), document_(document), session_(session), commands_(commands) {
    setObjectName("CommandStateKeeper");
    const auto recompute = [this] { update(); };
    connect(&document, &CockpitDocument::pictureChanged, this, recompute);
    connect(&document, &CockpitDocument::layoutReset, this, recompute);
    connect(&document, &CockpitDocument::selectionChanged, this, recompute);
    connect(&document, &CockpitDocument::lockChanged, this, recompute);
    connect(&document, &CockpitDocument::visibilityChanged, this, recompute);
    connect(&document, &CockpitDocument::paintingLinkChanged, this, recompute);
    QUndoStack& stack = document.undoStack();
    // The history signals cover undo and redo, which change what can be undone without going
    // through a document call.
    connect(&stack, &QUndoStack::indexChanged, this, recompute);
    connect(&stack, &QUndoStack::canUndoChanged, this, recompute);
    connect(&stack, &QUndoStack::canRedoChanged, this, recompute);
    connect(&stack, &QUndoStack::cleanChanged, this, recompute);
    connect(&session, &Session::lastPictureChanged, this, recompute);
    // Sets the states once at construction, before any signal has fired.
    update();
}

void CommandStateKeeper::update() {
    // The registry gets the whole set of facts each time, never only what changed.
    commands_.applyStates(commandFacts(document_, session_));
}

}  // namespace Pitwright
