// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/layoutfile/direct_patch_dialog.h"

#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/atomic_file.h"
#include "core/game_picture.h"
#include "core/layout_patch.h"
#include "core/safe_file_name.h"
#include "core/whole_file_read.h"
#include "core/zlt_file.h"
#include "gui/commands/command_registry.h"
#include "gui/files/decoded_image.h"
#include "gui/files/native_path.h"
#include "gui/gameexe/game_exe_prompts.h"
#include "gui/help/help.h"
#include "gui/layoutfile/direct_patch_preview.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/app_folders.h"
#include "gui/settings/settings.h"
#include "gui/widgets/window_placement.h"

namespace Pitwright {

namespace {

// A 320x240 preview shows an SVGA picture at half size, and 320x200 shows a VGA picture at full
// size.
constexpr int PreviewWidth = 320;
constexpr int SvgaPreviewHeight = 240;
constexpr int VgaPreviewHeight = 200;

}  // namespace

// A parentless dialog that stays above other windows. It is laid out by fixed geometry, and only
// the right-hand column is measured.
DirectPatchDialog::DirectPatchDialog(CommandRegistry& commands, Prompts& prompts)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      commands_(commands),
      prompts_(prompts) {
    setObjectName("FormDirectPatch");
    setWindowTitle("Direct Patch ");
    setFixedSize(475, 275);

    GroupCockpit = new QGroupBox("Cockpit", this);
    GroupCockpit->setObjectName("GroupCockpit");
    GroupCockpit->setGeometry(4, 4, 337, 265);
    PanelPreview = new QFrame(GroupCockpit);
    PanelPreview->setObjectName("PanelPreview");
    PanelPreview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The label sits at (1,1) inside the frame, so the frame is 2 wider and 1 taller than the
    // picture area.
    PanelPreview->setGeometry(7, 18, PreviewWidth + 2, SvgaPreviewHeight + 1);
    ImagePreview = new QLabel(PanelPreview);
    ImagePreview->setObjectName("ImagePreview");
    ImagePreview->setScaledContents(true);
    ImagePreview->setGeometry(1, 1, PreviewWidth, SvgaPreviewHeight);
    // One hidden outline per preview shape, in the order of previewShapes; showOutlines indexes
    // outlines_ by the same positions.
    for (const PreviewShape& shape : previewShapes()) {
        auto* outline = new PreviewOutline(ImagePreview);
        outline->setObjectName(QString::fromLatin1(shape.name.data(), shape.name.size()));
        outline->hide();
        outlines_ << outline;
    }

    GroupInfo = new QGroupBox("ZLT File Information", this);
    GroupInfo->setObjectName("GroupInfo");
    GroupInfo->setGeometry(348, 4, 122, 66);
    // The radio buttons only show the loaded file's resolution; loading a file checks one of them.
    GroupInfo->setEnabled(false);
    auto* choices = new QVBoxLayout(GroupInfo);
    RadioVGA = new QRadioButton("VGA Cockpit", GroupInfo);
    RadioSVGA = new QRadioButton("SVGA Cockpit", GroupInfo);
    choices->addWidget(RadioVGA);
    choices->addWidget(RadioSVGA);
    // The right-hand column grows with the desktop's font until "SVGA Cockpit"
    // and the group's title show whole; the dialog widens with it.
    const QSize info = GroupInfo->sizeHint();
    // Worked example: a size hint 140 wide gives a column of 140 and a dialog 348 + 140 + 5 = 493
    // wide. The group's height is held between 66 and 120.
    const int column = std::max(122, info.width());
    GroupInfo->setGeometry(348, 4, column, std::clamp(info.height(), 66, 120));
    setFixedSize(348 + column + 5, 275);

    // With autoDefault off, a focused button does not become the dialog's default button, so Enter
    // does not press it.
    auto button = [this, column](const char* text, const char* name, int y) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(348, y, column, 27);
        b->setAutoDefault(false);
        return b;
    };
    ButtonHelp = button("&Help", "ButtonHelp", 130);
    ButtonLoad = button("&Load Cockpit", "ButtonLoad", 164);
    ButtonPatch = button("&Patch GP2", "ButtonPatch", 198);
    ButtonOK = button("&OK", "ButtonOK", 242);
    // Patch stays disabled until a file has loaded and its picture has been written to the temp
    // folder.
    ButtonPatch->setEnabled(false);

    connectSignals();
    centreOnScreen(this);
}

void DirectPatchDialog::connectSignals() {
    // The buttons run inside the commands' error wrapper: an error nobody
    // expected ends the step in the default error box.
    for (auto [button, handler] :
         {std::pair{ButtonHelp, &DirectPatchDialog::showHelp},
          std::pair{ButtonLoad, &DirectPatchDialog::loadLayoutFile},
          std::pair{ButtonPatch, &DirectPatchDialog::patchGameFromLayoutFile},
          std::pair{ButtonOK, &DirectPatchDialog::closeDialog}})
        commands_.onSignal(button, &QPushButton::clicked, this, handler);
}

void DirectPatchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Load gets the focus on every showing, after the base handler has run.
    ButtonLoad->setFocus();
}

void DirectPatchDialog::setPreviewHeight(int height) {
    ImagePreview->resize(PreviewWidth, height);
    PanelPreview->resize(PreviewWidth + 2, height + 1);
}

void DirectPatchDialog::clearForNewPatch() {
    setPreviewHeight(SvgaPreviewHeight);
    for (PreviewOutline* outline : outlines_) outline->hide();
    ImagePreview->clear();
    // An auto-exclusive radio button cannot be unchecked directly, so exclusivity is turned off
    // while both are cleared and then turned back on.
    for (QRadioButton* radio : {RadioVGA, RadioSVGA}) {
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    GroupCockpit->setTitle("Cockpit");
    ButtonPatch->setEnabled(false);
    // With both flags false, a patch press does nothing until the next successful load.
    SvgaFileLoaded = false;
    VgaFileLoaded = false;
}

void DirectPatchDialog::showOutlines(const CockpitLayout& layout, CockpitResolution resolution) {
    const auto& shapes = previewShapes();
    // outlines_ was built from the same list in the constructor, so position i of both refers to
    // the same display.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        outlines_[static_cast<int>(i)]->setGeometry(previewRect(shapes[i], layout, resolution));
        outlines_[static_cast<int>(i)]->show();
    }
}

void DirectPatchDialog::loadLayoutFile() {
    const QString file =
        prompts_.openFileName(this, QStringLiteral("Please select ZLT file for Direct Patch"),
                              QString(), QStringLiteral("Pitwright Files (*.ZLT)|*.ZLT"));
    // A cancelled file choice keeps the previous file and its state.
    if (file.isEmpty()) return;
    // A new file replaces the last one whatever becomes of it: nothing of the
    // last file can be patched any more.
    SvgaFileLoaded = false;
    VgaFileLoaded = false;
    ButtonPatch->setEnabled(false);
    ImagePreview->clear();
    layoutFile_ = file;

    // A file that cannot be read ends the load where it failed, without a word.
    ZltContents contents;
    // On a read error the flags are already false, Patch is disabled and the preview is empty. The
    // title, radio buttons and outlines still show the previous file.
    try {
        contents = readZltFile(nativePath(file));
    } catch (const ZltError&) {
        return;
    }

    // The title puts "1." before the stored version: for example, version 4 gives " Cockpit
    // designed using Pitwright version 1.4 ".
    GroupCockpit->setTitle(" Cockpit designed using Pitwright version 1." +
                           QString::number(contents.version) + " ");
    const bool svga = contents.resolution == CockpitResolution::SVGA;
    setPreviewHeight(svga ? SvgaPreviewHeight : VgaPreviewHeight);
    (svga ? RadioSVGA : RadioVGA)->setChecked(true);
    showOutlines(contents.layout, contents.resolution);
    // Exactly one of the two flags is true after a load.
    SvgaFileLoaded = svga;
    VgaFileLoaded = !svga;

    // Only a plain file name of the stored one, inside the program's temp folder.
    const QString folder = tempFolder();
    // The path is kept so that usePicture can read the picture back and patchGame can remove it.
    temporaryPicture_ =
        QDir(folder).filePath(pathFromNative(safeFileName(contents.author.PictureName)));
    try {
        QDir().mkpath(folder);
        const std::filesystem::path inputs[] = {nativePath(file)};
        writeFileAtomically(nativePath(temporaryPicture_), contents.picture, inputs);
    } catch (const FileWriteError&) {
        prompts_.error(this, QStringLiteral("Unable to create PCX file"));
        return;
    }
    ImagePreview->setPixmap(QPixmap::fromImage(decodeCockpitPicture(temporaryPicture_)));
    // Patch is enabled only once the picture is on disk, because usePicture reads it back from
    // there.
    ButtonPatch->setEnabled(true);
}

void DirectPatchDialog::patchGameFromLayoutFile() {
    // Asked before anything is written, as Patch GP2 asks.
    if (Settings::promptBeforePatch() &&
        !prompts_.confirm(
            this, QStringLiteral("Are you sure you want to patch GP2 with new cockpit layout?")))
        return;
    // A load sets at most one flag, so at most one patch runs per press.
    if (SvgaFileLoaded) patchGame(CockpitResolution::SVGA);
    if (VgaFileLoaded) patchGame(CockpitResolution::VGA);
}

void DirectPatchDialog::patchGame(CockpitResolution resolution) {
    const std::filesystem::path exe = Settings::gameExePath();
    // Read whole before the game is touched; an error here reaches the default
    // error box with nothing written.
    const CockpitLayout layout = readZltFile(nativePath(layoutFile_)).layout;
    // patchGameExe receives the check and the write as callbacks. The write passes on the bool
    // that patchGameExe hands it.
    const auto result = patchGameExe(
        prompts_, this, [&] { return checkLayoutForGameExe(exe, resolution, layout); },
        [&](bool foreign) { return writeLayoutToGameExe(exe, resolution, layout, foreign); });
    // Any result other than Written returns here, leaving the temporary picture in place and Patch
    // enabled.
    if (result != GameExePatchResult::Written) return;
    // The temporary picture goes at the end of this patch: a second press
    // would have nothing to install, so it waits for the next load.
    ButtonPatch->setEnabled(false);
    prompts_.information(
        this, QStringLiteral("GP2 has successfully been patched with new cockpit layout"));
    // The picture is offered before it is removed; the removal then runs whatever the user
    // answered, and its errors are ignored.
    usePicture(resolution);
    std::error_code ignored;
    std::filesystem::remove(nativePath(temporaryPicture_), ignored);
}

void DirectPatchDialog::usePicture(CockpitResolution resolution) {
    std::vector<std::uint8_t> picture;
    try {
        // The read is bounded by CockpitPictureSizeLimit; a failure names the file and ends here
        // without installing anything.
        picture = readFileBytes(nativePath(temporaryPicture_), CockpitPictureSizeLimit);
    } catch (const FileReadError& error) {
        prompts_.error(this, "Unable to read " + temporaryPicture_ + ": " +
                                 QString::fromLocal8Bit(error.what()));
        return;
    }
    QString question = QStringLiteral("Do you want to use the new Cockpit PCX file in GP2?");
    // A picture that does not decode is named here, so a Yes installs it knowingly.
    if (const std::string note = pictureMismatchNote(picture, resolution); !note.empty())
        question = QString::fromStdString(note) + "\r\n\r\n" + question;
    // A No leaves the game's picture untouched; the backup question comes only after a Yes.
    if (!prompts_.confirm(this, question)) return;
    const GamePicturePaths paths = gamePicturePaths(Settings::gameExePath(), resolution);
    const bool keepBackup =
        prompts_.confirm(this, QStringLiteral("Make backup of old Cockpit PCX file?"));
    try {
        // acceptUnusable is set because the user has already seen any mismatch note in the
        // question.
        const GamePictureBackup backup = installGamePicture(
            paths, picture, GamePictureInstall{.keepBackup = keepBackup, .acceptUnusable = true});
        if (backup == GamePictureBackup::NothingToKeep)
            prompts_.information(this, "There is no old Cockpit PCX file to back up: " +
                                           qtPath(paths.picture) + " does not exist.");
        if (backup == GamePictureBackup::KeptEarlier)
            prompts_.information(this, qtPath(paths.backup) +
                                           " already holds an earlier picture and stays as it "
                                           "is; the picture just replaced was not kept.");
    } catch (const FileWriteError& error) {
        // The error text is turned from native path form before it is shown.
        prompts_.error(this, pathFromNative(error.what()));
    }
}

void DirectPatchDialog::closeDialog() {
    // Only hides: the dialog is reused, and showDirectPatch clears it before each showing.
    hide();
}

void DirectPatchDialog::showHelp() {
    openHelpTopic(prompts_, this, QStringLiteral("Direct"));
}

}  // namespace Pitwright
