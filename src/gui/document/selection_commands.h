// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;

// The commands that work on the selection: Edit > "Select &All" and
// "&Deselect", the Mask menu's Arrange items (align to the primary display,
// distribute) and "&Lock Position" / "&Unlock Position". Each is one call on
// the document; when they are enabled is the command states' business.
class SelectionCommands : public QObject {
    Q_OBJECT
public:
    SelectionCommands(CockpitDocument& document, CommandRegistry& commands, QObject* parent);

private:
    void setShortcuts();
    void connectSignals();

    CockpitDocument& document_;
    CommandRegistry& commands_;
};

}  // namespace Pitwright
