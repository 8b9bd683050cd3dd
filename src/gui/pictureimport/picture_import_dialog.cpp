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
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <filesystem>
#ifdef __linux__
#include <sys/resource.h>
#endif

#include "core/atomic_file.h"
#include "core/game_exe.h"
#include "core/game_picture.h"
#include "core/pcx.h"
#include "core/whole_file_read.h"
#include "core/zlt_file.h"
#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/document/session.h"
#include "gui/files/decoded_image.h"
#include "gui/files/native_path.h"
#include "gui/help/help.h"
#include "gui/pictureimport/palette_swatches.h"
#include "gui/pictureimport/picture_source.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/window_placement.h"

namespace Pitwright {

namespace {

// The combo box's items follow this order, index 0 SVGA and index 1 VGA; resolution(),
// setResolution() and setPictureFile() count on it.
constexpr CockpitResolution Resolutions[] = {CockpitResolution::SVGA, CockpitResolution::VGA};
const QSize ViewSize(400, 300);

QString sizeName(int width, int height) {
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

// A picture in a scrolling frame of the view's size.
QLabel* pictureView(const char* name, QWidget* parent, QScrollArea*& frame) {
    frame = new QScrollArea(parent);
    // Four pixels more than the view for the frame's border, so a fitted picture of 400x300 shows
    // without scroll bars.
    frame->setFixedSize(ViewSize + QSize(4, 4));
    frame->setAlignment(Qt::AlignCenter);
    auto* view = new QLabel;
    view->setObjectName(name);
    view->setAlignment(Qt::AlignCenter);
    frame->setWidget(view);
    // The label grows with the frame, so a picture smaller than the frame stays centred, while a
    // larger pixmap makes the label larger and brings up the scroll bars.
    frame->setWidgetResizable(true);
    return view;
}

QImage fitted(const QImage& image) {
    // Up or down, keeping the proportions: 640x480 becomes 400x300 and 320x200 becomes 400x250; a
    // null image passes through unchanged.
    return image.isNull() ? image
                          : image.scaled(ViewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void showIn(QLabel* view, const QImage& image) {
    // A null image clears the label, so the picture of an earlier file or run does not stay on
    // show.
    if (image.isNull()) {
        view->clear();
        return;
    }
    view->setPixmap(QPixmap::fromImage(image));
}

bool dithered(const Dithering& dithering) {
    // A method at strength 0 counts as no dithering, which is what the size advice in
    // importFinished goes by.
    return dithering.method != DitherMethod::None && dithering.strength > 0;
}

}  // namespace

// One scaling and mapping on a thread of its own: its inputs (shared, never
// changed while it runs), how far it got, whether it was stopped, and its
// result.
struct PictureImportDialog::Run {
    // The run holds its own reference, so the picture stays alive while the dialog moves on to
    // another file.
    std::shared_ptr<const RgbPicture> source;
    // Written on the run's thread when it scales; importFinished then keeps it as the dialog's
    // cached scaled picture.
    std::shared_ptr<const RgbPicture> sized;  // given when cached, else made here
    int width = 0, height = 0;
    ResizeFilter filter = ResizeFilter::Sharp;
    PcxPalette palette{};
    PictureImport how;

    QThread* thread = nullptr;
    // Both atomics are shared between threads: the window sets stopped and polls perMille while
    // work() runs.
    std::atomic<bool> stopped{false};
    std::atomic<int> perMille{0};
    // Set by the first importFinished call, so a run waited for by waitForImport and then
    // announced by its finished signal is handled once.
    bool delivered = false;

    std::vector<std::uint8_t> pcx;
    QImage input;   // the picture mapped, at the game's size
    QImage result;  // the PCX as the editor shows it
    QString problem;

    // On the run's thread.
    void work() {
#ifdef __linux__
        // Below the window's thread, so a busy machine still gives the
        // window its turn (Linux takes a nice value per thread).
        setpriority(PRIO_PROCESS, 0, 10);
#endif
        // Maps the fraction done to 0..1000 for the progress bar; a false return asks the import
        // to end, which arrives at the ImportStopped catch below.
        const ImportProgress progress = [this](double done) {
            perMille.store(static_cast<int>(done * 1000));
            return !stopped.load();
        };
        try {
            const RgbPicture* picture = source.get();
            // Only a picture of another size is scaled; scaling reports the first 90 percent, so
            // scaling halfway shows 450 per mille.
            if (source->width != width || source->height != height) {
                if (!sized) {
                    const ImportProgress scaling = [&](double done) {
                        return progress(0.9 * done);
                    };
                    sized = std::make_shared<const RgbPicture>(
                        resizedPicture(*source, width, height, filter, scaling));
                }
                picture = sized.get();
            }
            // A stop asked for during or after scaling ends the run here, before the mapping,
            // leaving pcx empty.
            if (!progress(0.9)) return;
            pcx = importPicture(*picture, palette, how);
            // The preview is the PCX that Save writes, decoded as the editor will.
            PcxPalette table{};
            // Decoded with a table of its own; when decoding fails, result stays null while pcx is
            // kept.
            const std::optional<DecodedBitmap> bitmap = PcxDecoder(table).LoadFromMemory(pcx);
            if (bitmap) result = toQImage(*bitmap);
            input = toQImage(*picture);
            progress(1.0);
        } catch (const ImportStopped&) {
        } catch (const std::exception& error) {
            // Any other error becomes the text that importFinished shows in the note.
            problem = QString::fromStdString(error.what());
        }
    }
};

// No parent widget: the dialog is a window of its own, and frame_ is kept for placing it through
// showDialog.
PictureImportDialog::PictureImportDialog(CommandRegistry& commands, CockpitDocument& document,
                                         Session& session, Prompts& prompts, QWidget& frame)
    : QDialog(nullptr, Qt::Dialog),
      commands_(commands),
      document_(document),
      session_(session),
      prompts_(prompts),
      frame_(frame) {
    setObjectName(QStringLiteral("FormImportPicture"));
    setWindowTitle(QStringLiteral("Import Picture"));
    // The controls must exist before connectSignals connects to them.
    buildControls();
    connectSignals();
    centreOnScreen(this);
}

PictureImportDialog::~PictureImportDialog() {
    // Every run is told to stop before any is waited for, so they end side by side instead of one
    // after another.
    for (const std::shared_ptr<Run>& run : running_) run->stopped = true;
    for (const std::shared_ptr<Run>& run : running_) {
        // running_ only holds runs that importFinished has not handled, whose threads are not yet
        // scheduled for deletion, so each thread is deleted once.
        run->thread->wait();
        delete run->thread;
    }
}

void PictureImportDialog::buildControls() {
    auto fileRow = [this](QLineEdit*& edit, const char* editName, QToolButton*& button,
                          const char* buttonName, const QString& hint) {
        // Read-only: the path changes only through the "..." button or the setters, which also
        // read the file.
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
    // Items are added in the order of Resolutions, which the index lookups rely on.
    for (CockpitResolution resolution : Resolutions) {
        const PixelSize size = resolutionInfo(resolution).pictureSize;
        resolutionBox_->addItem((resolution == CockpitResolution::SVGA ? QStringLiteral("SVGA (%1)")
                                                                       : QStringLiteral("VGA (%1)"))
                                    .arg(sizeName(size.width, size.height)));
    }
    scalingBox_ = new QComboBox(this);
    scalingBox_->setObjectName(QStringLiteral("ScalingBox"));
    // The index is cast straight to Scaling by scaling() and back by setScaling(), so this order
    // must follow that enum's values.
    scalingBox_->addItems(
        {QStringLiteral("do not scale"), QStringLiteral("sharp"), QStringLiteral("smooth")});
    scalingBox_->setToolTip(
        QStringLiteral("A picture of another size is scaled to fit: \"sharp\" keeps hard edges "
                       "(the nearest pixel), \"smooth\" blends them"));
    ditherMethodBox_ = new QComboBox(this);
    ditherMethodBox_->setObjectName(QStringLiteral("DitherMethodBox"));
    // The indices 0, 1 and 2 are what dithering() and setDithering() translate to and from the
    // methods.
    ditherMethodBox_->addItems({QStringLiteral("none"), QStringLiteral("Floyd-Steinberg"),
                                QStringLiteral("ordered (Bayer 8x8)")});
    ditherMethodBox_->setToolTip(QStringLiteral(
        "Dithering mixes the palette's colours into ones it lacks: Floyd-Steinberg spreads "
        "each pixel's error onto its neighbours, ordered dithering lays an even pattern"));
    strengthBox_ = new QSpinBox(this);
    strengthBox_->setObjectName(QStringLiteral("StrengthBox"));
    strengthBox_->setRange(0, 100);
    strengthBox_->setValue(100);
    strengthBox_->setSuffix(QStringLiteral(" %"));
    strengthBox_->setToolTip(QStringLiteral("How much of the error (or the pattern) is applied"));
    serpentineBox_ = new QCheckBox(QStringLiteral("Ser&pentine"), this);
    serpentineBox_->setObjectName(QStringLiteral("SerpentineBox"));
    serpentineBox_->setToolTip(
        QStringLiteral("Every other line from right to left, so the error does not drift one way"));
    auto* ditherRow = new QHBoxLayout;
    ditherRow->addWidget(ditherMethodBox_);
    ditherRow->addWidget(new QLabel(QStringLiteral("Strength:"), this));
    ditherRow->addWidget(strengthBox_);
    ditherRow->addWidget(serpentineBox_);
    ditherRow->addStretch(1);
    swatches_ = new PaletteSwatches(this);
    // The colours kept out last time come back from the settings; each click saves them again.
    swatches_->setKeptOut(Settings::importKeepOut());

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
    form->addRow(buddyLabel(QStringLiteral("&Dithering:"), ditherMethodBox_), ditherRow);
    form->addRow(QStringLiteral("Colours to &keep out:"), swatches_);

    originalView_ = pictureView("OriginalView", this, originalFrame_);
    previewView_ = pictureView("PreviewView", this, previewFrame_);
    viewScaleBox_ = new QComboBox(this);
    viewScaleBox_->setObjectName(QStringLiteral("ViewScaleBox"));
    viewScaleBox_->addItems({QStringLiteral("fit"), QStringLiteral("1:1"), QStringLiteral("2:1")});
    viewScaleBox_->setToolTip(QStringLiteral(
        "Both pictures at the game's size (1:1) or twice it (2:1), scrolled together"));
    outlinesBox_ = new QCheckBox(QStringLiteral("Show the displa&ys"), this);
    outlinesBox_->setObjectName(QStringLiteral("OutlinesBox"));
    outlinesBox_->setToolTip(QStringLiteral(
        "The displays' outlines over the result, where the layout open in the editor (or else "
        "the game's) puts them"));
    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(viewScaleBox_);
    viewRow->addWidget(outlinesBox_);
    viewRow->addStretch(1);
    form->addRow(buddyLabel(QStringLiteral("&View:"), viewScaleBox_), viewRow);
    auto* views = new QGridLayout;
    views->addWidget(new QLabel(QStringLiteral("Original"), this), 0, 0);
    views->addWidget(new QLabel(QStringLiteral("In the game's colours"), this), 0, 1);
    views->addWidget(originalFrame_, 1, 0);
    views->addWidget(previewFrame_, 1, 1);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ImportProgress"));
    // The range matches Run::perMille, so its value goes to the bar unchanged.
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    progressBar_->hide();
    progressTimer_ = new QTimer(this);
    // The run's progress is polled every 50 ms instead of being signalled from its thread.
    progressTimer_->setInterval(50);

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
    // No button becomes the default on taking focus, so Enter in the dialog presses none of them.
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
    layout->addWidget(progressBar_);
    layout->addWidget(sizeLabel_);
    layout->addWidget(noteLabel_);
    layout->addLayout(buttons);
    // With no picture yet this shows "Choose the picture to import." and leaves Save disabled.
    updateResult();
}

void PictureImportDialog::connectSignals() {
    commands_.on(Commands::ImportPicture, this, [this] { openPictureToImport(); });
    commands_.onSignal(pictureButton_, &QToolButton::clicked, this,
                       &PictureImportDialog::choosePicture);
    commands_.onSignal(paletteButton_, &QToolButton::clicked, this,
                       &PictureImportDialog::choosePalette);
    commands_.onSignal(buttonSave_, &QPushButton::clicked, this,
                       &PictureImportDialog::saveImportedPicture);
    commands_.onSignal(buttonClose_, &QPushButton::clicked, this,
                       &PictureImportDialog::closeDialog);
    commands_.onSignal(buttonHelp_, &QPushButton::clicked, this, &PictureImportDialog::showHelp);
    // The game's picture of the new resolution gives the palette, unless the
    // player chose one.
    connect(resolutionBox_, &QComboBox::currentIndexChanged, this, [this] {
        commands_.guarded([this] {
            // While paletteChosen_ is false the palette follows the game's cockpit picture of the
            // new resolution.
            if (!paletteChosen_) readPalette();
            updateResult();
        });
    });
    connect(scalingBox_, &QComboBox::currentIndexChanged, this,
            [this] { commands_.guarded([this] { updateResult(); }); });
    const auto redo = [this] { commands_.guarded([this] { updateResult(); }); };
    connect(ditherMethodBox_, &QComboBox::currentIndexChanged, this, redo);
    connect(strengthBox_, &QSpinBox::valueChanged, this, redo);
    connect(serpentineBox_, &QCheckBox::toggled, this, redo);
    connect(swatches_, &PaletteSwatches::keptOutChanged, this, [this] {
        commands_.guarded([this] {
            // Saved before the import starts, so the choice is kept even when the import fails.
            Settings::setImportKeepOut(swatches_->keptOut());
            updateResult();
        });
    });
    connect(progressTimer_, &QTimer::timeout, this, &PictureImportDialog::showProgress);
    connect(viewScaleBox_, &QComboBox::currentIndexChanged, this,
            [this] { commands_.guarded([this] { showViews(); }); });
    connect(outlinesBox_, &QCheckBox::toggled, this,
            [this] { commands_.guarded([this] { showViews(); }); });
    // The two pictures scroll together.
    for (auto [from, to] :
         {std::pair{originalFrame_, previewFrame_}, std::pair{previewFrame_, originalFrame_}}) {
        connect(from->horizontalScrollBar(), &QScrollBar::valueChanged, to->horizontalScrollBar(),
                &QScrollBar::setValue);
        connect(from->verticalScrollBar(), &QScrollBar::valueChanged, to->verticalScrollBar(),
                &QScrollBar::setValue);
    }
}

void PictureImportDialog::setPictureFile(const QString& path) {
    pictureEdit_->setText(path);
    // The cached scaled picture belongs to the old file, so it goes with it.
    source_.reset();
    sized_.reset();
    sourceProblem_.clear();
    try {
        // A picture that cannot be read leaves source_ empty; updateResult shows the message,
        // ended by a period, in the note.
        source_ = std::make_shared<const RgbPicture>(readSourcePicture(path));
    } catch (const PictureSourceError& error) {
        sourceProblem_ = QString::fromStdString(error.what()) + '.';
    }
    // Images of the last run are dropped so they never show beside the new picture.
    inputImage_ = QImage();
    resultImage_ = QImage();
    sourceView_ = source_ ? fitted(toQImage(*source_)) : QImage();
    showViews();
    // A picture of one of the game's sizes is meant for that resolution.
    const QSignalBlocker blocker(resolutionBox_);
    // A 640x480 picture selects SVGA and a 320x200 one VGA; any other size leaves the resolution
    // as it was.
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
    // Any index other than 1, including -1 with no selection, means SVGA.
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
    // An empty path gives the choice back to the game: readPalette then fills in the game's
    // cockpit picture of the resolution.
    paletteChosen_ = !path.isEmpty();
    if (paletteChosen_) paletteEdit_->setText(path);
    readPalette();
    updateResult();
}

bool PictureImportDialog::dither() const {
    return dithered(dithering());
}

void PictureImportDialog::setDither(bool dither) {
    setDithering({dither ? DitherMethod::FloydSteinberg : DitherMethod::None});
}

Dithering PictureImportDialog::dithering() const {
    const int method = ditherMethodBox_->currentIndex();
    return {method == 1   ? DitherMethod::FloydSteinberg
            : method == 2 ? DitherMethod::Ordered
                          : DitherMethod::None,
            strengthBox_->value(), serpentineBox_->isChecked()};
}

void PictureImportDialog::setDithering(const Dithering& dithering) {
    {
        // With the three controls blocked, setting them starts one import below instead of three.
        const QSignalBlocker method(ditherMethodBox_), strength(strengthBox_),
            serpentine(serpentineBox_);
        ditherMethodBox_->setCurrentIndex(dithering.method == DitherMethod::FloydSteinberg ? 1
                                          : dithering.method == DitherMethod::Ordered      ? 2
                                                                                           : 0);
        strengthBox_->setValue(dithering.strength);
        serpentineBox_->setChecked(dithering.serpentine);
    }
    updateResult();
}

PaletteEntries PictureImportDialog::keptOut() const {
    return swatches_->keptOut();
}

void PictureImportDialog::setKeptOut(const PaletteEntries& entries) {
    swatches_->setKeptOut(entries);
    // Saved as a click on the swatches would save it.
    Settings::setImportKeepOut(entries);
    updateResult();
}

const std::vector<std::uint8_t>& PictureImportDialog::pcx() {
    // Waits for the run under way, so the caller gets the PCX of the current settings; it is empty
    // when no import could start or the last one failed.
    waitForImport();
    return pcx_;
}

QString PictureImportDialog::sizeText() {
    waitForImport();
    return sizeLabel_->text();
}

QString PictureImportDialog::noteText() {
    waitForImport();
    return noteLabel_->text();
}

QString PictureImportDialog::defaultPaletteFile() const {
    const std::filesystem::path gameExe = Settings::gameExePath();
    // Empty when no game is configured, which readPalette turns into a note asking for a palette
    // file.
    if (gameExe.empty()) return {};
    return qtPath(gamePicturePaths(gameExe, resolution()).picture);
}

void PictureImportDialog::readPalette() {
    // Unless the player chose a file, the edit shows the game's picture for the resolution now
    // selected.
    if (!paletteChosen_) paletteEdit_->setText(defaultPaletteFile());
    const QString path = paletteFile();
    // Cleared before reading, so any failure below leaves no palette and a reason in
    // paletteProblem_.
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
        // The read is capped at CockpitPictureSizeLimit bytes.
        file = readFileBytes(nativePath(path), CockpitPictureSizeLimit);
    } catch (const FileReadError& error) {
        paletteProblem_ = "Cannot read the palette from " + path + ": " + error.what() + '.';
        return;
    }
    // The 256-colour table from the end of the PCX, or none when the file does not carry one.
    palette_ = pcxTrailingPalette(file);
    swatches_->setPalette(palette_);
    if (!palette_)
        paletteProblem_ = path +
                          " has no 256-colour palette: the colours must come from an 8-bit PCX "
                          "that carries them at its end, as the game's cockpit pictures do.";
}

void PictureImportDialog::showNote(const QString& note) {
    noteLabel_->setText(note);
    // Hidden when empty, so no blank row takes space.
    noteLabel_->setVisible(!note.isEmpty());
}

void PictureImportDialog::updateResult() {
    // Every change ends the import under way first; Save stays disabled until importFinished
    // delivers a PCX.
    stopImport();
    pcx_.clear();
    sizeLabel_->clear();
    buttonSave_->setEnabled(false);
    const bool diffusing = dithering().method == DitherMethod::FloydSteinberg;
    // Strength applies to both methods, serpentine order only to Floyd-Steinberg's error
    // spreading.
    strengthBox_->setEnabled(dithering().method != DitherMethod::None);
    serpentineBox_->setEnabled(diffusing);
    if (!source_) {
        resultImage_ = QImage();
        showViews();
        showNote(sourceProblem_.isEmpty() ? QStringLiteral("Choose the picture to import.")
                                          : sourceProblem_);
        return;
    }
    const PixelSize size = resolutionInfo(resolution()).pictureSize;
    // A picture already of the game's size is never scaled, so the scaling choice is disabled.
    const bool sameSize = source_->width == size.width && source_->height == size.height;
    scalingBox_->setEnabled(!sameSize);
    // A picture of another size with "do not scale" starts no import; the note explains instead.
    if (!sameSize && scaling() == NoScaling) {
        resultImage_ = QImage();
        showViews();
        showNote("The picture is " + sizeName(source_->width, source_->height) +
                 "; the game's cockpit pictures are 640x480 (SVGA) and 320x200 (VGA). Choose "
                 "\"sharp\" or \"smooth\" to scale it to fit.");
        return;
    }
    if (!palette_) {
        resultImage_ = QImage();
        showViews();
        showNote(paletteProblem_);
        return;
    }
    showNote(QString());
    // Sharp is passed for "do not scale" too; the run only uses the filter when the sizes differ.
    startImport(size.width, size.height,
                scaling() == ScaleSmooth ? ResizeFilter::Smooth : ResizeFilter::Sharp);
}

void PictureImportDialog::startImport(int width, int height, ResizeFilter filter) {
    auto run = std::make_shared<Run>();
    run->source = source_;
    // Scaled once for this size and filter: the palette and the dithering
    // change more often than they do.
    if (sized_ && sizedWidth_ == width && sizedHeight_ == height && sizedBy_ == scaling())
        run->sized = sized_;
    run->width = width;
    run->height = height;
    run->filter = filter;
    run->palette = *palette_;
    run->how = {width, height, dithering(), filter, keptOut()};
    // The raw pointer stays valid: running_ and the finished connection below each hold the run.
    run->thread = QThread::create([raw = run.get()] { raw->work(); });
    // Runs on the window's thread when the run's thread ends, delivering the result there.
    connect(run->thread, &QThread::finished, this,
            [this, run] { commands_.guarded([this, run] { importFinished(run); }); });
    // current_ is the only run whose result is shown; older ones in running_ may still be
    // finishing.
    current_ = run;
    running_.push_back(run);
    progressBar_->setValue(0);
    progressBar_->show();
    progressTimer_->start();
    run->thread->start();
}

void PictureImportDialog::stopImport() {
    if (!current_) return;
    // Only marked and forgotten: the thread ends on its own and importFinished then just removes
    // it.
    current_->stopped = true;
    current_.reset();
    progressTimer_->stop();
    progressBar_->hide();
}

// Fitted: the painting as read beside the result; at 1:1 and 2:1 the picture
// the mapping took (scaled to the game's size) beside it, pixel for pixel.
void PictureImportDialog::showViews() {
    // Index 0 fits the pictures to the view, 1 shows them at the game's size, 2 at twice it.
    const int scale = viewScaleBox_->currentIndex();
    const auto atScale = [scale](const QImage& image) {
        if (image.isNull() || scale == 0) return fitted(image);
        return scale == 1
                   ? image
                   : image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    };
    // When no run has delivered yet, inputImage_ is null and the source as read is shown fitted at
    // every scale.
    showIn(originalView_, scale == 0 || inputImage_.isNull() ? sourceView_ : atScale(inputImage_));
    showIn(previewView_, withOutlines(atScale(resultImage_)));
}

// Where the displays stand at the resolution chosen, in game pixels: the
// displays the editor shows, when its picture has that resolution; else
// every display where GP2.EXE puts it; none when neither is there.
std::vector<QRect> PictureImportDialog::displayOutlines() const {
    const CockpitResolution chosen = resolution();
    bool fromEditor = false;
    // fromEditor is true only when the editor's picture has the chosen resolution and at least one
    // display is visible there.
    for (int number = 0;
         number < InstrumentCount && document_.hasPicture() && document_.resolution() == chosen;
         ++number)
        fromEditor = fromEditor || document_.isVisible(instrumentByNumber(number));
    CockpitLayout layout{};
    // Display units take this x instead of a layout entry.
    const int lcdUnitX = resolutionInfo(chosen).lcdUnitXFromGame;
    if (!fromEditor) {
        const QString gameExe = Settings::gameExe();
        // Without a configured game there are no places to take, so no outlines are drawn.
        if (gameExe.isEmpty()) return {};
        try {
            layout = readGameExeLayout(nativePath(gameExe), chosen);
        } catch (const std::exception&) {
            return {};  // no game to take the places from: the result alone
        }
    }
    std::vector<QRect> outlines;
    for (int number = 0; number < InstrumentCount; ++number) {
        const Instrument& display = instrumentByNumber(number);
        if (fromEditor && !document_.isVisible(display)) continue;
        const QPoint at = fromEditor
                              ? document_.position(display)
                              : QPoint(display.isDisplayUnit() ? lcdUnitX : layout[display.xIndex],
                                       layout[display.yIndex]);
        // The outline's size is the display's base size at the chosen resolution.
        const PixelSize size = display.baseSize(chosen);
        outlines.emplace_back(at, QSize(size.width, size.height));
    }
    return outlines;
}

// The result as shown, the displays' outlines over it (when asked for) on
// their edge pixels, in the editor's colour of the displays.
QImage PictureImportDialog::withOutlines(QImage view) const {
    if (view.isNull() || resultImage_.isNull() || !outlinesBox_->isChecked()) return view;
    // Converted so QPainter can draw on it whatever format the decoded result had.
    view = view.convertToFormat(QImage::Format_RGB32);
    // Game pixels to view pixels: 640 wide fitted to 400 gives 0.625, so a display at x 100 and 64
    // wide shows at x 63 (62.5 rounded), 40 wide.
    const double scaleX = double(view.width()) / resultImage_.width();
    const double scaleY = double(view.height()) / resultImage_.height();
    QPainter painter(&view);
    // Width 0 gives a cosmetic pen, one pixel whatever the scale.
    painter.setPen(QPen(Settings::maskColour(), 0));
    for (const QRect& outline : displayOutlines()) {
        // std::max keeps a small display at least one pixel a side after scaling down.
        const QRect shown(qRound(outline.x() * scaleX), qRound(outline.y() * scaleY),
                          std::max(1, qRound(outline.width() * scaleX)),
                          std::max(1, qRound(outline.height() * scaleY)));
        // A stroked QRect covers one pixel more to the right and below; shrinking it by one puts
        // the lines on the outline's own edge pixels.
        painter.drawRect(shown.adjusted(0, 0, -1, -1));
    }
    return view;
}

void PictureImportDialog::showProgress() {
    if (current_) progressBar_->setValue(current_->perMille.load());
}

void PictureImportDialog::waitForImport() {
    // Blocks the window until the current run ends, then delivers it here; its finished signal
    // later finds it delivered and does nothing.
    if (!current_) return;
    // A copy, because importFinished resets current_.
    const std::shared_ptr<Run> run = current_;
    run->thread->wait();
    importFinished(run);
}

void PictureImportDialog::importFinished(const std::shared_ptr<Run>& run) {
    if (run->delivered) return;
    run->delivered = true;
    // Once removed, the destructor neither waits for this thread nor deletes it.
    std::erase(running_, run);
    // Deleted later, since the thread may still be the sender of the finished signal being
    // handled.
    run->thread->deleteLater();
    // A superseded run is only cleaned up; its result is not shown.
    if (run != current_) return;
    current_.reset();
    progressTimer_->stop();
    progressBar_->hide();
    // An empty PCX without an error text counts as a failure too.
    if (!run->problem.isEmpty() || run->pcx.empty()) {
        resultImage_ = QImage();
        showViews();
        showNote(run->problem.isEmpty() ? QStringLiteral("The picture could not be made.")
                                        : "The picture could not be made: " + run->problem + '.');
        return;
    }
    // Set only when the run had to scale, making it the cache that startImport reuses.
    if (run->sized) {
        sized_ = run->sized;
        sizedWidth_ = run->width;
        sizedHeight_ = run->height;
        sizedBy_ = run->filter == ResizeFilter::Smooth ? ScaleSmooth : ScaleSharp;
    }
    pcx_ = std::move(run->pcx);
    inputImage_ = run->input;
    resultImage_ = run->result;
    showViews();

    // The first arg fills in the PCX's size, leaving one %1 for the capacity in the sentence added
    // next; for example "The PCX is 30000 bytes: it fits in a layout file (at most ... bytes)."
    const bool fits = pcx_.size() <= Zlt::PictureCapacity;
    QString text = QStringLiteral("The PCX is %1 bytes: ").arg(pcx_.size());
    text += fits ? QStringLiteral("it fits in a layout file (at most %1 bytes).")
                 : QStringLiteral("too large for a layout file (at most %1 bytes).");
    text = text.arg(Zlt::PictureCapacity);
    // A run at strength 0 counts as undithered, so it gets the advice without dithering.
    if (!fits)
        text += dithered(run->how.dithering)
                    ? QStringLiteral(" To make it smaller: turn dithering off, fewer fine details.")
                    : QStringLiteral(" To make it smaller: fewer fine details (large even areas).");
    sizeLabel_->setText(text);
    buttonSave_->setEnabled(true);
    showNote(QString());
}

void PictureImportDialog::openPictureToImport() {
    // A painting dropped on the window is the pending file.
    const QString pending = session_.takePendingFileName();
    // Already open (minimised, say): it comes back as it was, like the other dialogs.
    if (isVisible() && pending.isEmpty()) return showDialog(frame_, this);
    const QString file =
        !pending.isEmpty()
            ? pending
            : prompts_.openFileName(&frame_, QStringLiteral("Import Picture"),
                                    pictureFile().isEmpty() ? Settings::lastPictureFolder()
                                                            : QFileInfo(pictureFile()).path(),
                                    QStringLiteral("Pictures|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;"
                                                   "*.tiff;*.pcx;*.ora|All Files|*"));
    // Cancelled: the dialog stays as it was.
    if (file.isEmpty()) return;
    setPictureFile(file);
    showDialog(frame_, this);
}

void PictureImportDialog::choosePicture() {
    const QString file = prompts_.openFileName(
        this, QStringLiteral("Import Picture"), pictureFile(),
        QStringLiteral(
            "Pictures|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff;*.pcx;*.ora|All Files|*"));
    if (!file.isEmpty()) setPictureFile(file);
}

void PictureImportDialog::choosePalette() {
    const QString file = prompts_.openFileName(this, QStringLiteral("Palette from"), paletteFile(),
                                               QStringLiteral("PCX Files (*.PCX)|*.pcx"));
    if (!file.isEmpty()) setPaletteFile(file);
}

// The game's own files are never the target (the files the picture is made
// from are refused by the write itself).
std::optional<QString> PictureImportDialog::refusedTarget(const QString& path) const {
    // Game files are recognised with the configured game's path.
    if (isGameFileTarget(nativePath(path), Settings::gameExePath()))
        return path +
               " is one of the game's files. Save the picture elsewhere; the game's cockpit "
               "pictures are replaced through Arrange Cockpits or Direct Patch.";
    return std::nullopt;
}

void PictureImportDialog::saveImportedPicture() {
    // Waits so the file written is the PCX of the settings shown, not that of an older run.
    waitForImport();
    // Empty when no result exists, as when the picture or palette is missing or the import failed.
    if (pcx_.empty()) return;
    const QFileInfo picture(pictureFile());
    QString path =
        prompts_.saveFileName(this, QStringLiteral("Save Imported Picture"),
                              picture.dir().filePath(picture.completeBaseName() + ".pcx"),
                              QStringLiteral("PCX Files (*.PCX)|*.pcx"), QStringLiteral("pcx"));
    if (path.isEmpty()) return;
    // A name without a suffix gets ".pcx"; any other suffix is kept.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pcx");
    if (const std::optional<QString> refusal = refusedTarget(path)) {
        prompts_.error(this, "Unable to save the picture: " + *refusal);
        return;
    }
    // What each save of the painting is imported again with.
    PaintingLink link;
    link.painting = QFileInfo(pictureFile()).absoluteFilePath();
    link.paletteFile = paletteFile();
    link.palette = *palette_;
    const PixelSize size = resolutionInfo(resolution()).pictureSize;
    // The same size, dithering, filter and kept-out colours as the import just shown, so a
    // painting imported again matches it.
    link.how = {size.width, size.height, dithering(),
                scaling() == ScaleSmooth ? ResizeFilter::Smooth : ResizeFilter::Sharp, keptOut()};
    // Records whether the painting may be of another size than the game's picture.
    link.scaled = scaling() != NoScaling;
    // Handed to the write, which refuses to write over any of these inputs.
    const std::filesystem::path inputs[] = {nativePath(pictureFile()), nativePath(paletteFile())};
    try {
        writeFileAtomically(nativePath(path), pcx_, inputs);
    } catch (const FileWriteError& error) {
        prompts_.error(this, "Unable to save the picture: " + QString::fromStdString(error.what()));
        return;
    }
    hide();
    // Opened the way every picture is opened (recent files, settings, the
    // layout from the game when the options ask for it); a device or a pipe
    // written through has nothing to open.
    if (!QFileInfo(path).isFile()) return;
    session_.setPendingFileName(path);
    // The OpenPicture command takes the pending name as it takes a dropped file.
    commands_.trigger(Commands::OpenPicture);
    // Opened (the player may keep the picture open before): the link follows it.
    if (document_.hasPicture() && document_.picturePath() == path) document_.linkPainting(link);
}

void PictureImportDialog::closeDialog() {
    hide();
}

void PictureImportDialog::showHelp() {
    openHelpTopic(prompts_, this, QStringLiteral("Loading"));
}

}  // namespace Pitwright
