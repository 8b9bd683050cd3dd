// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class Prompts;

// File > "Export Template...": the open cockpit picture with the zones of
// the displays shown, where the layout puts them, as an OpenRaster file to
// paint on (painting/cockpit_template, export-template's too). Never written
// over the game's files nor the picture itself; written whole or not at all.
class TemplateExport : public QObject {
    Q_OBJECT
public:
    TemplateExport(CockpitDocument& document, CommandRegistry& commands, Prompts& prompts,
                   QWidget& frame);

private:
    void exportTemplate();

    CockpitDocument& document_;
    CommandRegistry& commands_;
    Prompts& prompts_;
    QWidget& frame_;
};

}  // namespace Pitwright
