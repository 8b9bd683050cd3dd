// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "core/catalogue.h"

class QWidget;

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class Prompts;

// The commands that connect the cockpit in the editor with the game's
// executable: "Load Mask from GP2", "Export mask to GP2" with the patch of one
// resolution (the hidden ButtonPatchSVGA / ButtonPatchVGA), and "&Clear Mask".
// The layout always travels in the resolution of the open picture; the other
// resolution's values in GP2.EXE are never touched.
class LayoutCommands : public QObject {
    Q_OBJECT
public:
    LayoutCommands(CockpitDocument& document, CommandRegistry& commands, Prompts& prompts,
                   QWidget& frame);

private:
    void connectSignals();

    void loadLayoutFromGame();
    // "&Patch GP2": the layout shown into the offsets of its picture's resolution.
    void patchGame();
    void hideAllDisplays();

    void patchGameLayout(CockpitResolution resolution);

    CockpitDocument& document_;
    CommandRegistry& commands_;
    Prompts& prompts_;
    QWidget& frame_;
};

}  // namespace Pitwright
