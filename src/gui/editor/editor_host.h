// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include "gui/editor/editor_window.h"

class QMdiArea;

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class EditorWindow;
class ZoomLevel;

// The one editor window's life: it appears when the document opens a picture
// (replacing the window of an earlier picture) and goes when the document
// closes it. closeEditor() is the editor's closing steps, run by "&Close File",
// the window's close box and a loader that replaces the picture that way.
// The hidden command "setvalues" re-reads the mask's look into the open window.
class EditorHost : public QObject {
    Q_OBJECT
public:
    EditorHost(CockpitDocument& document, ZoomLevel& zoom, CommandRegistry& commands,
               QMdiArea& area, QObject* parent);

    EditorWindow* window() const { return window_; }
    void closeEditor();

private:
    void pictureChanged();

    CockpitDocument& document_;
    ZoomLevel& zoom_;
    CommandRegistry& commands_;
    QMdiArea& area_;
    QPointer<EditorWindow> window_;
};

}  // namespace Pitwright
