// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/arrange/arrange_cockpits.h"

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <filesystem>
#include <system_error>

#include "core/ascii_case.h"
#include "core/file_transfer.h"
#include "core/game_files.h"
#include "core/game_picture.h"
#include "gui/commands/command_registry.h"
#include "gui/files/decoded_image.h"
#include "gui/files/native_path.h"
#include "gui/help/help.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"
#include "gui/widgets/busy_cursor.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/window_placement.h"

namespace Pitwright {

namespace {

// The game's folder for "bitmaps", found in whatever letter case it has.
QString bitmapsFolderOf(const std::filesystem::path& gameExe) {
    // Returns an empty string when no game path is configured or the path has no folder part.
    // Callers read empty as "not known": fillList then lists nothing, and copyIntoGame refuses to
    // copy.
    if (gameExe.empty() || folderPart(gameExe.string()).empty()) return QString();
    return qtPath(gameBitmapsFolder(gameExe));
}

// The folder that holds the game executable, as a QString. It serves as the "Game folder" place
// and as the first right-hand folder.
QString gameFolderOf(const std::filesystem::path& gameExe) {
    return pathFromNative(folderPart(gameExe.string()));
}

// The selected line's file name; empty when nothing is selected.
QString selectedName(const QListWidget* list) {
    // A list can keep a current item while nothing is selected, so both conditions must hold
    // before a name is returned.
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// The selected name is read before the list is cleared, so a refresh after a transfer selects the
// same file again if it is still there. An empty folder leaves the list empty.
void fillList(QListWidget* list, const QString& folder) {
    const QString keep = selectedName(list);
    list->clear();
    if (folder.isEmpty()) return;
    // Read as the system's bytes, so a folder or file whose name is not UTF-8
    // is listed and found again. Regular files only (links to them too): a
    // FIFO or a device is no picture to copy.
    QStringList names;
    // The non-throwing overloads are used, so an unreadable folder or a failed step ends the loop
    // quietly with a shorter or empty list instead of an exception.
    std::error_code error;
    for (std::filesystem::directory_iterator it(nativePath(folder), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The size check keeps substr in range: "a.PCX" passes, "pcx" is skipped. typeError makes
        // is_regular_file answer false instead of throwing, and access drops files the user cannot
        // read.
        std::error_code typeError;
        if (name.size() < 4 || !sameIgnoringAsciiCase(name.substr(name.size() - 4), ".pcx") ||
            !it->is_regular_file(typeError) || ::access(it->path().c_str(), R_OK) != 0)
            continue;
        names << pathFromNative(name);
    }
    // Sorted without regard to case, so "b.pcx" and "A.PCX" are listed as "A.PCX", "b.pcx".
    names.sort(Qt::CaseInsensitive);
    list->addItems(names);
    // The old selection is restored only if there was one and an exactly matching name is still
    // listed.
    const QList<QListWidgetItem*> found = list->findItems(keep, Qt::MatchExactly);
    if (!keep.isEmpty() && !found.isEmpty()) list->setCurrentItem(found.first());
}

// Turns a checkTransfer result into the text of the error prompt. For a missing target folder it
// names the target's parent, so "/x/y/a.pcx" gives "/x/y". None gives an empty string, and so does
// the final return, which covers values outside the enum.
QString problemText(TransferProblem problem, const QString& source, const QString& target) {
    switch (problem) {
        case TransferProblem::None:
            return QString();
        case TransferProblem::SourceMissing:
            return "The file " + source + " does not exist.";
        case TransferProblem::SourceNotFile:
            return source + " is not a file.";
        case TransferProblem::TargetFolderMissing:
            return "The folder " + QFileInfo(target).path() + " does not exist.";
        case TransferProblem::TargetNotFile:
            return target + " is not a file; it cannot be replaced by a picture.";
        case TransferProblem::SameFile:
            return source + " and " + target + " are the same file.";
        case TransferProblem::TargetWriteProtected:
            return target + " is write-protected.";
    }
    return QString();
}

}  // namespace

// A null image means the file could not be decoded. Only the exact sizes match: 640 x 480 is SVGA
// and 320 x 200 is VGA, while 640 x 400 gives "640 x 400, fits neither cockpit.".
QString describeCockpitPicture(const QImage& picture) {
    if (picture.isNull()) return "Not a picture the game can show.";
    const QString size = QString("%1 x %2").arg(picture.width()).arg(picture.height());
    if (picture.size() == QSize(640, 480)) return size + ", fits the SVGA cockpit.";
    if (picture.size() == QSize(320, 200)) return size + ", fits the VGA cockpit.";
    return size + ", fits neither cockpit.";
}

// Order matters here. The controls must exist before connectSignals, and fillPlaces must run
// before setAvailableFolder so that findData can select the matching place. Without a game path,
// the right-hand side starts in the home folder.
ArrangeCockpits::ArrangeCockpits(CommandRegistry& commands, Prompts& prompts, QWidget& frame)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      commands_(commands),
      prompts_(prompts),
      frame_(frame) {
    setObjectName("FormArrangeCockpits");
    setWindowTitle("Arrange Cockpits");
    // All child widgets are placed at fixed coordinates, so the dialog's size is fixed to match.
    setFixedSize(516, 323);
    buildControls();
    connectSignals();
    gameFolder_ = bitmapsFolderOf(Settings::gameExePath());
    if (auto* left = findChild<QGroupBox*>("GroupBitmaps")) left->setToolTip(gameFolder_);
    fillPlaces();
    const std::filesystem::path gameExe = Settings::gameExePath();
    setAvailableFolder(gameExe.empty() ? QDir::homePath() : gameFolderOf(gameExe));
    readLists();
    centreOnScreen(this);
}

void ArrangeCockpits::buildControls() {
    auto* left = new QGroupBox(" ...\\GP2\\Bitmaps Directory ", this);
    left->setObjectName("GroupBitmaps");
    left->setGeometry(4, 4, 153, 315);
    FileListBox1 = new QListWidget(left);
    FileListBox1->setObjectName("FileListBox1");
    FileListBox1->setGeometry(8, 22, 137, 285);
    // The caption keeps its words and shows them whole: its font gives way
    // until it fits the column (the list keeps the dialog's font); its
    // tooltip names the real folder.
    QFont listFont = FileListBox1->font();
    listFont.setPointSizeF(listFont.pointSizeF());  // set, not inherited from the caption
    QFont captionFont = left->font();
    // The caption shrinks in half-point steps until its width plus 16 pixels of frame allowance
    // fits the box, and stops at 6 points even if it still does not fit.
    while (QFontMetrics(captionFont).horizontalAdvance(left->title()) + 16 > left->width() &&
           captionFont.pointSizeF() > 6)
        captionFont.setPointSizeF(captionFont.pointSizeF() - 0.5);
    left->setFont(captionFont);
    // Setting the list's font after the group box's keeps the list at the dialog's size, not the
    // shrunken caption size.
    FileListBox1->setFont(listFont);

    auto* right = new QGroupBox(" Available Cockpits ", this);
    right->setGeometry(359, 4, 153, 315);
    DriveComboBox1 = new QComboBox(right);
    DriveComboBox1->setObjectName("DriveComboBox1");
    DriveComboBox1->setGeometry(8, 20, 137, 24);
    // The model holds directories only and is rooted at the filesystem root, so any folder can be
    // indexed. The tree then shows only the name column.
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(right);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    DirectoryListBox1->setGeometry(8, 48, 137, 81);
    DirectoryListBox1->setModel(folders_);
    DirectoryListBox1->setHeaderHidden(true);
    for (int column = 1; column < folders_->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    FileListBox2 = new QListWidget(right);
    FileListBox2->setObjectName("FileListBox2");
    FileListBox2->setGeometry(8, 133, 137, 174);

    auto* previewPanel = new QLabel(this);
    previewPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    previewPanel->setGeometry(166, 8, 185, 145);
    Image1 = new QLabel(previewPanel);
    Image1->setObjectName("Image1");
    Image1->setGeometry(4, 4, 177, 137);
    Image1->setScaledContents(true);
    PanelPath = new QLabel(this);
    PanelPath->setObjectName("PanelPath");
    PanelPath->setGeometry(166, 156, 185, 52);
    PanelPath->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelPath->setWordWrap(true);
    PanelPath->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PanelPath->setTextFormat(Qt::PlainText);
    // A full path and the picture's size in the small panel.
    QFont small = PanelPath->font();
    // The panel uses 85% of the default size, so 10 points becomes 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    PanelPath->setFont(small);

    auto* operation = new QGroupBox("Operation:", this);
    operation->setGeometry(166, 210, 185, 42);
    CheckBoxCopy = new QCheckBox("Copy", operation);
    CheckBoxCopy->setObjectName("CheckBoxCopy");
    CheckBoxCopy->setGeometry(10, 18, 80, 20);
    // Copy starts ticked. The two boxes form a pair kept exclusive by chooseCopy and chooseMove,
    // not by a button group.
    CheckBoxCopy->setChecked(true);
    CheckBoxMove = new QCheckBox("Move", operation);
    CheckBoxMove->setObjectName("CheckBoxMove");
    CheckBoxMove->setGeometry(100, 18, 80, 20);

    copyIntoGameButton_ = new QToolButton(this);
    copyIntoGameButton_->setObjectName("BitBtn1");
    copyIntoGameButton_->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    copyIntoGameButton_->setToolTip("Copy to GP2\\Bitmaps");
    copyIntoGameButton_->setGeometry(166, 256, 90, 28);
    // The other button's hint, "Copy to ", was never shown: it has no tooltip.
    copyOutOfGameButton_ = new QToolButton(this);
    copyOutOfGameButton_->setObjectName("BitBtn2");
    copyOutOfGameButton_->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    copyOutOfGameButton_->setGeometry(261, 256, 90, 28);

    ButtonHelp = new QPushButton("&Help", this);
    ButtonHelp->setObjectName("ButtonHelp");
    ButtonHelp->setGeometry(166, 290, 88, 27);
    // With auto-default off, pressing Enter in a list does not trigger Help or OK.
    ButtonHelp->setAutoDefault(false);
    ButtonOK = new QPushButton("&OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setGeometry(263, 290, 88, 27);
    ButtonOK->setAutoDefault(false);
}

void ArrangeCockpits::connectSignals() {
    // The ArrangeCockpits command shows this same dialog through showDialog with the frame, so its
    // state is kept between showings.
    commands_.on(Commands::ArrangeCockpits, this, [this] { showDialog(frame_, this); });
    connect(FileListBox1, &QListWidget::itemClicked, this, &ArrangeCockpits::previewGamePicture);
    connect(FileListBox2, &QListWidget::itemClicked, this,
            &ArrangeCockpits::previewAvailablePicture);
    connect(CheckBoxCopy, &QCheckBox::clicked, this, &ArrangeCockpits::chooseCopy);
    connect(CheckBoxMove, &QCheckBox::clicked, this, &ArrangeCockpits::chooseMove);
    // activated fires only on a user's choice, not on the setCurrentIndex calls in
    // setAvailableFolder and showEvent. Those calls therefore do not loop back into showDrive.
    connect(DriveComboBox1, &QComboBox::activated, this, &ArrangeCockpits::showDrive);
    // setAvailableFolder also moves the tree's current index, which fires showChosenFolder with
    // the same folder. The equal-path check in setAvailableFolder ends that round trip.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ArrangeCockpits::showChosenFolder);
    commands_.onSignal(copyIntoGameButton_, &QToolButton::clicked, this,
                       &ArrangeCockpits::copyIntoGame);
    commands_.onSignal(copyOutOfGameButton_, &QToolButton::clicked, this,
                       &ArrangeCockpits::copyOutOfGame);
    commands_.onSignal(ButtonHelp, &QPushButton::clicked, this, &ArrangeCockpits::showHelp);
    commands_.onSignal(ButtonOK, &QPushButton::clicked, this, &ArrangeCockpits::closeDialog);
}

// The drive box of old: home, the game's folder and mounted media.
void ArrangeCockpits::fillPlaces() {
    // Rebuilt at every showing, so the game folder and mounted media are current. Each entry's
    // item data holds its path, and findData matches entries by that path.
    DriveComboBox1->clear();
    DriveComboBox1->addItem("Home", QDir::cleanPath(QDir::homePath()));
    const std::filesystem::path gameExe = Settings::gameExePath();
    if (!gameExe.empty())
        DriveComboBox1->addItem("Game folder", QDir::cleanPath(gameFolderOf(gameExe)));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // Only valid, ready volumes mounted under /media, /run/media or /mnt are offered. Other
        // mounts are reachable through "/" and the tree.
        if (!volume.isValid() || !volume.isReady()) continue;
        if (root.startsWith("/media/") || root.startsWith("/run/media/") ||
            root.startsWith("/mnt/"))
            DriveComboBox1->addItem(volume.displayName(), root);
    }
    DriveComboBox1->addItem("/", QDir::rootPath());
    // Each place's tooltip shows the path it stands for.
    for (int i = 0; i < DriveComboBox1->count(); ++i)
        DriveComboBox1->setItemData(i, DriveComboBox1->itemData(i), Qt::ToolTipRole);
}

void ArrangeCockpits::setAvailableFolder(const QString& folder) {
    // Cleaning makes "a/b/" and "a/b" compare equal. An unchanged folder returns at once.
    const QString clean = QDir::cleanPath(folder);
    if (clean == availableFolder_) return;
    availableFolder_ = clean;
    const int place = DriveComboBox1->findData(clean);
    if (place >= 0) DriveComboBox1->setCurrentIndex(place);
    const QModelIndex root = DirectoryListBox1->rootIndex();
    const QString rootPath = root.isValid() ? folders_->filePath(root) : QString();
    // The tree is re-rooted only when the folder lies outside the current root. The added '/'
    // makes the test match whole path parts: root "/home/al" does not contain "/home/alice",
    // because "/home/alice/" does not start with "/home/al/". A root of "/" already ends in '/'.
    if (rootPath.isEmpty() ||
        !(clean + '/').startsWith(rootPath.endsWith('/') ? rootPath : rootPath + '/'))
        DirectoryListBox1->setRootIndex(folders_->index(clean));
    DirectoryListBox1->setCurrentIndex(folders_->index(clean));
    // Only the right-hand list is refreshed. The game list is untouched.
    fillList(FileListBox2, availableFolder_);
}

// The game folder follows the configured path at every showing. The right-hand folder is kept, and
// its place is selected again because fillPlaces cleared the combo box.
void ArrangeCockpits::showEvent(QShowEvent* event) {
    gameFolder_ = bitmapsFolderOf(Settings::gameExePath());
    if (auto* left = findChild<QGroupBox*>("GroupBitmaps")) left->setToolTip(gameFolder_);
    fillPlaces();
    const int place = DriveComboBox1->findData(availableFolder_);
    if (place >= 0) DriveComboBox1->setCurrentIndex(place);
    readLists();
    QDialog::showEvent(event);
}

void ArrangeCockpits::readLists() {
    fillList(FileListBox1, gameFolder_);
    fillList(FileListBox2, availableFolder_);
}

void ArrangeCockpits::preview(const QString& path) {
    const QImage picture = decodeCockpitPicture(path);
    // A picture that cannot be decoded clears the previous preview instead of leaving it shown.
    Image1->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    PanelPath->setText(path + "\n" + describeCockpitPicture(picture));
    // The tooltip records which file is previewed; transfer compares it with its target to decide
    // whether to refresh the preview.
    PanelPath->setToolTip(path);
}

void ArrangeCockpits::previewGamePicture() {
    if (const QString name = selectedName(FileListBox1); !name.isEmpty())
        preview(QDir(gameFolder_).filePath(name));
}

void ArrangeCockpits::previewAvailablePicture() {
    if (const QString name = selectedName(FileListBox2); !name.isEmpty())
        preview(QDir(availableFolder_).filePath(name));
}

void ArrangeCockpits::chooseCopy() {
    // Each click sets the other box to the opposite state, so unticking Copy ticks Move and
    // exactly one box stays ticked.
    CheckBoxMove->setChecked(!CheckBoxCopy->isChecked());
}

void ArrangeCockpits::chooseMove() {
    CheckBoxCopy->setChecked(!CheckBoxMove->isChecked());
}

void ArrangeCockpits::showDrive(int index) {
    const QString place = DriveComboBox1->itemData(index).toString();
    // The tree is re-rooted at the chosen place first, so it shows that place's subfolders, not
    // the folder's old surroundings.
    DirectoryListBox1->setRootIndex(folders_->index(place));
    setAvailableFolder(place);
}

void ArrangeCockpits::showChosenFolder() {
    const QModelIndex current = DirectoryListBox1->currentIndex();
    // An invalid index, with nothing current, changes nothing.
    if (current.isValid()) setAvailableFolder(folders_->filePath(current));
}

TransferMode ArrangeCockpits::mode() const {
    // Move only when its box is ticked; in any other case Copy.
    return CheckBoxMove->isChecked() ? TransferMode::Move : TransferMode::Copy;
}

// A picture from the collection replaces the game picture selected on the
// left under that picture's own name, letter case and all; with nothing
// selected there it keeps its own name.
void ArrangeCockpits::copyIntoGame() {
    const QString name = selectedName(FileListBox2);
    if (name.isEmpty()) {
        prompts_.error(this, "Please select a picture in the list of available cockpits.");
        return;
    }
    if (gameFolder_.isEmpty()) {
        prompts_.error(this,
                       "The game's bitmaps folder is not known: please configure the path "
                       "to GP2.EXE.");
        return;
    }
    // The game's picture of that name in whatever letter case it has: the
    // game (case-insensitive under DOSBox) reads that one, so it is the one
    // replaced.
    const QString gameName = selectedName(FileListBox1);
    // The chosen name is converted to the system's bytes. The result carries the picture path and,
    // possibly, a backup path.
    const GamePicturePaths target = gamePicturePathsIn(
        nativePath(gameFolder_), pathToNative(gameName.isEmpty() ? name : gameName));
    transferIntoGame(QDir(availableFolder_).filePath(name), target);
}

void ArrangeCockpits::copyOutOfGame() {
    // The picture keeps its name on the right-hand side.
    const QString name = selectedName(FileListBox1);
    if (name.isEmpty()) {
        prompts_.error(this, "Please select a picture in the game's bitmaps folder.");
        return;
    }
    transfer(QDir(gameFolder_).filePath(name), QDir(availableFolder_).filePath(name));
}

void ArrangeCockpits::transfer(const QString& source, const QString& target) {
    // The mode is read once so that the failure message names the operation actually tried. Every
    // outcome ends in readLists, so both lists match the disk even after a refusal or a failure.
    const TransferMode how = mode();
    const TransferProblem problem = checkTransfer(nativePath(source), nativePath(target));
    if (problem != TransferProblem::None) {
        prompts_.error(this, problemText(problem, source, target));
        readLists();
        return;
    }
    std::error_code error;
    // symlink_status also counts a link with no target as existing, so replacing it is still
    // confirmed first. If the status cannot be read, there is no prompt.
    if (std::filesystem::exists(std::filesystem::symlink_status(nativePath(target), error))) {
        if (!prompts_.confirm(this, "The file " + target + " already exists. Replace it?")) {
            readLists();
            return;
        }
    }
    try {
        const BusyCursor busy;
        transferFile(nativePath(source), nativePath(target), how);
    } catch (const TransferError& error) {
        // sourceKept means the file was copied but the source could not be removed afterwards,
        // which is reported differently from a failed copy.
        const QString reason = pathFromNative(error.what());
        prompts_.error(
            this,
            error.sourceKept
                ? source + " was copied to " + target + " but could not be removed: " + reason + "."
                : QString(how == TransferMode::Move ? "Unable to move " : "Unable to copy ") +
                      source + " to " + target + ": " + reason + ".");
    }
    readLists();
    // The preview shows what the file holds now, not what a copy just replaced.
    if (QFileInfo(PanelPath->toolTip()) == QFileInfo(target)) preview(target);
}

void ArrangeCockpits::transferIntoGame(const QString& source, const GamePicturePaths& paths) {
    const QString target = qtPath(paths.picture);
    const TransferMode how = mode();
    // The check and the transfer use the native picture path from paths directly. target is only
    // its text for the messages.
    const TransferProblem problem = checkTransfer(nativePath(source), paths.picture);
    if (problem != TransferProblem::None) {
        prompts_.error(this, problemText(problem, source, target));
        readLists();
        return;
    }
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(paths.picture, error))) {
        QString question = "The file " + target + " already exists. Replace it?";
        // The backup is mentioned only when a backup path is given and nothing exists there yet.
        if (!paths.backup.empty() &&
            !std::filesystem::exists(std::filesystem::symlink_status(paths.backup, error)))
            question += " The old picture is kept as " + qtPath(paths.backup) + ".";
        if (!prompts_.confirm(this, question)) {
            readLists();
            return;
        }
    }
    // install carries acceptUnusable across attempts. At most one retry happens: the first
    // UnusablePictureError asks, and a yes sets the flag and loops. Any other outcome, including a
    // decline or a second such error, reaches the break.
    GamePictureInstall install;
    for (;;) {
        try {
            const BusyCursor busy;
            Pitwright::transferIntoGame(nativePath(source), paths, how, install);
        } catch (const UnusablePictureError&) {
            if (!install.acceptUnusable &&
                prompts_.confirm(this, source + " is not a picture the game can show. " +
                                           "Put it in the game anyway?")) {
                install.acceptUnusable = true;
                continue;
            }
        } catch (const TransferError& error) {
            const QString reason = pathFromNative(error.what());
            prompts_.error(this, error.sourceKept
                                     ? source + " was copied to " + target +
                                           " but could not be removed: " + reason + "."
                                     : QString(how == TransferMode::Move ? "Unable to move "
                                                                         : "Unable to copy ") +
                                           source + " to " + target + ": " + reason);
        }
        break;
    }
    readLists();
}

void ArrangeCockpits::showHelp() {
    openHelpTopic(prompts_, this, "Arrange");
}

void ArrangeCockpits::closeDialog() {
    // Hidden, not closed: the dialog is created once, and its lists and choices wait for the next
    // showing.
    hide();
}

}  // namespace Pitwright
