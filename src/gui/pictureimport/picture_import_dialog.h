// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/catalogue.h"
#include "core/palette_mapper.h"
#include "core/picture_import.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Pitwright {

class CommandRegistry;
class Prompts;
class Session;

// File > "Import Picture..." ("FormImportPicture"): a painting (PNG, JPEG,
// BMP, GIF, TIFF or PCX) made into the game's 8-bit PCX in the colours of a
// palette PCX (the game's own cockpit picture of that resolution unless the
// player picks another), shown beside the original with the size of the PCX
// and whether a layout file can carry it. "Save" writes the PCX where the
// player says, never over the game's files nor the picture it came from, and
// opens it in the editor the way every picture is opened. Created once at
// start-up, hidden when left.
class PictureImportDialog : public QDialog {
    Q_OBJECT
public:
    // How a picture of another size than the game's is treated.
    enum Scaling { NoScaling, ScaleSharp, ScaleSmooth };

    PictureImportDialog(CommandRegistry& commands, Session& session, Prompts& prompts,
                        QWidget& frame);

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
    bool dither() const;
    void setDither(bool dither);

    // The PCX as Save would write it; empty while there is none.
    const std::vector<std::uint8_t>& pcx() const { return pcx_; }
    // "The PCX is 123456 bytes: it fits in a layout file ..." or empty.
    QString sizeText() const;
    // Why there is no PCX (the picture or palette cannot be read, the size
    // does not fit); empty when there is one.
    QString noteText() const;

    void ImportPicture1Click();
    void PictureButtonClick();
    void PaletteButtonClick();
    void ButtonSaveClick();
    void ButtonCloseClick();
    void ButtonHelpClick();

private:
    void buildControls();
    void connectSignals();
    QString defaultPaletteFile() const;
    void readPalette();
    void updateResult();
    void showNote(const QString& note);
    std::optional<QString> refusedTarget(const QString& path) const;

    CommandRegistry& commands_;
    Session& session_;
    Prompts& prompts_;
    QWidget& frame_;

    // The picture as read, and scaled to the chosen size (kept while only
    // the palette or the dithering change).
    std::optional<RgbPicture> source_;
    QString sourceProblem_;
    std::optional<RgbPicture> sized_;
    int sizedWidth_ = 0, sizedHeight_ = 0;
    Scaling sizedBy_ = NoScaling;
    // The palette as read, or why there is none.
    bool paletteChosen_ = false;
    std::optional<PcxPalette> palette_;
    QString paletteProblem_;
    std::vector<std::uint8_t> pcx_;

    QLineEdit* pictureEdit_ = nullptr;
    QToolButton* pictureButton_ = nullptr;
    QComboBox* resolutionBox_ = nullptr;
    QComboBox* scalingBox_ = nullptr;
    QLineEdit* paletteEdit_ = nullptr;
    QToolButton* paletteButton_ = nullptr;
    QCheckBox* ditherBox_ = nullptr;
    QLabel* originalView_ = nullptr;
    QLabel* previewView_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QPushButton* buttonSave_ = nullptr;
    QPushButton* buttonClose_ = nullptr;
    QPushButton* buttonHelp_ = nullptr;
};

}  // namespace Pitwright
