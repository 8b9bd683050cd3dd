// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace Pitwright {

class CockpitDocument;
class StatusSink;
struct Instrument;

// The status bar's readout of the selected display (the primary one): its
// hint in panel 1 and its position in panels 3 and 5, and in panel 6 how many
// are selected when there are more than one; written in this one place
// whenever the selection or its position changes; empty while nothing is
// selected.
// "3 displays": the count the status bar and the navigator show beside the
// primary display; empty for one or none.
QString selectionCountText(int count);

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
