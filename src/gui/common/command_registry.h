// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>

#include "gui/common/command_states.h"

class QAction;
class QWidget;

namespace Pitwright {

// The program's named commands: one QAction per control name ("FromPCXFile1",
// "BitBtn2", "ButtonPatchSVGA", ...), whether it sits in a menu, on the
// toolbar or nowhere. Subsystems connect their handlers with on() and run each
// other's commands with trigger(), as a user would press the control.
//
// Every handler connected through on() runs inside one exception wrapper: an
// error that its command did not catch ends the command and is shown in the
// application's default error box, and never escapes into Qt's event loop.
class CommandRegistry : public QObject {
    Q_OBJECT
public:
    using ErrorSink = std::function<void(const QString&)>;

    explicit CommandRegistry(QObject* parent = nullptr);

    QAction* add(const QString& name, const QString& text);
    // A control that is not an action but follows the command-state table
    // (the zoom list "ComboBox1").
    void addControl(const QString& name, QWidget* control);

    // The named command; null if unknown.
    QAction* command(const QString& name) const;
    void trigger(const QString& name) const;

    // Connects a handler to the command's trigger, inside the wrapper.
    template <typename Handler>
    void on(const QString& name, QObject* context, Handler handler) {
        if (QAction* action = command(name))
            connectGuarded(action, context, std::function<void()>(handler));
    }
    // Runs a body inside the same wrapper (for handlers of other signals).
    void guarded(const std::function<void()>& body) const;

    void setErrorSink(ErrorSink sink) { errorSink_ = std::move(sink); }
    void reportError(const QString& text) const;

    // Sets the enabled state of every command the table lists for the event,
    // then tells the listeners (Displays On/Off, status bar, ...).
    void applyCommandEvent(CommandEvent event);

signals:
    void commandEvent(CommandEvent event);

private:
    void connectGuarded(QAction* action, QObject* context, std::function<void()> handler);

    QHash<QString, QAction*> actions_;
    QHash<QString, QWidget*> controls_;
    ErrorSink errorSink_;
};

}  // namespace Pitwright
