// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class StatusSink;
struct Instrument;

// The status bar's readout of the selected display: its hint in panel 1 and
// its position in panels 3 and 5, written in this one place whenever the
// selection or its position changes; cleared when the editor closes.
class StatusReadout : public QObject {
    Q_OBJECT
public:
    StatusReadout(CockpitDocument& document, CommandRegistry& commands, StatusSink& status,
                  QObject* parent);

private:
    void show(const Instrument* instrument);

    CockpitDocument& document_;
    StatusSink& status_;
};

}  // namespace Pitwright
