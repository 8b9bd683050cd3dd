// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class EditorHost;
class Prompts;

// File > "Export Picture...": the cockpit as the editor shows it, at the
// current zoom with the displays' outlines, saved as a PNG picture for
// showing a design to others; or, chosen among the save dialog's file types,
// the cockpit picture alone at its own size, for painting on. The file is
// written whole or not at all.
class PictureExport : public QObject {
    Q_OBJECT
public:
    PictureExport(CockpitDocument& document, EditorHost& editor, CommandRegistry& commands,
                  Prompts& prompts, QWidget& frame);

private:
    void exportPicture();

    CockpitDocument& document_;
    EditorHost& editor_;
    CommandRegistry& commands_;
    Prompts& prompts_;
    QWidget& frame_;
};

}  // namespace Pitwright
