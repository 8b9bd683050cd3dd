// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QList>

#include "core/catalogue.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace Pitwright {

class CommandRegistry;
class PreviewOutline;
class Prompts;

// "Direct Patch " ("FormDirectPatch"): installs a layout file into the game
// without the editor. A preview shows the file's picture with the outlines of
// all displays; "&Patch GP2" writes its layout into GP2.EXE and, if the user
// wants, its picture in place of the game's.
class DirectPatchDialog : public QDialog {
    Q_OBJECT
public:
    DirectPatchDialog(CommandRegistry& commands, Prompts& prompts);

    // Resets the dialog (each time it is shown).
    void clearForNewPatch();
    void loadLayoutFile();
    void patchGameFromLayoutFile();
    void closeDialog();
    void showHelp();

    bool SvgaFileLoaded = false;
    bool VgaFileLoaded = false;
    QString layoutFile() const { return layoutFile_; }
    QString temporaryPicture() const { return temporaryPicture_; }

    QGroupBox* GroupCockpit = nullptr;
    QFrame* PanelPreview = nullptr;
    QLabel* ImagePreview = nullptr;
    QGroupBox* GroupInfo = nullptr;
    QRadioButton* RadioVGA = nullptr;
    QRadioButton* RadioSVGA = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonLoad = nullptr;
    QPushButton* ButtonPatch = nullptr;
    QPushButton* ButtonOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void connectSignals();
    void setPreviewHeight(int height);
    void showOutlines(const CockpitLayout& layout, CockpitResolution resolution);
    void patchGame(CockpitResolution resolution);
    void usePicture(CockpitResolution resolution);

    CommandRegistry& commands_;
    Prompts& prompts_;
    QList<PreviewOutline*> outlines_;
    QString layoutFile_;
    QString temporaryPicture_;
};

}  // namespace Pitwright
