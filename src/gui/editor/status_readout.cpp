// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/status_readout.h"

#include "gui/document/cockpit_document.h"
#include "gui/prompts/status_sink.h"

namespace Pitwright {

// Returns e.g. "3 displays" for a count of 3, and an empty string for 1, 0 or a negative count, so
// a single selection shows no count.
QString selectionCountText(int count) {
    return count > 1 ? QString("%1 displays").arg(count) : QString();
}

// Each of the four document signals redraws the readout from what the document holds now, so the
// panels never keep a value from before the change.
StatusReadout::StatusReadout(CockpitDocument& document, StatusSink& status, QObject* parent)
    : QObject(parent), document_(document), status_(status) {
    connect(&document, &CockpitDocument::selectionChanged, this, &StatusReadout::show);
    connect(&document, &CockpitDocument::instrumentMoved, this,
            [this](const Instrument& instrument) {
                // Only a move of the selected display redraws the readout. The test compares
                // addresses, so the signal's instrument must be the very object that selected()
                // returns.
                if (&instrument == document_.selected()) show(&instrument);
            });
    // A reset layout or a new picture can move the selected display without a move signal, so its
    // position is read again.
    connect(&document, &CockpitDocument::layoutReset, this, [this] { show(document_.selected()); });
    connect(&document, &CockpitDocument::pictureChanged, this,
            [this] { show(document_.selected()); });
}

// The readout is the selected display's, or empty: never a display that was
// selected before.
void StatusReadout::show(const Instrument* instrument) {
    // With nothing selected, all four panels are blanked, not only the position.
    if (!instrument) {
        for (int panel :
             {StatusPanels::X, StatusPanels::Y, StatusPanels::Hint, StatusPanels::Count})
            status_.setStatusText(panel, QString());
        return;
    }
    status_.setStatusText(StatusPanels::Count, selectionCountText(document_.selectionCount()));
    // The hint is built from its bytes with an explicit length, read as Latin-1, so it needs no
    // terminating zero.
    status_.setStatusText(StatusPanels::Hint,
                          QString::fromLatin1(instrument->hint.data(),
                                              static_cast<qsizetype>(instrument->hint.size())));
    // The position comes from the document, not from the instrument record.
    const QPoint position = document_.position(*instrument);
    status_.setStatusText(StatusPanels::X, QString::number(position.x()));
    status_.setStatusText(StatusPanels::Y, QString::number(position.y()));
}

}  // namespace Pitwright
