// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pictureimport/picture_import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "core/atomic_file.h"
#include "core/game_picture.h"
#include "core/pcx.h"
#include "core/whole_file_read.h"
#include "core/zlt_file.h"
#include "gui/common/command_registry.h"
#include "gui/common/decoded_image.h"
#include "gui/common/dialogs.h"
#include "gui/common/help.h"
#include "gui/common/native_path.h"
#include "gui/common/prompts.h"
#include "gui/common/settings.h"
#include "gui/common/window_placement.h"
#include "gui/document/session.h"
#include "gui/pictureimport/picture_source.h"

namespace Pitwright {

namespace {

constexpr CockpitResolution Resolutions[] = {CockpitResolution::SVGA, CockpitResolution::VGA};
const QSize ViewSize(400, 300);

QString sizeName(int width, int height) {
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

QLabel* pictureView(const char* name, QWidget* parent) {
    auto* view = new QLabel(parent);
    view->setObjectName(name);
    view->setFixedSize(ViewSize);
    view->setAlignment(Qt::AlignCenter);
    view->setFrameShape(QFrame::StyledPanel);
    return view;
}

void showIn(QLabel* view, const QImage& image) {
    if (image.isNull()) {
        view->clear();
        return;
    }
    view->setPixmap(
        QPixmap::fromImage(image.scaled(ViewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace

PictureImportDialog::PictureImportDialog(CommandRegistry& commands, Session& session,
                                         Prompts& prompts, QWidget& frame)
    : QDialog(nullptr, Qt::Dialog),
      commands_(commands),
      session_(session),
      prompts_(prompts),
      frame_(frame) {
    setObjectName(QStringLiteral("FormImportPicture"));
    setWindowTitle(QStringLiteral("Import Picture"));
    buildControls();
    connectSignals();
    centreOnScreen(this);
}

void PictureImportDialog::buildControls() {
    auto fileRow = [this](QLineEdit*& edit, const char* editName, QToolButton*& button,
                          const char* buttonName, const QString& hint) {
        edit = new QLineEdit(this);
        edit->setObjectName(editName);
        edit->setReadOnly(true);
        button = new QToolButton(this);
        button->setObjectName(buttonName);
        button->setText(QStringLiteral("..."));
        button->setToolTip(hint);
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(button);
        return row;
    };
    QHBoxLayout* pictureRow = fileRow(pictureEdit_, "PictureEdit", pictureButton_, "PictureButton",
                                      QStringLiteral("Choose the picture"));
    QHBoxLayout* paletteRow =
        fileRow(paletteEdit_, "PaletteEdit", paletteButton_, "PaletteButton",
                QStringLiteral("Choose the PCX whose colours the picture takes"));

    resolutionBox_ = new QComboBox(this);
    resolutionBox_->setObjectName(QStringLiteral("ResolutionBox"));
    for (CockpitResolution resolution : Resolutions) {
        const PixelSize size = resolutionInfo(resolution).pictureSize;
        resolutionBox_->addItem((resolution == CockpitResolution::SVGA ? QStringLiteral("SVGA (%1)")
                                                                       : QStringLiteral("VGA (%1)"))
                                    .arg(sizeName(size.width, size.height)));
    }
    scalingBox_ = new QComboBox(this);
    scalingBox_->setObjectName(QStringLiteral("ScalingBox"));
    scalingBox_->addItems(
        {QStringLiteral("do not scale"), QStringLiteral("sharp"), QStringLiteral("smooth")});
    scalingBox_->setToolTip(
        QStringLiteral("A picture of another size is scaled to fit: \"sharp\" keeps hard edges "
                       "(the nearest pixel), \"smooth\" blends them"));
    ditherBox_ = new QCheckBox(QStringLiteral("Floyd-Steinberg &dithering"), this);
    ditherBox_->setObjectName(QStringLiteral("DitherBox"));

    // A row that is a layout gets no buddy from the form: its label is made here.
    const auto buddyLabel = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    auto* form = new QFormLayout;
    form->addRow(buddyLabel(QStringLiteral("&Picture:"), pictureButton_), pictureRow);
    form->addRow(QStringLiteral("&Resolution:"), resolutionBox_);
    form->addRow(QStringLiteral("Scale &to fit:"), scalingBox_);
    form->addRow(buddyLabel(QStringLiteral("P&alette from:"), paletteButton_), paletteRow);
    form->addRow(QString(), ditherBox_);

    originalView_ = pictureView("OriginalView", this);
    previewView_ = pictureView("PreviewView", this);
    auto* views = new QGridLayout;
    views->addWidget(new QLabel(QStringLiteral("Original"), this), 0, 0);
    views->addWidget(new QLabel(QStringLiteral("In the game's colours"), this), 0, 1);
    views->addWidget(originalView_, 1, 0);
    views->addWidget(previewView_, 1, 1);

    sizeLabel_ = new QLabel(this);
    sizeLabel_->setObjectName(QStringLiteral("SizeLabel"));
    sizeLabel_->setWordWrap(true);
    noteLabel_ = new QLabel(this);
    noteLabel_->setObjectName(QStringLiteral("NoteLabel"));
    noteLabel_->setWordWrap(true);

    buttonSave_ = new QPushButton(QStringLiteral("&Save..."), this);
    buttonSave_->setObjectName(QStringLiteral("ButtonSave"));
    buttonClose_ = new QPushButton(QStringLiteral("&Close"), this);
    buttonClose_->setObjectName(QStringLiteral("ButtonClose"));
    buttonHelp_ = new QPushButton(QStringLiteral("&Help"), this);
    buttonHelp_->setObjectName(QStringLiteral("ButtonHelp"));
    for (QPushButton* button : {buttonSave_, buttonClose_, buttonHelp_})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(buttonSave_);
    buttons->addWidget(buttonClose_);
    buttons->addWidget(buttonHelp_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(views);
    layout->addWidget(sizeLabel_);
    layout->addWidget(noteLabel_);
    layout->addLayout(buttons);
    updateResult();
}

void PictureImportDialog::connectSignals() {
    commands_.on(Commands::ImportPicture, this, [this] { ImportPicture1Click(); });
    const auto guarded = [this](void (PictureImportDialog::*handler)()) {
        return [this, handler] { commands_.guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(pictureButton_, &QToolButton::clicked, this,
            guarded(&PictureImportDialog::PictureButtonClick));
    connect(paletteButton_, &QToolButton::clicked, this,
            guarded(&PictureImportDialog::PaletteButtonClick));
    connect(buttonSave_, &QPushButton::clicked, this,
            guarded(&PictureImportDialog::ButtonSaveClick));
    connect(buttonClose_, &QPushButton::clicked, this,
            guarded(&PictureImportDialog::ButtonCloseClick));
    connect(buttonHelp_, &QPushButton::clicked, this,
            guarded(&PictureImportDialog::ButtonHelpClick));
    // The game's picture of the new resolution gives the palette, unless the
    // player chose one.
    connect(resolutionBox_, &QComboBox::currentIndexChanged, this, [this] {
        commands_.guarded([this] {
            if (!paletteChosen_) readPalette();
            updateResult();
        });
    });
    connect(scalingBox_, &QComboBox::currentIndexChanged, this,
            [this] { commands_.guarded([this] { updateResult(); }); });
    connect(ditherBox_, &QCheckBox::toggled, this,
            [this] { commands_.guarded([this] { updateResult(); }); });
}

void PictureImportDialog::setPictureFile(const QString& path) {
    pictureEdit_->setText(path);
    source_.reset();
    sized_.reset();
    sourceProblem_.clear();
    try {
        source_ = readSourcePicture(path);
    } catch (const PictureSourceError& error) {
        sourceProblem_ = QString::fromStdString(error.what()) + '.';
    }
    showIn(originalView_, source_ ? toQImage(*source_) : QImage());
    // A picture of one of the game's sizes is meant for that resolution.
    const QSignalBlocker blocker(resolutionBox_);
    for (int i = 0; source_ && i < 2; ++i) {
        const PixelSize size = resolutionInfo(Resolutions[i]).pictureSize;
        if (source_->width == size.width && source_->height == size.height)
            resolutionBox_->setCurrentIndex(i);
    }
    if (!paletteChosen_) readPalette();
    updateResult();
}

QString PictureImportDialog::pictureFile() const {
    return pictureEdit_->text();
}

CockpitResolution PictureImportDialog::resolution() const {
    return Resolutions[resolutionBox_->currentIndex() == 1 ? 1 : 0];
}

void PictureImportDialog::setResolution(CockpitResolution resolution) {
    resolutionBox_->setCurrentIndex(resolution == CockpitResolution::VGA ? 1 : 0);
}

PictureImportDialog::Scaling PictureImportDialog::scaling() const {
    return static_cast<Scaling>(scalingBox_->currentIndex());
}

void PictureImportDialog::setScaling(Scaling scaling) {
    scalingBox_->setCurrentIndex(scaling);
}

QString PictureImportDialog::paletteFile() const {
    return paletteEdit_->text();
}

void PictureImportDialog::setPaletteFile(const QString& path) {
    paletteChosen_ = !path.isEmpty();
    if (paletteChosen_) paletteEdit_->setText(path);
    readPalette();
    updateResult();
}

bool PictureImportDialog::dither() const {
    return ditherBox_->isChecked();
}

void PictureImportDialog::setDither(bool dither) {
    ditherBox_->setChecked(dither);
}

QString PictureImportDialog::sizeText() const {
    return sizeLabel_->text();
}

QString PictureImportDialog::noteText() const {
    return noteLabel_->text();
}

QString PictureImportDialog::defaultPaletteFile() const {
    const QString gameExe = Settings::gameExe();
    if (gameExe.isEmpty()) return {};
    return qtPath(gamePicturePaths(nativePath(gameExe), resolution()).picture);
}

void PictureImportDialog::readPalette() {
    if (!paletteChosen_) paletteEdit_->setText(defaultPaletteFile());
    const QString path = paletteFile();
    palette_.reset();
    paletteProblem_.clear();
    if (path.isEmpty()) {
        paletteProblem_ = QStringLiteral(
            "Choose the PCX whose colours the picture takes: without a configured game there is "
            "no cockpit picture to take them from.");
        return;
    }
    std::vector<std::uint8_t> file;
    try {
        file = readFileBytes(nativePath(path), CockpitPictureSizeLimit);
    } catch (const FileReadError& error) {
        paletteProblem_ = "Cannot read the palette from " + path + ": " + error.what() + '.';
        return;
    }
    palette_ = pcxTrailingPalette(file);
    if (!palette_)
        paletteProblem_ = path +
                          " has no 256-colour palette: the colours must come from an 8-bit PCX "
                          "that carries them at its end, as the game's cockpit pictures do.";
}

void PictureImportDialog::showNote(const QString& note) {
    noteLabel_->setText(note);
    noteLabel_->setVisible(!note.isEmpty());
}

void PictureImportDialog::updateResult() {
    pcx_.clear();
    previewView_->clear();
    sizeLabel_->clear();
    buttonSave_->setEnabled(false);
    if (!source_) {
        showNote(sourceProblem_.isEmpty() ? QStringLiteral("Choose the picture to import.")
                                          : sourceProblem_);
        return;
    }
    const PixelSize size = resolutionInfo(resolution()).pictureSize;
    const bool sameSize = source_->width == size.width && source_->height == size.height;
    scalingBox_->setEnabled(!sameSize);
    if (!sameSize && scaling() == NoScaling) {
        showNote("The picture is " + sizeName(source_->width, source_->height) +
                 "; the game's cockpit pictures are 640x480 (SVGA) and 320x200 (VGA). Choose "
                 "\"sharp\" or \"smooth\" to scale it to fit.");
        return;
    }
    if (!palette_) {
        showNote(paletteProblem_);
        return;
    }
    const ResizeFilter filter =
        scaling() == ScaleSmooth ? ResizeFilter::Smooth : ResizeFilter::Sharp;
    const RgbPicture* picture = &*source_;
    if (!sameSize) {
        // Scaled once for this size and filter: the palette and the dithering
        // change more often than they do.
        if (!sized_ || sizedWidth_ != size.width || sizedHeight_ != size.height ||
            sizedBy_ != scaling()) {
            sized_ = resizedPicture(*source_, size.width, size.height, filter);
            sizedWidth_ = size.width;
            sizedHeight_ = size.height;
            sizedBy_ = scaling();
        }
        picture = &*sized_;
    }
    pcx_ = importPicture(*picture, *palette_, {size.width, size.height, dither(), filter});

    // The preview is the PCX that Save writes, decoded as the editor will.
    PcxPalette table{};
    PcxDecoder decoder(table);
    const std::optional<DecodedBitmap> bitmap = decoder.LoadFromMemory(pcx_);
    showIn(previewView_, bitmap ? toQImage(*bitmap) : QImage());

    const bool fits = pcx_.size() <= Zlt::PictureCapacity;
    QString text = QStringLiteral("The PCX is %1 bytes: ").arg(pcx_.size());
    text += fits ? QStringLiteral("it fits in a layout file (at most %1 bytes).")
                 : QStringLiteral("too large for a layout file (at most %1 bytes).");
    text = text.arg(Zlt::PictureCapacity);
    if (!fits)
        text += dither()
                    ? QStringLiteral(" To make it smaller: turn dithering off, fewer fine details.")
                    : QStringLiteral(" To make it smaller: fewer fine details (large even areas).");
    sizeLabel_->setText(text);
    buttonSave_->setEnabled(true);
    showNote(QString());
}

void PictureImportDialog::ImportPicture1Click() {
    // Already open (minimised, say): it comes back as it was, like the other dialogs.
    if (isVisible()) return showDialog(frame_, this);
    const QString file = prompts_.openFileName(
        &frame_, QStringLiteral("Import Picture"),
        pictureFile().isEmpty() ? Settings::lastPictureFolder() : QFileInfo(pictureFile()).path(),
        QStringLiteral("Pictures|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff;*.pcx|All Files|*"));
    if (file.isEmpty()) return;
    setPictureFile(file);
    showDialog(frame_, this);
}

void PictureImportDialog::PictureButtonClick() {
    const QString file = prompts_.openFileName(
        this, QStringLiteral("Import Picture"), pictureFile(),
        QStringLiteral("Pictures|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff;*.pcx|All Files|*"));
    if (!file.isEmpty()) setPictureFile(file);
}

void PictureImportDialog::PaletteButtonClick() {
    const QString file = prompts_.openFileName(this, QStringLiteral("Palette from"), paletteFile(),
                                               QStringLiteral("PCX Files (*.PCX)|*.pcx"));
    if (!file.isEmpty()) setPaletteFile(file);
}

// The game's own files are never the target (the files the picture is made
// from are refused by the write itself).
std::optional<QString> PictureImportDialog::refusedTarget(const QString& path) const {
    if (isGameFileTarget(nativePath(path), nativePath(Settings::gameExe())))
        return path +
               " is one of the game's files. Save the picture elsewhere; the game's cockpit "
               "pictures are replaced through Arrange Cockpits or Direct Patch.";
    return std::nullopt;
}

void PictureImportDialog::ButtonSaveClick() {
    if (pcx_.empty()) return;
    const QFileInfo picture(pictureFile());
    QString path =
        prompts_.saveFileName(this, QStringLiteral("Save Imported Picture"),
                              picture.dir().filePath(picture.completeBaseName() + ".pcx"),
                              QStringLiteral("PCX Files (*.PCX)|*.pcx"), QStringLiteral("pcx"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pcx");
    if (const std::optional<QString> refusal = refusedTarget(path)) {
        prompts_.error(this, "Unable to save the picture: " + *refusal);
        return;
    }
    const std::filesystem::path inputs[] = {nativePath(pictureFile()), nativePath(paletteFile())};
    try {
        writeFileAtomically(nativePath(path), pcx_, inputs);
    } catch (const FileWriteError& error) {
        prompts_.error(this, "Unable to save the picture: " + QString::fromStdString(error.what()));
        return;
    }
    frame_.setEnabled(true);
    hide();
    // Opened the way every picture is opened (recent files, settings, the
    // layout from the game when the options ask for it); a device or a pipe
    // written through has nothing to open.
    if (!QFileInfo(path).isFile()) return;
    session_.setPendingFileName(path);
    commands_.trigger(Commands::OpenPicture);
}

void PictureImportDialog::ButtonCloseClick() {
    frame_.setEnabled(true);
    hide();
}

void PictureImportDialog::ButtonHelpClick() {
    openHelpTopic(prompts_, this, QStringLiteral("Loading"));
}

}  // namespace Pitwright
