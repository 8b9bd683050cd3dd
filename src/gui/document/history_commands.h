// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;

// The Edit menu's "&Undo" (Undo1) and "&Redo" (Redo1) over the document's
// history: each caption names the step it would take back or do again
// ("&Undo Move Gear Gauge"), and each is enabled only when there is such a step.
class HistoryCommands : public QObject {
    Q_OBJECT
public:
    HistoryCommands(CockpitDocument& document, CommandRegistry& commands, QObject* parent);

private:
    void connectSignals();
    void undo();
    void redo();
    void showState();

    CockpitDocument& document_;
    CommandRegistry& commands_;
    // The program's end takes the actions away before the history.
    QPointer<QAction> undo1_;
    QPointer<QAction> redo1_;
};

}  // namespace Pitwright
