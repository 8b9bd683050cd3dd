// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace Pitwright {

class CockpitDocument;
class StatusSink;
struct Instrument;

// The status bar's readout of the selected display: its hint in panel 1 and
// its position in panels 3 and 5, written in this one place whenever the
// selection or its position changes; empty while nothing is selected.
class StatusReadout : public QObject {
    Q_OBJECT
public:
    StatusReadout(CockpitDocument& document, StatusSink& status, QObject* parent);

private:
    void show(const Instrument* instrument);

    CockpitDocument& document_;
    StatusSink& status_;
};

}  // namespace Pitwright
