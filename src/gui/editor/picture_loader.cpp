#include "gui/editor/picture_loader.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <stdexcept>

#include "core/byte_file.h"
#include "core/game_files.h"
#include "core/pcx.h"
#include "gui/app/main_window.h"
#include "gui/app/prompts.h"
#include "gui/app/settings.h"
#include "gui/editor/decoded_image.h"
#include "gui/editor/editor_state.h"
#include "gui/editor/sec.h"
#include "gui/editor/zoom_commands.h"

namespace Pitwright {

namespace {

std::filesystem::path nativePath(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

std::string utf8(const QString& text) { return text.toStdString(); }

// The resolution test of a picture file: its header's Xmax, at offset 8.
// Throws with the text the default error box shows when the file cannot be
// opened or is too short to hold it.
int readPictureXmax(const QString& path) {
    ByteFile file(nativePath(path), ByteFile::Mode::Read);
    if (!file.isOpen()) throw std::runtime_error("Cannot open file \"" + utf8(path) + "\". " + file.error());
    std::uint8_t low = 0, high = 0;
    if (file.size() < 10 || !file.readByte(8, low) || !file.readByte(9, high))
        throw std::runtime_error("Read beyond end of file");
    return low | (high << 8);
}

void setResolution(TMainForm& main, CockpitResolution resolution) {
    const PixelSize size = resolutionInfo(resolution).pictureSize;
    main.setCheckBoxSVGA(resolution == CockpitResolution::SVGA);
    main.editorState().PictureWidth = size.width;
    main.editorState().PictureHeight = size.height;
}

void loadMaskIfAsked(TMainForm& main) {
    if (!settingsFile().readBool("Options", "Mask", false)) return;
    if (QAction* load = main.command(QStringLiteral("LoadMaskfromGP21"))) load->trigger();
}

}  // namespace

QImage decodeCockpitPicture(const QString& path) {
    TPCX pcx;
    const std::optional<DecodedBitmap> bitmap = pcx.LoadFromFile(nativePath(path));
    return bitmap ? toQImage(*bitmap) : QImage();
}

TFormSec* createEditorWindow(TMainForm& main, const QImage& picture, const QString& path) {
    EditorState& state = main.editorState();
    auto* editor = new TFormSec(main);
    state.editor = editor;
    main.setCheckBoxCockpitLoaded(true);
    editor->setPicture(picture);
    editor->setPictureArea(state.PictureWidth, state.PictureHeight);
    editor->setWindowTitle(path);
    main.mdiArea()->addSubWindow(editor);
    editor->show();
    editor->centreInArea();
    return editor;
}

void closeEditorWindow(TMainForm& main) {
    if (TFormSec* editor = main.editorState().editor) {
        editor->close();
        delete editor;
    }
    main.setCheckBoxCockpitLoaded(false);
}

void discardEditorWindow(TMainForm& main) {
    if (TFormSec* editor = main.editorState().editor) editor->discard();
}

void rememberPicture(const QString& path) {
    IniFile settings = settingsFile();
    settings.writeString("Paths", "LastPath", folderPart(utf8(path)));
    settings.writeString("CurrentPCXFile", "Location", utf8(path));
}

void loadPictureFromPcxFile(TMainForm& main) {
    EditorState& state = main.editorState();
    const QString lastPath = QString::fromStdString(settingsFile().readString("Paths", "LastPath", ""));
    QString file = main.PendingFileName();
    if (file.isEmpty())
        file = main.prompts().openFileName(&main, QStringLiteral("Please select Cockpit File"), lastPath,
                                           QStringLiteral("PCX Files (*.PCX)|*.pcx"));
    if (file.isEmpty()) return;
    main.setPendingFileName(QString());

    if (main.CheckBoxCockpitLoaded()) closeEditorWindow(main);
    state.CurrentPictureFile = file;
    main.addRecentFile(file);
    settingsFile().writeString("CurrentPCXFile", "Location", utf8(file));

    int xmax = 0;
    try {
        xmax = readPictureXmax(file);
    } catch (const std::exception& error) {
        main.showDefaultError(QString::fromStdString(error.what()));
        return;
    }
    if (xmax == 639)
        setResolution(main, CockpitResolution::SVGA);
    else if (xmax == 319)
        setResolution(main, CockpitResolution::VGA);
    else
        main.prompts().error(&main, file + " has incorrect values for use in GP2 or PCX file is corrupt");
    settingsFile().writeString("Paths", "LastPath", folderPart(utf8(file)));

    createEditorWindow(main, decodeCockpitPicture(file), file);
    main.applyCommandEvent(CommandEvent::PictureOpened);
    selectZoomEntry(main, 1);
    zoomChangeStep(main);
    state.setZoomFlagAlone(1);
    loadMaskIfAsked(main);
    oneToOneStep(main);
}

void loadCockpitFile(TMainForm& main) {
    main.setPendingFileName(QString());
    const QString lastZltPath = QString::fromStdString(settingsFile().readString("Paths", "LastZLTPath", ""));
    const QString file = main.prompts().openFileName(&main, QStringLiteral("Please select Cockpit File"), lastZltPath,
                                                     QStringLiteral("Pitwright Files|*.zlt|PCX Files|*.pcx"));
    if (file.isEmpty()) return;
    main.setPendingFileName(file);
    main.addRecentFile(file);
    const QString extension = QFileInfo(file).suffix().toUpper();
    const char* command = extension == "ZLT" ? "FromZLTFile1" : extension == "PCX" ? "FromPCXFile1" : nullptr;
    if (QAction* action = command ? main.command(QString::fromLatin1(command)) : nullptr) action->trigger();
}

void loadCurrentCockpit(TMainForm& main, CockpitResolution resolution) {
    EditorState& state = main.editorState();
    if (main.CheckBoxCockpitLoaded()) discardEditorWindow(main);
    const std::string gamePath = settingsFile().readString("Paths", "GP2", "");
    const QString file = QString::fromStdString(
        findGameFile(folderPart(gamePath), resolutionInfo(resolution).pictureFile));
    try {
        state.CurrentPictureFile = file;
        main.addRecentFile(file);
        setResolution(main, resolution);
        rememberPicture(file);
        createEditorWindow(main, decodeCockpitPicture(file), file);
        main.zoomBox()->setEnabled(true);
        zoomChangeStep(main);
        main.applyCommandEvent(CommandEvent::PictureOpened);
        selectZoomEntry(main, 1);
        state.setZoomFlagAlone(1);
        loadMaskIfAsked(main);
        oneToOneStep(main);
    } catch (const std::exception&) {
        main.prompts().error(&main, "Unable to open " + file);
    }
}

}  // namespace Pitwright
