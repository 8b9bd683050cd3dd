// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/palette_export.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <filesystem>

#include "core/atomic_file.h"
#include "core/game_picture.h"
#include "core/palette_files.h"
#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/files/native_path.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"
#include "painting/palette_png.h"
#include "painting/png_codec.h"

namespace Pitwright {

namespace {

// The file types the save dialog offers, each with its extension.
struct PaletteType {
    // The filter text the dialog shows, and the text compared with the file type it reports back.
    const char* name;
    // Added to a name typed without an extension when this type was chosen.
    const char* extension;
};
constexpr PaletteType PaletteTypes[] = {
    {"GIMP Palette (*.gpl)", "gpl"},
    {"Adobe Colour Table (*.act)", "act"},
    {"JASC Palette (*.pal)", "pal"},
    {"Swatches Picture (*.png)", "png"},
};

}  // namespace

PaletteExport::PaletteExport(CockpitDocument& document, CommandRegistry& commands, Prompts& prompts,
                             QWidget& frame)
    : QObject(&frame), document_(document), commands_(commands), prompts_(prompts), frame_(frame) {
    setObjectName(QStringLiteral("PaletteExport"));
    commands_.on(Commands::ExportPalette, this, [this] { exportPalette(); });
}

void PaletteExport::exportPalette() {
    const QVector<QRgb> colours = document_.picture().colorTable();
    // Qt gives a non-indexed picture an empty colour table, so only an indexed picture with
    // exactly 256 entries gets through.
    if (colours.size() != 256) {
        prompts_.error(&frame_, QStringLiteral("Unable to export the palette: the cockpit picture "
                                               "carries no 256-colour palette."));
        return;
    }
    // RGB triples packed in order, alpha dropped: colour 2 fills bytes 6, 7 and 8.
    PcxPalette palette{};
    for (std::size_t i = 0; i < 256; ++i) {
        const QRgb colour = colours[static_cast<qsizetype>(i)];
        palette[3 * i] = static_cast<std::uint8_t>(qRed(colour));
        palette[3 * i + 1] = static_cast<std::uint8_t>(qGreen(colour));
        palette[3 * i + 2] = static_cast<std::uint8_t>(qBlue(colour));
    }
    QString filter;
    for (const PaletteType& type : PaletteTypes)
        filter += QString(filter.isEmpty() ? "" : "|") + type.name + "|*." + type.extension;
    const QFileInfo picture(document_.picturePath());
    QString kind;
    // The suggestion sits beside the picture with its base name: a picture "/c/cockpit.pcx"
    // suggests "/c/cockpit.gpl".
    QString path = prompts_.saveFileName(
        &frame_, QStringLiteral("Export Palette"),
        picture.dir().filePath(picture.completeBaseName() + QStringLiteral(".gpl")), filter,
        QStringLiteral("gpl"), &kind);
    if (path.isEmpty()) return;
    // A bare name takes the chosen type's extension; a type matching no entry leaves gpl.
    if (QFileInfo(path).suffix().isEmpty()) {
        QString extension = QStringLiteral("gpl");
        for (const PaletteType& type : PaletteTypes)
            if (kind == type.name) extension = type.extension;
        path += '.' + extension;
    }
    const std::filesystem::path target = nativePath(path);
    // The format follows the final extension, not the chosen type: "x.act" typed with GIMP chosen
    // writes an Adobe table.
    const std::optional<PaletteFileFormat> format = paletteFileFormat(target);
    if (!format) {
        prompts_.error(&frame_, "Unable to export the palette: " + path +
                                    " does not end in .gpl, .act, .pal or .png.");
        return;
    }
    // Checked after the format, so a name with a wrong extension reports that first.
    if (isGameFileTarget(target, Settings::gameExePath())) {
        prompts_.error(&frame_,
                       "Unable to export the palette: " + path + " is one of the game's files.");
        return;
    }
    try {
        // The open picture goes to the write as its input, beside the bytes paletteFile builds
        // from the palette, format and the picture's base name.
        const std::filesystem::path inputs[] = {nativePath(document_.picturePath())};
        writeFileAtomically(target,
                            paletteFile(palette, *format, picture.completeBaseName().toStdString()),
                            inputs);
    } catch (const FileWriteError& error) {
        prompts_.error(&frame_,
                       "Unable to export the palette: " + QString::fromStdString(error.what()));
    } catch (const PngError& error) {
        prompts_.error(&frame_,
                       "Unable to export the palette: " + QString::fromStdString(error.what()));
    }
}

}  // namespace Pitwright
