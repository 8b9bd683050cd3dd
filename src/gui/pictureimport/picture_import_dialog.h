// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/catalogue.h"
#include "core/palette_mapper.h"
#include "core/picture_import.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class PaletteSwatches;
class Prompts;
class Session;

// File > "Import Picture..." ("FormImportPicture"): a painting (PNG, JPEG,
// BMP, GIF, TIFF or PCX) made into the game's 8-bit PCX in the colours of a
// palette PCX (the game's own cockpit picture of that resolution unless the
// player picks another), shown beside the original with the size of the PCX
// and whether a layout file can carry it. "Save" writes the PCX where the
// player says, never over the game's files nor the picture it came from, and
// opens it in the editor the way every picture is opened, linked to the
// painting: each save of the painting is imported again the same way
// (PaintingWatch). Created once at start-up, hidden when left.
//
// The scaling and mapping run on a thread of their own, with a progress bar:
// the window stays responsive while a large painting is scaled, and a newer
// choice stops the run that an older one started.
class PictureImportDialog : public QDialog {
    Q_OBJECT
public:
    // How a picture of another size than the game's is treated.
    enum Scaling { NoScaling, ScaleSharp, ScaleSmooth };

    PictureImportDialog(CommandRegistry& commands, CockpitDocument& document, Session& session,
                        Prompts& prompts, QWidget& frame);
    ~PictureImportDialog() override;

    // The picture to import; a picture of the game's size presets the
    // resolution.
    void setPictureFile(const QString& path);
    QString pictureFile() const;
    CockpitResolution resolution() const;
    void setResolution(CockpitResolution resolution);
    Scaling scaling() const;
    void setScaling(Scaling scaling);
    // The PCX whose palette the picture takes. Until the player chooses one,
    // it is the game's cockpit picture of the chosen resolution.
    QString paletteFile() const;
    void setPaletteFile(const QString& path);
    // Floyd-Steinberg at full strength, or none.
    bool dither() const;
    void setDither(bool dither);
    Dithering dithering() const;
    void setDithering(const Dithering& dithering);
    // The palette entries the picture never uses (remembered in ZLT.INI).
    PaletteEntries keptOut() const;
    void setKeptOut(const PaletteEntries& entries);

    // Whether a scaling and mapping runs; waitForImport blocks until it is
    // done and its result shown.
    bool importRunning() const { return current_ != nullptr; }
    void waitForImport();

    // These three wait for a running import first.
    // The PCX as Save would write it; empty while there is none.
    const std::vector<std::uint8_t>& pcx();
    // "The PCX is 123456 bytes: it fits in a layout file ..." or empty.
    QString sizeText();
    // Why there is no PCX (the picture or palette cannot be read, the size
    // does not fit); empty when there is one.
    QString noteText();

    void openPictureToImport();
    void choosePicture();
    void choosePalette();
    void saveImportedPicture();
    void closeDialog();
    void showHelp();

private:
    struct Run;
    void buildControls();
    void connectSignals();
    QString defaultPaletteFile() const;
    void readPalette();
    void updateResult();
    void startImport(int width, int height, ResizeFilter filter);
    void stopImport();
    void importFinished(const std::shared_ptr<Run>& run);
    void showProgress();
    void showViews();
    void showNote(const QString& note);
    std::vector<QRect> displayOutlines() const;
    QImage withOutlines(QImage view) const;
    std::optional<QString> refusedTarget(const QString& path) const;

    CommandRegistry& commands_;
    CockpitDocument& document_;
    Session& session_;
    Prompts& prompts_;
    QWidget& frame_;

    // The picture as read, and scaled to the chosen size (kept while only
    // the palette or the dithering change).
    std::shared_ptr<const RgbPicture> source_;
    QString sourceProblem_;
    std::shared_ptr<const RgbPicture> sized_;
    int sizedWidth_ = 0, sizedHeight_ = 0;
    Scaling sizedBy_ = NoScaling;
    // The palette as read, or why there is none.
    bool paletteChosen_ = false;
    std::optional<PcxPalette> palette_;
    QString paletteProblem_;
    std::vector<std::uint8_t> pcx_;
    // The run whose result is awaited, and every run whose thread has not
    // ended yet (a stopped one ends at its next progress report).
    std::shared_ptr<Run> current_;
    std::vector<std::shared_ptr<Run>> running_;
    QTimer* progressTimer_ = nullptr;

    QLineEdit* pictureEdit_ = nullptr;
    QToolButton* pictureButton_ = nullptr;
    QComboBox* resolutionBox_ = nullptr;
    QComboBox* scalingBox_ = nullptr;
    QLineEdit* paletteEdit_ = nullptr;
    QToolButton* paletteButton_ = nullptr;
    QComboBox* ditherMethodBox_ = nullptr;
    QSpinBox* strengthBox_ = nullptr;
    QCheckBox* serpentineBox_ = nullptr;
    PaletteSwatches* swatches_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* originalView_ = nullptr;
    QLabel* previewView_ = nullptr;
    QScrollArea* originalFrame_ = nullptr;
    QScrollArea* previewFrame_ = nullptr;
    QComboBox* viewScaleBox_ = nullptr;
    QCheckBox* outlinesBox_ = nullptr;
    // The painting fitted to the view; the picture the mapping took and its
    // result, at the game's size.
    QImage sourceView_, inputImage_, resultImage_;
    QLabel* sizeLabel_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QPushButton* buttonSave_ = nullptr;
    QPushButton* buttonClose_ = nullptr;
    QPushButton* buttonHelp_ = nullptr;
};

}  // namespace Pitwright
