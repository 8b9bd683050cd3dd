// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <optional>

#include "core/catalogue.h"

class QWidget;

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class EditorHost;
class Prompts;
class Session;
class ZoomLevel;

// Opening a cockpit picture: "From PC&X File", "Load Cockpit File" and
// "Current &VGA/&SVGA Cockpit". Each ends with the picture in a new editor
// window at 100 %, and the layout from the game when Options/Mask asks for it.
class PictureLoader : public QObject {
    Q_OBJECT
public:
    PictureLoader(CockpitDocument& document, Session& session, ZoomLevel& zoom,
                  CommandRegistry& commands, Prompts& prompts, EditorHost& editor, QWidget& frame);

    // Shared with the layout-file loader: the picture shown in a new editor
    // window at 100 %, the command states of an opened picture.
    void showPicture(const QImage& picture, const QString& path,
                     std::optional<CockpitResolution> resolution);
    // Writes Paths/LastPath (folder of the picture) and CurrentPCXFile/Location.
    static void rememberPicture(const QString& path);

private:
    void connectSignals();
    void openPictureFile();
    void openCockpitFile();
    void openGameVgaCockpit();
    void openGameSvgaCockpit();
    void loadCurrentCockpit(CockpitResolution resolution);
    void loadMaskIfAsked();

    CockpitDocument& document_;
    Session& session_;
    ZoomLevel& zoom_;
    CommandRegistry& commands_;
    Prompts& prompts_;
    EditorHost& editor_;
    QWidget& frame_;
};

}  // namespace Pitwright
