// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeView;

namespace Pitwright {

class CommandRegistry;
class Prompts;
struct GamePicturePaths;
enum class TransferMode;

// "Arrange Cockpits" ("FormArrangeCockpits"): the cockpit pictures of the
// game's bitmaps folder on the left, those of any other folder on the right
// (a few places, a folder tree, the folder's pictures), a preview of the
// picture last clicked, and two buttons that copy or move a picture from one
// side to the other. Created once; lists, selections, the operation and the
// right-hand folder stay as they were between showings, while the game's
// folder follows the configured game path at every showing.
class ArrangeCockpits : public QDialog {
    Q_OBJECT
public:
    ArrangeCockpits(CommandRegistry& commands, Prompts& prompts, QWidget& frame);

    QString gameBitmapsFolder() const { return gameFolder_; }
    QString availableFolder() const { return availableFolder_; }
    void setAvailableFolder(const QString& folder);

    void previewGamePicture();
    void previewAvailablePicture();
    void chooseCopy();
    void chooseMove();
    void showDrive(int index);
    void showChosenFolder();
    void copyIntoGame();   // right to left, into the game
    void copyOutOfGame();  // left to right, out of the game
    void showHelp();
    void closeDialog();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void connectSignals();
    void fillPlaces();
    void readLists();
    void preview(const QString& path);
    void transfer(const QString& source, const QString& target);
    void transferIntoGame(const QString& source, const GamePicturePaths& target);
    TransferMode mode() const;

    CommandRegistry& commands_;
    Prompts& prompts_;
    QWidget& frame_;
    QString gameFolder_;
    QString availableFolder_;

    QListWidget* FileListBox1 = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QTreeView* DirectoryListBox1 = nullptr;
    QFileSystemModel* folders_ = nullptr;
    QListWidget* FileListBox2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* PanelPath = nullptr;
    QCheckBox* CheckBoxCopy = nullptr;
    QCheckBox* CheckBoxMove = nullptr;
    QToolButton* copyIntoGameButton_ = nullptr;
    QToolButton* copyOutOfGameButton_ = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonOK = nullptr;
};

// What a cockpit picture is to the game, for the path panel: "640 x 480, fits
// the SVGA cockpit.".
QString describeCockpitPicture(const QImage& picture);

}  // namespace Pitwright
