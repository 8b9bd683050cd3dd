// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/common/command_registry.h"

#include <QAction>
#include <QWidget>

namespace Pitwright {

CommandRegistry::CommandRegistry(QObject* parent) : QObject(parent) {
    setObjectName("CommandRegistry");
}

// No duplicate check: QHash::insert replaces the entry, and the earlier action stays a child of
// the registry.
QAction* CommandRegistry::add(const QString& name, const QString& text) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    actions_.insert(name, action);
    return action;
}

void CommandRegistry::addControl(const QString& name, QWidget* control) {
    controls_.insert(name, control);
}

// Null for unknown names, so trigger and on() silently do nothing for them.
QAction* CommandRegistry::command(const QString& name) const {
    return actions_.value(name, nullptr);
}

void CommandRegistry::trigger(const QString& name) const {
    if (QAction* action = command(name)) action->trigger();
}

void CommandRegistry::connectGuarded(QAction* action, QObject* context,
                                     std::function<void()> handler) {
    connect(action, &QAction::triggered, context,
            [this, handler = std::move(handler)] { guarded(handler); });
}

void CommandRegistry::guarded(const std::function<void()>& body) const {
    try {
        body();
    } catch (const std::exception& error) {
        reportError(QString::fromStdString(error.what()));
    }
}

void CommandRegistry::reportError(const QString& text) const {
    if (errorSink_) errorSink_(text);
}

void CommandRegistry::applyCommandEvent(CommandEvent event) {
    // A row whose column for the event is empty leaves its command as it is. After LayoutShown,
    // "BitBtn3" keeps its state and "BitBtn2" becomes enabled.
    for (const CommandStateRow& row : commandStateTable()) {
        const std::optional<bool> state = row.stateAfter(event);
        if (!state) continue;
        // A string_view carries no terminator, so its size is passed explicitly.
        const QString name = QString::fromLatin1(row.command.data(), qsizetype(row.command.size()));
        // An action wins over a control of the same name.
        if (QAction* action = command(name))
            action->setEnabled(*state);
        else if (QWidget* control = controls_.value(name, nullptr))
            control->setEnabled(*state);
    }
    // Emitted after every row is applied.
    emit commandEvent(event);
}

}  // namespace Pitwright
