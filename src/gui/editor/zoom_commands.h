// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QComboBox;

namespace Pitwright {

class CommandRegistry;
class EditorHost;
class ZoomLevel;

// The editor's zoom commands: "1:1" and the Zoom and Default pointer modes.
// They change the zoom level; the toolbar's zoom list follows it (the frame
// that owns the toolbar listens), so no command writes a toolbar widget.
class ZoomCommands : public QObject {
    Q_OBJECT
public:
    ZoomCommands(ZoomLevel& zoom, EditorHost& editor, CommandRegistry& commands, QObject* parent);

private:
    void connectSignals();
    void showActualSize();
    void useZoomPointer();
    void useDefaultPointer();

    ZoomLevel& zoom_;
    EditorHost& editor_;
    CommandRegistry& commands_;
};

}  // namespace Pitwright
