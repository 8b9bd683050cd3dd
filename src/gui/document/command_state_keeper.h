// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <optional>

#include "gui/commands/command_states.h"

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class Session;

// The facts the command states depend on, read from the document and the session.
CommandFacts commandFacts(const CockpitDocument& document, const Session& session);

// Recomputes every command's enabled state whenever the document or the
// session changes (a picture opened or closed, a layout shown, an undo or a
// redo, the selection), so the states never depend on which road led there.
class CommandStateKeeper : public QObject {
    Q_OBJECT
public:
    CommandStateKeeper(CockpitDocument& document, Session& session, CommandRegistry& commands,
                       QObject* parent);
    void update();

private:
    CockpitDocument& document_;
    Session& session_;
    CommandRegistry& commands_;
    std::optional<CommandFacts> applied_;
};

}  // namespace Pitwright
