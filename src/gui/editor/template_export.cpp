// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/template_export.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <filesystem>

#include "core/atomic_file.h"
#include "core/game_picture.h"
#include "gui/commands/command_registry.h"
#include "gui/files/native_path.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"
#include "gui/document/cockpit_document.h"
#include "painting/cockpit_template.h"
#include "painting/openraster.h"

namespace Pitwright {

// Parented to the frame, so it is destroyed with it. The command handler runs in this object's
// context.
TemplateExport::TemplateExport(CockpitDocument& document, CommandRegistry& commands,
                               Prompts& prompts, QWidget& frame)
    : QObject(&frame), document_(document), commands_(commands), prompts_(prompts), frame_(frame) {
    setObjectName(QStringLiteral("TemplateExport"));
    commands_.on(Commands::ExportTemplate, this, [this] { exportTemplate(); });
}

void TemplateExport::exportTemplate() {
    // Converting to RGB888 gives three bytes per pixel whatever the source format was. A missing
    // or undecodable picture stays null and is reported before any dialog opens.
    const QImage image = document_.picture().convertToFormat(QImage::Format_RGB888);
    if (image.isNull()) {
        prompts_.error(&frame_, QStringLiteral("Unable to export the template: the cockpit "
                                               "picture could not be decoded."));
        return;
    }
    const QFileInfo picture(document_.picturePath());
    // The suggested name is the picture's folder and complete base name with ".ora", e.g.
    // "/c/cock.pit.pcx" becomes "/c/cock.pit.ora".
    QString path = prompts_.saveFileName(
        &frame_, QStringLiteral("Export Template"),
        picture.dir().filePath(picture.completeBaseName() + QStringLiteral(".ora")),
        QStringLiteral("OpenRaster (*.ora)|*.ora"), QStringLiteral("ora"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    // ".ora" is added only when the name has no suffix at all, so "x.png" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".ora");
    const std::filesystem::path target = nativePath(path);
    // The game-file check runs before any pixels are copied, so a refused target costs no work.
    if (isGameFileTarget(target, nativePath(Settings::gameExe()))) {
        prompts_.error(&frame_,
                       "Unable to export the template: " + path + " is one of the game's files.");
        return;
    }
    RgbPicture pixels{image.width(), image.height(), {}};
    pixels.rgb.reserve(3 * static_cast<std::size_t>(image.width()) * image.height());
    // QImage scan lines may be padded, so only 3 * width bytes of each are taken. E.g. a width of
    // 5 copies 15 bytes of a 16-byte line, packing the rows without gaps.
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        pixels.rgb.insert(pixels.rgb.end(), line, line + 3 * image.width());
    }
    // The displays shown, where the editor shows them.
    std::vector<DisplayZone> zones;
    // A zone is kept once for each visible display whose hint equals the zone's name. Zones of
    // hidden displays, and zones no display names, are left out.
    for (const DisplayZone& zone :
         displayZones(document_.CurrentLayout(), document_.LcdUnitX(), document_.resolution())) {
        for (int number = 0; number < InstrumentCount; ++number) {
            const Instrument& display = instrumentByNumber(number);
            if (display.hint == zone.name && document_.isVisible(display)) zones.push_back(zone);
        }
    }
    try {
        // The picture's own path is handed to the write as its input, next to the target.
        const std::filesystem::path inputs[] = {nativePath(document_.picturePath())};
        writeFileAtomically(target, cockpitTemplate(pixels, zones), inputs);
    } catch (const FileWriteError& error) {
        prompts_.error(&frame_,
                       "Unable to export the template: " + QString::fromStdString(error.what()));
    } catch (const OpenRasterError& error) {
        prompts_.error(&frame_,
                       "Unable to export the template: " + QString::fromStdString(error.what()));
    }
}

}  // namespace Pitwright
