// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/layoutfile/layout_file_commands.h"

#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QWidget>

#include "core/zlt_file.h"
#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/document/session.h"
#include "gui/editor/editor_host.h"
#include "gui/editor/picture_loader.h"
#include "gui/files/decoded_image.h"
#include "gui/files/native_path.h"
#include "gui/layoutfile/direct_patch_dialog.h"
#include "gui/layoutfile/load_layout_dialog.h"
#include "gui/layoutfile/save_layout_dialog.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"
#include "gui/widgets/dialogs.h"

namespace Pitwright {

namespace {

QString folderWithSeparator(const QString& file) {
    // Example: "/games/cockpits/a.zlt" gives "/games/cockpits/", the form stored as the last
    // layout folder.
    return QFileInfo(file).absolutePath() + '/';
}

// Ends a local event loop when the window it watches is hidden.
class QuitWhenHidden : public QObject {
public:
    // The loop is held by reference, so it must outlive the filter, as both locals in saveAndWait
    // do.
    explicit QuitWhenHidden(QEventLoop& loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) loop_.quit();
        // Returning false lets the hide event go on to the watched window.
        return false;
    }

private:
    QEventLoop& loop_;
};

}  // namespace

// Parented to the frame, so it is destroyed with the frame.
LayoutFileCommands::LayoutFileCommands(CockpitDocument& document, Session& session,
                                       CommandRegistry& commands, Prompts& prompts,
                                       PictureLoader& pictures, EditorHost& editor, QWidget& frame)
    : QObject(&frame),
      document_(document),
      session_(session),
      commands_(commands),
      prompts_(prompts),
      pictures_(pictures),
      editor_(editor),
      frame_(frame) {
    setObjectName("LayoutFileCommands");
    connectSignals();
}

// Until each of these runs, the matching pointer stays null and the command that needs that dialog
// returns without doing anything.
QWidget* LayoutFileCommands::createDirectPatchDialog() {
    directPatch_ = new DirectPatchDialog(commands_, prompts_);
    return directPatch_;
}

QWidget* LayoutFileCommands::createLoadDialog() {
    loadDialog_ = new LoadLayoutDialog(commands_, prompts_);
    return loadDialog_;
}

QWidget* LayoutFileCommands::createSaveDialog() {
    saveDialog_ = new SaveLayoutDialog(document_, commands_, prompts_);
    return saveDialog_;
}

void LayoutFileCommands::connectSignals() {
    commands_.on(Commands::OpenLayoutFile, this, [this] { openLayoutFile(); });
    commands_.on(Commands::LoadChosenLayoutFile, this, [this] { loadChosenLayoutFile(); });
    commands_.on(Commands::LoadLayoutFromFile, this, [this] { loadLayoutFromFile(); });
    commands_.on(Commands::SaveLayoutFile, this, [this] { saveLayoutFile(); });
    commands_.on(Commands::DirectPatch, this, [this] { showDirectPatch(); });
}

void LayoutFileCommands::openLayoutFile() {
    // A pending name from the session skips the file prompt and leaves the stored last folder
    // unchanged.
    QString file = session_.takePendingFileName();
    if (file.isEmpty()) {
        file = prompts_.openFileName(&frame_, QStringLiteral("Please select ZLT File"),
                                     Settings::lastLayoutFolder(),
                                     QStringLiteral("Pitwright Files|*.zlt|PCX Files|*.pcx"));
        if (file.isEmpty()) return;
        Settings::setLastLayoutFolder(folderWithSeparator(file));
    }
    // The editor is closed and the file added to the recent list before the file is read, even if
    // the read then fails.
    editor_.closeEditor();
    session_.addRecentFile(file);
    if (!loadDialog_) return;
    // The picture question comes first; the author dialog shows only what
    // was read and written.
    if (loadDialog_->readLayoutFile(file)) showDialog(frame_, loadDialog_);
}

// Every value comes from loadDialog_, which readLayoutFile filled from the chosen file.
void LayoutFileCommands::loadChosenLayoutFile() {
    if (!loadDialog_) return;
    const QString layoutFile = loadDialog_->layoutFile();
    const QString pictureFile = loadDialog_->pictureFile();
    const CockpitResolution resolution = loadDialog_->resolution();
    editor_.closeEditor();
    // Read in the same open as the picture and the author block, so a pipe
    // given on the command line works too.
    const CockpitLayout layout = loadDialog_->layout();
    PictureLoader::rememberPicture(pictureFile);
    pictures_.showPicture(decodeCockpitPicture(pictureFile), pictureFile, resolution);
    // The LCD unit's X comes from the resolution table's value for layout files, not from the
    // file.
    document_.showLayout(layout, resolutionInfo(resolution).lcdUnitXFromLayoutFile,
                         QStringLiteral("Load from ZLT File"));
    document_.markSaved(layoutFile);
    // Triggering the command shows the new picture at actual size once the layout is in place.
    commands_.trigger(Commands::ShowActualSize);
}

void LayoutFileCommands::loadLayoutFromFile() {
    const QString file =
        prompts_.openFileName(&frame_, QStringLiteral("Please Select ZLT File"), QString(),
                              QStringLiteral("Pitwright Files (*.ZLT)|*.ZLT"));
    // Needs an open picture, because the file's resolution must match the document's.
    if (file.isEmpty() || !document_.hasPicture()) return;
    CockpitLayout layout{};
    try {
        const ZltContents contents = readZltFile(nativePath(file));
        // On a resolution mismatch or a read error the document keeps its layout and is not marked
        // saved.
        if (contents.resolution != document_.resolution()) {
            prompts_.error(
                &frame_,
                document_.resolution() == CockpitResolution::SVGA
                    ? QStringLiteral("ZLT file has a lowresolution (VGA) cockpit layout\r\n\r\nYou "
                                     "must load a highresolution (SVGA) cockpit layout with a "
                                     "SVGA PCX file")
                    : QStringLiteral("ZLT file has a highresolution (SVGA) cockpit layout\r\n\r\n"
                                     "You must load a lowresolution (VGA) cockpit layout with a "
                                     "VGA PCX file"));
            return;
        }
        layout = contents.layout;
    } catch (const ZltError&) {
        prompts_.error(&frame_, "Unable to open " + file);
        return;
    }
    // The current LCD unit X is kept; only the layout values are replaced.
    document_.showLayout(layout, document_.LcdUnitX(), QStringLiteral("Load Mask from ZLT file"));
    document_.markSaved(file);
}

void LayoutFileCommands::saveLayoutFile() {
    if (!saveDialog_ || !document_.hasPicture()) return;
    // The dialog is reset before each showing.
    saveDialog_->clearForNewLayout();
    showDialog(frame_, saveDialog_);
}

void LayoutFileCommands::saveAndWait() {
    // Going through the registry runs the same checks as the menu command; if no dialog is visible
    // afterwards, there is nothing to wait for.
    commands_.trigger(Commands::SaveLayoutFile);
    if (!saveDialog_ || !saveDialog_->isVisible()) return;
    // The dialog is modeless; the road that asked waits for it here, as a
    // message box would (the frame stays disabled meanwhile).
    QEventLoop loop;
    QuitWhenHidden watcher(loop);
    saveDialog_->installEventFilter(&watcher);
    // The nested loop keeps processing events until the watcher sees the save dialog hidden.
    loop.exec();
    if (saveDialog_) saveDialog_->removeEventFilter(&watcher);
}

void LayoutFileCommands::showDirectPatch() {
    if (!directPatch_) return;
    // The dialog is cleared before each showing, so no earlier file can be patched.
    directPatch_->clearForNewPatch();
    showDialog(frame_, directPatch_);
}

}  // namespace Pitwright
