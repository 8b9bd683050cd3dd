// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class Prompts;

// File > "Export Palette...": the open cockpit picture's 256 colours as a
// paint program's palette (GIMP .gpl, Adobe .act, JASC .pal or a .png of
// swatches, by the file type or extension chosen), so a painting is made in
// the game's colours from the first stroke. Never written over the game's
// files nor the picture itself; written whole or not at all.
class PaletteExport : public QObject {
    Q_OBJECT
public:
    PaletteExport(CockpitDocument& document, CommandRegistry& commands, Prompts& prompts,
                  QWidget& frame);

private:
    void exportPalette();

    CockpitDocument& document_;
    CommandRegistry& commands_;
    Prompts& prompts_;
    QWidget& frame_;
};

}  // namespace Pitwright
