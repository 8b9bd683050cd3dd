// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <filesystem>

#include "core/catalogue.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Pitwright {

class CommandRegistry;
class Prompts;

// "Set mask to default" ("FormSetDefault"), opened by Options > "&Set Mask to
// default": copies the layout of the game as shipped (the GP2.EXE on the game
// CD, only ever read) into the installed GP2.EXE, for one or both
// resolutions, and on request the shipped cockpit pictures into the game's
// bitmaps folder. Before the restore it shows how many values of each
// resolution would change. Created once at start-up, hidden when left.
class SetDefaultDialog : public QDialog {
    Q_OBJECT
public:
    enum MaskChoice { OnlyVga, OnlySvga, VgaAndSvga };
    enum GraphicsChoice { OnlyVgaGraphics, OnlySvgaGraphics, BothGraphics, NoGraphics };

    SetDefaultDialog(Prompts& prompts, CommandRegistry& commands, QWidget& frame);

    QString sourcePath() const;
    void setSourcePath(const QString& path);
    void setMaskChoice(MaskChoice choice);
    void setGraphicsChoice(GraphicsChoice choice);
    // "SVGA: 12 of 59 values differ" and the VGA line.
    QString differencesText() const;

    void chooseSourceGameExe();
    void restoreAndClose();
    void cancel();
    void showHelp();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void connectSignals();
    void showDifferences();
    bool restore();

    Prompts& prompts_;
    CommandRegistry& commands_;
    QWidget& frame_;
    std::filesystem::path targetPath_;  // the configured GP2.EXE
    QLineEdit* filenameEdit1_ = nullptr;
    QToolButton* filenameEdit1Button_ = nullptr;
    QButtonGroup* radioGroup1_ = nullptr;
    QButtonGroup* radioGroup2_ = nullptr;
    QLabel* labelDifferences_ = nullptr;
    QPushButton* buttonRestore_ = nullptr;
    QPushButton* buttonCancel_ = nullptr;
    QPushButton* buttonHelp_ = nullptr;
};

}  // namespace Pitwright
