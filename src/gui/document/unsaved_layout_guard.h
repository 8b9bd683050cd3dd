// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class Prompts;
class Session;

// The question before a layout with unsaved changes goes (the program
// closed, the picture closed, another picture or layout file opened, a mask
// loaded over it): "&Patch GP2" (where the patch is enabled), "&Save to ZLT
// File...", "&Discard" or "Cancel". The registry asks it before every command
// that discards the layout; the main window before it closes.
class UnsavedLayoutGuard : public QObject {
    Q_OBJECT
public:
    // `saveLayout` shows the Save to ZLT dialog and returns when it is left.
    UnsavedLayoutGuard(CockpitDocument& document, Session& session, CommandRegistry& commands,
                       Prompts& prompts, QWidget& frame, std::function<void()> saveLayout);

    // True when the layout may go: it has no unsaved changes, or the player
    // patched it, saved it or discarded it. Cancel, or a patch or save that
    // did not happen, keeps everything as it was and answers false.
    bool mayDiscardLayout();

    // "The layout of CPITHI.PCX has changes that are not in GP2.EXE or a layout file."
    static QString question(const QString& picturePath);

private:
    CockpitDocument& document_;
    Session& session_;
    CommandRegistry& commands_;
    Prompts& prompts_;
    QWidget& frame_;
    std::function<void()> saveLayout_;
};

}  // namespace Pitwright
