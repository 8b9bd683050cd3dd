// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "core/catalogue.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace Pitwright {

class CommandRegistry;
class Prompts;

// "Load ZLT File - Author Info" ("FormLoadFromZLT"): shows who made a layout
// file after its picture has been written out where the user chose; "&OK"
// then opens picture and layout in the editor (the hidden command loadzlt).
class LoadLayoutDialog : public QDialog {
    Q_OBJECT
public:
    LoadLayoutDialog(CommandRegistry& commands, Prompts& prompts);

    // The showing step: reads the file, asks where its picture goes, writes it
    // and fills the fields. Returns LayoutFileRead; false when the file cannot
    // be read, the picture cannot be written or the user cancelled.
    bool readLayoutFile(const QString& layoutFile);
    void acceptLayout();
    void showHelp();

    bool LayoutFileRead = false;
    QString layoutFile() const { return layoutFile_; }
    QString pictureFile() const { return pictureFile_; }
    CockpitResolution resolution() const { return resolution_; }
    // The layout read with everything else in the showing step.
    const CockpitLayout& layout() const { return layout_; }

    QGroupBox* GroupAuthor = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditEmail = nullptr;
    QLineEdit* EditDate = nullptr;
    QLineEdit* EditPicture = nullptr;
    QPlainTextEdit* MemoComment = nullptr;
    QGroupBox* RadioGroupType = nullptr;
    QRadioButton* RadioSVGA = nullptr;
    QRadioButton* RadioVGA = nullptr;
    QLabel* LabelVersion = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonOK = nullptr;

private:
    void connectSignals();
    void clearFields();

    CommandRegistry& commands_;
    Prompts& prompts_;
    QString layoutFile_;
    QString pictureFile_;  // the picture written last in this run
    CockpitResolution resolution_ = CockpitResolution::SVGA;
    CockpitLayout layout_{};
};

}  // namespace Pitwright
