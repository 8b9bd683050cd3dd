// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class DirectPatchDialog;
class EditorHost;
class LoadLayoutDialog;
class PictureLoader;
class Prompts;
class SaveLayoutDialog;
class Session;

// The layout-file commands: "From ZL&T File" with its author dialog and the
// hidden loadzlt, "Load Mask from ZLT file", "&Save to ZLT File" (its toolbar
// button BitBtn3 shows the same action), "&Direct Patch". Their dialogs are made once, at
// start-up, by the create...() calls.
class LayoutFileCommands : public QObject {
    Q_OBJECT
public:
    LayoutFileCommands(CockpitDocument& document, Session& session, CommandRegistry& commands,
                       Prompts& prompts, PictureLoader& pictures, EditorHost& editor,
                       QWidget& frame);

    QWidget* createDirectPatchDialog();
    QWidget* createLoadDialog();
    QWidget* createSaveDialog();

    // "&Save to ZLT File" as an answer to the unsaved-layout question: shows
    // the dialog and returns when the player has left it.
    void saveAndWait();

private:
    void connectSignals();
    void openLayoutFile();
    void loadChosenLayoutFile();
    void loadLayoutFromFile();
    void saveLayoutFile();
    void showDirectPatch();

    CockpitDocument& document_;
    Session& session_;
    CommandRegistry& commands_;
    Prompts& prompts_;
    PictureLoader& pictures_;
    EditorHost& editor_;
    QWidget& frame_;
    QPointer<DirectPatchDialog> directPatch_;
    QPointer<LoadLayoutDialog> loadDialog_;
    QPointer<SaveLayoutDialog> saveDialog_;
};

}  // namespace Pitwright
