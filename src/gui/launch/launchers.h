// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

namespace Pitwright {

class CommandRegistry;
class Prompts;
class Session;

// "Launch GP2", "Launch GP2Edit" and "Launch Graphics Program": each reads
// its program from the settings when it runs and starts it on its own, with
// an argument list and a working folder; the program is not waited for. The
// graphics program gets the picture this copy opened last (the session's).
class Launchers : public QObject {
    Q_OBJECT
public:
    Launchers(const Session& session, CommandRegistry& commands, Prompts& prompts, QWidget& frame,
              QObject* parent);

    void launchGame();
    void launchGameEditor();
    void launchGraphicsProgram();

private:
    void connectSignals();
    void launch(const QString& configured, const QStringList& arguments,
                const QString& workingFolder);

    const Session& session_;
    CommandRegistry& commands_;
    Prompts& prompts_;
    QWidget& frame_;
};

}  // namespace Pitwright
