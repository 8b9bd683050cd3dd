// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/commands/command_registry.h"

#include <QAction>
#include <QWidget>
#include <stdexcept>

namespace Pitwright {

CommandRegistry::CommandRegistry(QObject* parent) : QObject(parent) {
    setObjectName("CommandRegistry");
}

// An id counts as taken whether it names an action or a control, so add and addControl cannot
// reuse each other's ids.
void CommandRegistry::checkNew(CommandId id) const {
    if (has(id))
        throw std::logic_error("The command " + std::string(id.controlName()) +
                               " is registered twice");
}

QAction* CommandRegistry::add(CommandId id, const QString& text) {
    checkNew(id);
    auto* action = new QAction(text, this);
    action->setObjectName(id.objectName());
    // The first state comes from the facts last applied, which are default-constructed until
    // applyStates runs. An action added later starts in step with the rest: Undo added while
    // facts_.canUndo is false starts disabled.
    action->setEnabled(isCommandEnabled(id, facts_));
    actions_.insert(id.objectName(), action);
    return action;
}

void CommandRegistry::addControl(CommandId id, QWidget* control) {
    checkNew(id);
    control->setEnabled(isCommandEnabled(id, facts_));
    controls_.insert(id.objectName(), control);
}

bool CommandRegistry::has(CommandId id) const {
    return actions_.contains(id.objectName()) || controls_.contains(id.objectName());
}

QAction* CommandRegistry::command(CommandId id) const {
    // Only actions count here. An id registered through addControl throws just as an unknown one
    // does, so trigger and the on* connections need an action.
    if (QAction* action = actions_.value(id.objectName(), nullptr)) return action;
    throw std::logic_error("There is no command " + std::string(id.controlName()));
}

QAction* CommandRegistry::find(const QString& controlName) const {
    return actions_.value(controlName, nullptr);
}

void CommandRegistry::trigger(CommandId id) const {
    command(id)->trigger();
}

void CommandRegistry::connectGuarded(CommandId id, QObject* context,
                                     std::function<void()> handler) {
    // The question comes from here, so no road that opens, loads or closes
    // can forget it (the toolbar, the recent files, a command pressed by code).
    const bool asks = discardsLayout(id);
    // The context ends the connection when it is destroyed.
    connect(command(id), &QAction::triggered, context, [this, asks, handler = std::move(handler)] {
        guarded([&] {
            if (asks && discardCheck_ && !discardCheck_()) return;
            handler();
        });
    });
}

void CommandRegistry::onToggled(CommandId id, QObject* context, std::function<void(bool)> handler) {
    connect(command(id), &QAction::toggled, context,
            [this, handler = std::move(handler)](bool on) { guarded([&] { handler(on); }); });
    // on() and onToggled both record the id, which is all hasHandler reads.
    handled_.insert(id.objectName());
}

void CommandRegistry::guarded(const std::function<void()>& body) const {
    try {
        body();
    } catch (const std::exception& error) {
        reportError(QString::fromStdString(error.what()));
    }
}

void CommandRegistry::reportError(const QString& text) const {
    // With no sink, the message is dropped and the command has simply ended.
    if (errorSink_) errorSink_(text);
}

void CommandRegistry::applyStates(const CommandFacts& facts) {
    // Stored first, so commands added after this call start from the same facts.
    facts_ = facts;
    // Only listed commands are touched. Listed ids that were never registered find null in both
    // lookups and are skipped.
    for (const CommandStateRule& rule : commandStateRules()) {
        const bool enabled = isMet(rule.requirement, facts);
        const QString name = rule.command.objectName();
        if (QAction* action = actions_.value(name, nullptr)) action->setEnabled(enabled);
        if (QWidget* control = controls_.value(name, nullptr)) control->setEnabled(enabled);
    }
    // Sent after every state is set, so listeners see them all consistent.
    emit statesApplied(facts);
}

}  // namespace Pitwright
