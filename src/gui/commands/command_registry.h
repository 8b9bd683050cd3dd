// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>

#include "gui/commands/command_ids.h"
#include "gui/commands/command_states.h"

class QAction;
class QWidget;

namespace Pitwright {

// The program's named commands: one QAction per CommandId, whether it sits in
// a menu, on the toolbar or nowhere. Subsystems connect their handlers with
// on() and run each other's commands with trigger(), as a user would press the
// control. A command that is not registered, or registered twice, is a fault
// of the program: it raises std::logic_error at once instead of doing nothing.
//
// Every handler connected through on() runs inside one exception wrapper: an
// error that its command did not catch ends the command and is shown in the
// application's default error box, and never escapes into Qt's event loop.
//
// The enabled states are set here, in one place, from CommandFacts (the
// document and the session as they are); a disabled command does nothing
// when it is triggered.
class CommandRegistry : public QObject {
    Q_OBJECT
public:
    using ErrorSink = std::function<void(const QString&)>;
    // Asked before a command that discards the layout (discardsLayout) runs;
    // false leaves the command undone.
    using DiscardCheck = std::function<bool()>;

    explicit CommandRegistry(QObject* parent = nullptr);

    QAction* add(CommandId id, const QString& text);
    // A control that is not an action but follows the state rules (the zoom list).
    void addControl(CommandId id, QWidget* control);
    bool has(CommandId id) const;

    // The command's action; raises when it is not registered.
    QAction* command(CommandId id) const;
    // The control registered under the id (the zoom list), null if none.
    QWidget* control(CommandId id) const { return controls_.value(id.objectName(), nullptr); }
    // The action of that objectName, null if none (for lookups by control name).
    QAction* find(const QString& controlName) const;
    void trigger(CommandId id) const;

    // Connects a handler to the command's trigger, inside the wrapper.
    template <typename Handler>
    void on(CommandId id, QObject* context, Handler handler) {
        connectGuarded(id, context, std::function<void()>(handler));
        handled_.insert(id.objectName());
    }
    // Connects a handler to a ticked command's toggle, inside the wrapper.
    void onToggled(CommandId id, QObject* context, std::function<void(bool)> handler);
    // Some part of the program runs when the command is pressed.
    bool hasHandler(CommandId id) const { return handled_.contains(id.objectName()); }
    // Runs a body inside the same wrapper (for handlers of other signals).
    void guarded(const std::function<void()>& body) const;
    // Connects a control's signal (a dialog's button, a box's Enter) to a
    // handler inside the same wrapper: a member function of the receiver,
    // or a callable. The signal's arguments are not passed on.
    template <typename Sender, typename Signal, typename Receiver, typename Handler>
    QMetaObject::Connection onSignal(Sender* sender, Signal signal, Receiver* receiver,
                                     Handler handler) const {
        return QObject::connect(sender, signal, receiver, [this, receiver, handler] {
            guarded([&] {
                if constexpr (std::is_member_function_pointer_v<Handler>)
                    (receiver->*handler)();
                else
                    handler();
            });
        });
    }

    void setErrorSink(ErrorSink sink) { errorSink_ = std::move(sink); }
    void setDiscardCheck(DiscardCheck check) { discardCheck_ = std::move(check); }
    void reportError(const QString& text) const;

    // Sets every registered command's enabled state from the facts, then
    // tells the listeners (the Displays On/Off panel).
    void applyStates(const CommandFacts& facts);
    const CommandFacts& facts() const { return facts_; }

signals:
    void statesApplied(const Pitwright::CommandFacts& facts);

private:
    void connectGuarded(CommandId id, QObject* context, std::function<void()> handler);
    void checkNew(CommandId id) const;

    QHash<QString, QAction*> actions_;
    QHash<QString, QWidget*> controls_;
    QSet<QString> handled_;
    CommandFacts facts_;
    ErrorSink errorSink_;
    DiscardCheck discardCheck_;
};

}  // namespace Pitwright
