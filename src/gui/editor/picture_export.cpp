// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/picture_export.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QWidget>
#include <span>

#include "core/atomic_file.h"
#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/editor/cockpit_picture.h"
#include "gui/editor/editor_host.h"
#include "gui/editor/editor_window.h"
#include "gui/files/native_path.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"

namespace Pitwright {

namespace {

// With no picture path the bare "cockpit.png" is offered; otherwise the picture's folder and base
// name: "/c/cockpit.pcx" gives "/c/cockpit.png".
QString suggestedName(const QString& picturePath) {
    const QFileInfo picture(picturePath);
    if (picturePath.isEmpty()) return QStringLiteral("cockpit.png");
    return picture.dir().filePath(picture.completeBaseName() + ".png");
}

// The two kinds of PNG the export offers, as the save dialog names them.
const QString AsShown = QStringLiteral("Cockpit as shown, with outlines (*.png)");
// Compared with the `kind` the dialog reports, so these must match the filter text exactly.
const QString PictureAlone = QStringLiteral("Cockpit picture alone, at its own size (*.png)");

// Both must exist and resolve to one canonical path, so a link or relative spelling of the picture
// still matches; a new file never does.
bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() &&
           first.canonicalFilePath() == second.canonicalFilePath();
}

}  // namespace

PictureExport::PictureExport(CockpitDocument& document, EditorHost& editor,
                             CommandRegistry& commands, Prompts& prompts, QWidget& frame)
    : QObject(&frame),
      document_(document),
      editor_(editor),
      commands_(commands),
      prompts_(prompts),
      frame_(frame) {
    setObjectName(QStringLiteral("PictureExport"));
    commands_.on(Commands::ExportPicture, this, [this] { exportPicture(); });
}

void PictureExport::exportPicture() {
    EditorWindow* editor = editor_.window();
    // No editor window open: nothing to export, and no message.
    if (!editor) return;
    QString kind;
    QString path = prompts_.saveFileName(
        &frame_, QStringLiteral("Export Picture"), suggestedName(document_.picturePath()),
        AsShown + "|*.png|" + PictureAlone + "|*.png", QStringLiteral("png"), &kind);
    if (path.isEmpty()) return;
    // A bare name gets .png whichever kind was chosen.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
    // The cockpit picture itself is the player's own file, never a target.
    if (sameFile(path, document_.picturePath())) {
        prompts_.error(&frame_, "Unable to export the picture: " + path +
                                    " is the cockpit picture that is open.");
        return;
    }
    // The picture alone keeps its own pixels and colour table: a painter
    // takes it from here, and brings it back through Import Picture.
    const QImage shown =
        kind == PictureAlone ? document_.picture() : editor->Image1()->grab().toImage();
    // Encoded into memory first, so a failed encode leaves nothing on disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A null picture skips the write and goes to the same message.
    if (shown.isNull() || !writer.write(shown)) {
        prompts_.error(&frame_, "Unable to export the picture: " + writer.errorString());
        return;
    }
    try {
        // pathToNative gives the target as a string here, where the palette export passes a
        // filesystem path.
        const std::string target = pathToNative(path);
        writeFileAtomically(target,
                            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())));
    } catch (const FileWriteError& error) {
        prompts_.error(&frame_,
                       "Unable to export the picture: " + QString::fromStdString(error.what()));
    }
}

}  // namespace Pitwright
