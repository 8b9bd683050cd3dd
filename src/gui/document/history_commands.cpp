// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/document/history_commands.h"

#include <QAction>
#include <QKeySequence>
#include <QUndoStack>

#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"

namespace Pitwright {

namespace {

// A step's name is shown as it is: an ampersand in it is no mnemonic.
QString caption(const QString& verb, bool possible, const QString& step) {
    // Returns the bare verb when there is nothing to take back or the step has no name; otherwise
    // it appends the step name with each '&' doubled, e.g. "&Undo" and "Move A&B" give "&Undo Move
    // A&&B".
    if (!possible || step.isEmpty()) return verb;
    return verb + ' ' + QString(step).replace('&', "&&");
}

}  // namespace

HistoryCommands::HistoryCommands(CockpitDocument& document, CommandRegistry& commands,
                                 QObject* parent)
    : QObject(parent), document_(document), commands_(commands) {
    setObjectName("HistoryCommands");
    // Both actions come from the registry; only their shortcuts are set here, and Redo gets two of
    // them.
    undo1_ = commands_.command(Commands::Undo);
    redo1_ = commands_.command(Commands::Redo);
    undo1_->setShortcut(QKeySequence::fromString("Ctrl+Z"));
    redo1_->setShortcuts(
        {QKeySequence::fromString("Ctrl+Shift+Z"), QKeySequence::fromString("Ctrl+Y")});
    connectSignals();
    showState();
}

void HistoryCommands::connectSignals() {
    // The registry routes the Undo and Redo commands to this object's undo() and redo(), with this
    // object as the receiver.
    commands_.on(Commands::Undo, this, [this] { undo(); });
    commands_.on(Commands::Redo, this, [this] { redo(); });
    QUndoStack& stack = document_.undoStack();
    connect(&stack, &QUndoStack::indexChanged, this, &HistoryCommands::showState);
    connect(&stack, &QUndoStack::canUndoChanged, this, &HistoryCommands::showState);
    connect(&stack, &QUndoStack::canRedoChanged, this, &HistoryCommands::showState);
    // The text signals cover a step whose name changes while the history index stays the same.
    connect(&stack, &QUndoStack::undoTextChanged, this, &HistoryCommands::showState);
    connect(&stack, &QUndoStack::redoTextChanged, this, &HistoryCommands::showState);
}

void HistoryCommands::undo() {
    document_.undoStack().undo();
}

void HistoryCommands::redo() {
    document_.undoStack().redo();
}

void HistoryCommands::showState() {
    // The QPointers turn null once the actions are destroyed, so history signals that arrive later
    // touch nothing.
    if (!undo1_ || !redo1_) return;
    const QUndoStack& stack = document_.undoStack();
    QAction* undo = undo1_;
    QAction* redo = redo1_;
    // Whether they are enabled is the command states' business.
    undo->setText(caption("&Undo", stack.canUndo(), stack.undoText()));
    redo->setText(caption("&Redo", stack.canRedo(), stack.redoText()));
}

}  // namespace Pitwright
