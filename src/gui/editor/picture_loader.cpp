// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor/picture_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <stdexcept>

#include "core/byte_patch.h"
#include "core/game_files.h"
#include "core/game_picture.h"
#include "core/pcx.h"
#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/document/session.h"
#include "gui/editor/editor_host.h"
#include "gui/editor/zoom_level.h"
#include "gui/files/decoded_image.h"
#include "gui/files/native_path.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"

namespace Pitwright {

namespace {

// Goes through the native path form to take the folder part, then back to Qt's form.
QString folderOf(const QString& path) {
    return pathFromNative(folderPart(pathToNative(path)));
}

// The resolution test of a picture file: its header's Xmax, at offset 8.
// Throws with the text the default error box shows when the file cannot be
// opened or is too short to hold it.
int readPictureXmax(const QString& path) {
    ByteFile file(nativePath(path), ByteFile::Mode::Read);
    if (!file.isOpen()) {
        // One sentence that names the file once: a recent entry whose file has
        // gone since the list was read ends here.
        const QFileInfo info(path);
        // Existence is tested first, so a vanished recent file reads "it does not exist" rather
        // than a read error.
        const char* reason = !info.exists()   ? "it does not exist"
                             : !info.isFile() ? "it is not a file"
                                              : "it cannot be read";
        throw std::runtime_error("Cannot open file \"" + path.toStdString() + "\": " + reason);
    }
    std::uint8_t low = 0, high = 0;
    // The size test comes first: a nine-byte file throws before either read.
    if (file.size() < 10 || !file.readByte(8, low) || !file.readByte(9, high))
        throw std::runtime_error("Read beyond end of file");
    // Little-endian: bytes 0x7F, 0x02 give 639 and 0x3F, 0x01 give 319.
    return low | (high << 8);
}

}  // namespace

PictureLoader::PictureLoader(CockpitDocument& document, Session& session, ZoomLevel& zoom,
                             CommandRegistry& commands, Prompts& prompts, EditorHost& editor,
                             QWidget& frame)
    : QObject(&frame),
      document_(document),
      session_(session),
      zoom_(zoom),
      commands_(commands),
      prompts_(prompts),
      editor_(editor),
      frame_(frame) {
    setObjectName("PictureLoader");
    connectSignals();
}

void PictureLoader::connectSignals() {
    commands_.on(Commands::OpenPicture, this, [this] { openPictureFile(); });
    commands_.on(Commands::OpenCockpitFile, this, [this] { openCockpitFile(); });
    commands_.on(Commands::OpenGameVgaCockpit, this, [this] { openGameVgaCockpit(); });
    commands_.on(Commands::OpenGameSvgaCockpit, this, [this] { openGameSvgaCockpit(); });
    // Closing needs no method of its own and goes straight to the editor host.
    commands_.on(Commands::ClosePicture, this, [this] { editor_.closeEditor(); });
}

void PictureLoader::showPicture(const QImage& picture, const QString& path,
                                std::optional<CockpitResolution> resolution) {
    // The zoom is reset and the last picture recorded before the document opens the picture.
    zoom_.setZoomIndex(1);
    session_.setLastPicture(path);
    document_.openPicture(picture, path, resolution);
}

// Static, so the layout-file loader can record a picture without a loader object.
void PictureLoader::rememberPicture(const QString& path) {
    Settings::setLastPictureFolder(folderOf(path));
    Settings::setCurrentPicture(path);
}

void PictureLoader::loadMaskIfAsked() {
    // Triggered as a command, so the layout loads through the same path as its menu entry.
    if (Settings::alwaysLoadMask()) commands_.trigger(Commands::LoadLayoutFromGame);
}

void PictureLoader::openPictureFile() {
    // A name left by openCockpitFile is taken instead of asking; with none the dialog opens.
    QString file = session_.takePendingFileName();
    if (file.isEmpty())
        file = prompts_.openFileName(&frame_, QStringLiteral("Please select Cockpit File"),
                                     Settings::lastPictureFolder(),
                                     QStringLiteral("PCX Files (*.PCX)|*.pcx"));
    if (file.isEmpty()) return;

    // The editor closes and the file is recorded as recent and current before the header is read,
    // so a file that fails the read still stays on both.
    editor_.closeEditor();
    session_.addRecentFile(file);
    Settings::setCurrentPicture(file);

    int xmax = 0;
    try {
        xmax = readPictureXmax(file);
    } catch (const std::exception& error) {
        commands_.reportError(QString::fromStdString(error.what()));
        return;
    }
    std::optional<CockpitResolution> resolution;
    // Xmax is the last column: 639 marks a 640-wide SVGA picture, 319 a 320-wide VGA one.
    if (xmax == 639)
        resolution = CockpitResolution::SVGA;
    else if (xmax == 319)
        resolution = CockpitResolution::VGA;
    else
        prompts_.error(&frame_,
                       file + " has incorrect values for use in GP2 or PCX file is corrupt");
    Settings::setLastPictureFolder(folderOf(file));

    showPicture(decodeCockpitPicture(file), file, resolution);
    loadMaskIfAsked();
}

void PictureLoader::openCockpitFile() {
    // Cleared first, so a cancelled dialog leaves no stale name for OpenPicture to take.
    session_.setPendingFileName(QString());
    const QString file = prompts_.openFileName(
        &frame_, QStringLiteral("Please select Cockpit File"), Settings::lastLayoutFolder(),
        QStringLiteral("Pitwright Files|*.zlt|PCX Files|*.pcx"));
    if (file.isEmpty()) return;
    // Recorded as recent before the extension test, so a file of another type is listed and then
    // ignored.
    session_.addRecentFile(file);
    const QString extension = QFileInfo(file).suffix().toUpper();
    if (extension != "ZLT" && extension != "PCX") return;
    session_.setPendingFileName(file);
    // The name travels through the session; the triggered command's handler takes it,
    // openPictureFile through takePendingFileName.
    commands_.trigger(extension == "ZLT" ? Commands::OpenLayoutFile : Commands::OpenPicture);
}

void PictureLoader::openGameVgaCockpit() {
    loadCurrentCockpit(CockpitResolution::VGA);
}

void PictureLoader::openGameSvgaCockpit() {
    loadCurrentCockpit(CockpitResolution::SVGA);
}

void PictureLoader::loadCurrentCockpit(CockpitResolution resolution) {
    const std::filesystem::path gameExe = Settings::gameExePath();
    // An empty path stands for no game executable found under the settings.
    if (gameExe.empty()) {
        prompts_.error(
            &frame_,
            QStringLiteral("Can\u00b4t find GP2.EXE in configured directory. Please reconfigure."));
        return;
    }
    // The game's picture for the chosen resolution, found from the executable's path.
    const QString file = qtPath(gamePicturePaths(gameExe, resolution).picture);
    try {
        // Recorded as recent and remembered before decoding, so a picture that fails to decode
        // stays on the list.
        session_.addRecentFile(file);
        rememberPicture(file);
        // The resolution comes from the command chosen, with no Xmax test of the file.
        showPicture(decodeCockpitPicture(file), file, resolution);
        loadMaskIfAsked();
    } catch (const std::exception&) {
        // Every exception ends in this one message; its own text is dropped.
        prompts_.error(&frame_, "Unable to open " + file);
    }
}

}  // namespace Pitwright
