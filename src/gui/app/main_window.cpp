// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "gui/app/about_box.h"
#include "gui/app/first_run_dialog.h"
#include "gui/arrange/arrange_cockpits.h"
#include "gui/commands/command_registry.h"
#include "gui/files/decoded_image.h"
#include "gui/help/help.h"
#include "gui/prompts/prompts.h"
#include "gui/resources/icons.h"
#include "gui/settings/app_folders.h"
#include "gui/settings/settings.h"
#include "gui/widgets/colour_box.h"
#include "gui/widgets/dialogs.h"
#include "gui/config/configuration_center.h"
#include "gui/document/cockpit_document.h"
#include "gui/document/command_state_keeper.h"
#include "gui/document/history_commands.h"
#include "gui/document/layout_recovery.h"
#include "gui/document/recent_files.h"
#include "gui/document/selection_commands.h"
#include "gui/document/session.h"
#include "gui/document/unsaved_layout_guard.h"
#include "gui/editor/displays_window.h"
#include "gui/editor/editor_host.h"
#include "gui/editor/editor_window.h"
#include "gui/editor/navigator_window.h"
#include "gui/editor/palette_export.h"
#include "gui/editor/picture_export.h"
#include "gui/editor/picture_loader.h"
#include "gui/editor/status_readout.h"
#include "gui/editor/template_export.h"
#include "gui/editor/zoom_commands.h"
#include "gui/editor/zoom_level.h"
#include "gui/gamelayout/layout_commands.h"
#include "gui/gamelayout/set_default_dialog.h"
#include "gui/launch/launchers.h"
#include "gui/layoutfile/layout_file_commands.h"
#include "gui/options/cockpit_options_dialog.h"
#include "gui/pictureimport/painting_watch.h"
#include "gui/pictureimport/picture_import_dialog.h"
#include "gui/plugins/plugin_host.h"

namespace Pitwright {

// The registry, document, session and zoom level are all parented to the window. The menus,
// toolbar and status bar are built before creationHandler, which uses zoomBox_, colourBox_ and the
// menu named "Plugins1".
MainWindow::MainWindow(Prompts& prompts, QWidget* parent, bool loadPlugins)
    : QMainWindow(parent),
      prompts_(prompts),
      commands_(new CommandRegistry(this)),
      document_(new CockpitDocument(this)),
      session_(new Session(this)),
      zoom_(new ZoomLevel(this)),
      loadPlugins_(loadPlugins) {
    setObjectName("MainForm");
    // The mark shows while the layout has changes that are in no file.
    setWindowTitle(QStringLiteral("Pitwright " PITWRIGHT_VERSION "[*]"));
    // Every window of the program, the editor and the dialogs too, carries it.
    QApplication::setWindowIcon(programIcon());
    // Errors collected by the registry are shown through showDefaultError, which adds the closing
    // full stop and picks the window the box appears over.
    commands_->setErrorSink([this](const QString& text) { showDefaultError(text); });
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName("MDIClient");
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    // Dropped files are accepted or refused in dragEnterEvent and handled in dropEvent.
    setAcceptDrops(true);
    buildMenus();
    buildToolbar();
    buildStatusBar();

    // The recent-file list is read before the creation handler runs.
    connect(session_, &Session::recentFilesChanged, this, &MainWindow::rebuildRecentFileMenu);
    session_->loadRecentFiles();
    creationHandler();
    // Goes with the registry, before the document it listens to.
    new CommandStateKeeper(*document_, *session_, *commands_, commands_);
    connectSignals();
    buildSubsystems();
}

MainWindow::~MainWindow() {
    // Plug-ins are unloaded first, then the recent-file list is saved.
    plugins_->shutdown();
    try {
        session_->saveRecentFiles();
    } catch (const IniWriteError&) {
        // Nothing can be shown any more while the program ends.
    }
    // The windows collected here have no Qt parent, so no other object deletes them.
    qDeleteAll(startupWindows_);
}

// editorHost_ is created first because most helpers take it. pictures feeds layoutFiles_ and the
// recovery callback. layoutFiles_ exists before the guard whose save callback calls it.
void MainWindow::buildSubsystems() {
    editorHost_ = new EditorHost(*document_, *zoom_, *commands_, *mdiArea_, this);
    auto* pictures =
        new PictureLoader(*document_, *session_, *zoom_, *commands_, prompts_, *editorHost_, *this);
    new ZoomCommands(*zoom_, *editorHost_, *commands_, this);
    new StatusReadout(*document_, *this, this);
    new LayoutCommands(*document_, *commands_, prompts_, *this);
    new HistoryCommands(*document_, *commands_, this);
    new SelectionCommands(*document_, *commands_, this);
    new NavigatorHost(*document_, *zoom_, *commands_, *this);
    new PictureExport(*document_, *editorHost_, *commands_, prompts_, *this);
    new PaletteExport(*document_, *commands_, prompts_, *this);
    new TemplateExport(*document_, *commands_, prompts_, *this);
    new PaintingWatch(*document_, *commands_, prompts_, *this, *this, this);
    layoutFiles_ = new LayoutFileCommands(*document_, *session_, *commands_, prompts_, *pictures,
                                          *editorHost_, *this);
    new Launchers(*session_, *commands_, prompts_, *this, this);
    unsavedGuard_ = new UnsavedLayoutGuard(*document_, *session_, *commands_, prompts_, *this,
                                           [this] { layoutFiles_->saveAndWait(); });
    // Before discarding the layout, the registry asks the unsaved-layout guard.
    commands_->setDiscardCheck([this] { return unsavedGuard_->mayDiscardLayout(); });
    connect(document_, &CockpitDocument::modifiedChanged, this, &QWidget::setWindowModified);
    // The callback reports false when the picture cannot be decoded, and only a decoded picture is
    // handed to the picture loader.
    recovery_ = new LayoutRecovery(
        *document_, prompts_, *this,
        [pictures](const QString& path, CockpitResolution resolution) {
            const QImage picture = decodeCockpitPicture(path);
            if (picture.isNull()) return false;
            pictures->showPicture(picture, path, resolution);
            return true;
        },
        recoveryFolder());
}

void MainWindow::offerLeftLayouts() {
    commands_->guarded([this] { recovery_->offerLeftLayouts(); });
}

void MainWindow::creationHandler() {
    // Looked for before plugins/ is created: a first start finds none.
    plugins_ = new PluginHost(
        prompts_, loadPlugins_ ? pluginSearchFolders() : QStringList(),
        findChild<QMenu*>("Plugins1"), this,
        [this](const QString& text) { showDefaultError(text); }, this);
    if (loadPlugins_) plugins_->setStartRecordFolder(programDataFolder());
    plugins_->loadAll();
    createProgramFolders();
    zoomBox_->clear();
    zoomBox_->addItems({"50%", "100%", "200%", "300%", "400%"});
    // Index 1 is "100%", the zoom the box shows at start.
    zoomBox_->setCurrentIndex(1);
    // If the settings cannot be read, this fallback colour is still put into the box.
    QColor selected = colourFromSetting(255);
    try {
        Settings::setApplicationFolder(applicationFolder());
        selected = Settings::selectedMaskColour();
    } catch (const IniWriteError& error) {
        showDefaultError(QString::fromStdString(error.what()));
    }
    // This runs after the try block, so the box is set even when the settings failed.
    selectColour(colourBox_, selected);
}

void MainWindow::connectSignals() {
    namespace C = Commands;
    // The helper binds a command id to a handler with this window as the context object.
    auto on = [this](CommandId id, auto handler) { commands_->on(id, this, handler); };
    on(C::Exit, [this] { close(); });
    on(C::Help, [this] { openHelpTopic(prompts_, this, "Pitwright"); });
    on(C::About, [this] { showDialog(about_); });
    on(C::ShowToolbar, [this] { showWhenTicked(commands_->command(C::ShowToolbar), speedPanel_); });
    on(C::ShowDisplaySelection,
       [this] { showWhenTicked(commands_->command(C::ShowDisplaySelection), displaysWindow_); });
    on(C::ShowAllToolWindows, [this] { showAllToolWindows(); });
    // The Mask menu works on the displays of the open picture.
    connect(document_, &CockpitDocument::pictureChanged, this,
            [this] { maskMenu_->menuAction()->setVisible(document_->hasPicture()); });
    // When the setting cannot be written, the tick is turned back with the action's signals
    // blocked so this handler does not run again; the exception is then rethrown to the caller.
    commands_->onToggled(C::SnapToGrid, this, [this](bool on) {
        try {
            Settings::setSnapToGrid(on);
        } catch (...) {
            // Not remembered: the tick shows what the settings hold.
            const QSignalBlocker blocker(commands_->command(C::SnapToGrid));
            commands_->command(C::SnapToGrid)->setChecked(!on);
            throw;
        }
    });
    connectToolbar();
}

// The toolbar's two boxes show state that lives elsewhere: the zoom level and
// the selected-mask colour (Options/Color). A change the player makes in a box
// goes to that state; the boxes follow the state, and nobody else writes them.
void MainWindow::connectToolbar() {
    // The blocker keeps currentIndexChanged from firing, which would otherwise send the same index
    // straight back to setZoomIndex.
    connect(zoom_, &ZoomLevel::changed, this, [this](int index) {
        const QSignalBlocker blocker(zoomBox_);
        zoomBox_->setCurrentIndex(index);
    });
    // This is the only path from the box to the zoom state; a failure inside guarded is reported
    // as an error.
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { commands_->guarded([&] { zoom_->setZoomIndex(index); }); });
    // The colour is stored in the settings first, then passed to the open editor, if there is one.
    connect(colourBox_, &QComboBox::currentIndexChanged, this, [this] {
        commands_->guarded([this] {
            const QColor colour = currentColour(colourBox_);
            Settings::setSelectedMaskColour(colour);
            // The open editor takes it at its next highlight.
            if (EditorWindow* editor = editorWindow()) editor->setSelectedColour(colour);
        });
    });
    // Pressed after the mask's look changed in the settings.
    commands_->on(Commands::ReapplyMaskLook, this, [this] {
        // The blocker stops the change handler, so the colour just read from the settings is not
        // written back.
        const QSignalBlocker blocker(colourBox_);
        selectColour(colourBox_, Settings::selectedMaskColour());
    });
}

// The result is null before buildSubsystems has run, or when the host has no editor window.
EditorWindow* MainWindow::editorWindow() const {
    return editorHost_ ? editorHost_->window() : nullptr;
}

// Names are looked up in order: registry commands first, then a toolbar button's action by object
// name, then any action that is a child of the window. speedPanel_ must already exist.
QAction* MainWindow::command(const QString& name) const {
    if (QAction* action = commands_->find(name)) return action;
    // A toolbar button that shows a menu command ("BitBtn2" is "&Patch GP2").
    if (auto* button = speedPanel_->findChild<QToolButton*>(name)) return button->defaultAction();
    return findChild<QAction*>(name);  // a menu's own action ("Plugins1")
}

QAction* MainWindow::command(CommandId id) const {
    return commands_->command(id);
}

QAction* MainWindow::addCommand(CommandId id, const QString& text) {
    QAction* action = commands_->add(id, text);
    // Shortcuts of hidden commands and of hidden menus still work.
    addAction(action);
    return action;
}

// The progress steps run from 2 to 11, and step 10 is reported twice. Only windows with no Qt
// parent are kept for deletion, so the displays window, parented to this, is not collected.
void MainWindow::createStartupWindows(const std::function<void(int)>& progress) {
    auto created = [&](QWidget* window, int step) {
        if (window && !window->parent()) startupWindows_ << window;
        if (progress) progress(step);
    };
    about_ = new AboutBox(*commands_, *this);
    created(about_, 2);
    created(new ConfigurationCenter(*commands_, prompts_, *this), 3);
    firstRun_ = new FirstRunDialog(prompts_, *commands_, *this);
    created(firstRun_, 4);
    created(layoutFiles_->createDirectPatchDialog(), 5);
    created(layoutFiles_->createLoadDialog(), 6);
    created(layoutFiles_->createSaveDialog(), 7);
    created(new SetDefaultDialog(prompts_, *commands_, *this), 8);
    created(new ArrangeCockpits(*commands_, prompts_, *this), 9);
    created(new CockpitOptionsDialog(*commands_, prompts_, *this), 10);
    created(new PictureImportDialog(*commands_, *document_, *session_, prompts_, *this), 10);
    displaysWindow_ = new DisplaysWindow(*document_, *commands_, this);
    created(displaysWindow_, 11);
}

// The old entries are removed from the File menu and deleted before the new ones are made. An
// empty list leaves no entries and no separator.
void MainWindow::rebuildRecentFileMenu() {
    for (QAction* action : recentActions_) {
        fileMenu_->removeAction(action);
        delete action;
    }
    recentActions_.clear();
    const QStringList paths = session_->RecentFiles();
    if (paths.isEmpty()) return;
    // If no action named "N4" is found, insertActions is given null and appends the entries at the
    // end of the menu.
    QAction* exitSeparator = findChild<QAction*>("N4");
    const QFontMetrics metrics(fileMenu_->font());
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    recentActions_ << separator;
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        // An ampersand in the path is shown as it is, not taken for a mnemonic.
        const QString shown = shortenedPath(path, 200, metrics).replace('&', "&&");
        auto* entry = new QAction(QString("&%1 %2").arg(i + 1).arg(shown), this);
        entry->setObjectName(QString("RecentFile%1").arg(i + 1));
        entry->setData(path);
        connect(entry, &QAction::triggered, this,
                [this, path] { commands_->guarded([&] { openRecentFile(path); }); });
        recentActions_ << entry;
    }
    fileMenu_->insertActions(exitSeparator, recentActions_);
}

void MainWindow::openRecentFile(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toUpper();
    // The suffix is compared in upper case, so "a.zlt" counts as ZLT; any other extension is
    // silently ignored.
    if (extension != "ZLT" && extension != "PCX") return;
    session_->setPendingFileName(path);
    commands_->trigger(extension == "ZLT" ? Commands::OpenLayoutFile : Commands::OpenPicture);
}

namespace {

// The one local file a drop carries, or nothing.
QString droppedFile(const QMimeData* data) {
    // A drop of several files, a non-local URL or no URLs gives an empty string.
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // A drop is refused while the window is disabled.
    if (isEnabled() && !droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    const QString extension = QFileInfo(file).suffix().toUpper();
    commands_->guarded([&] {
        session_->setPendingFileName(file);
        // ZLT opens a layout file, PCX opens a picture, and any other extension goes to Import
        // Picture.
        commands_->trigger(extension == "ZLT"   ? Commands::OpenLayoutFile
                           : extension == "PCX" ? Commands::OpenPicture
                                                : Commands::ImportPicture);
        // A pending name serves one command, a cancelled one too.
        session_->setPendingFileName(QString());
    });
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Missing recent files are removed only on the first show, not on every restore.
    if (shownOnce_) return;
    shownOnce_ = true;
    session_->removeMissingRecentFiles();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A question that failed keeps the program open: the layout is still there.
    bool mayClose = false;
    commands_->guarded([&] { mayClose = unsavedGuard_->mayDiscardLayout(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::setStatusText(int panel, const QString& text) {
    statusPanels_.at(panel)->setText(text);
}
QString MainWindow::statusText(int panel) const {
    return statusPanels_.at(panel)->text();
}

void MainWindow::showDialog(QWidget* dialog) {
    Pitwright::showDialog(*this, dialog);
}

void MainWindow::showDefaultError(const QString& text) {
    QString message = text;
    // A full stop is added only when the last character's code is above '.'. For example, "Disk
    // full" becomes "Disk full.", while "Done!" and "(x)" stay as they are.
    if (!message.isEmpty() && message.back().unicode() > '.') message += '.';
    // Above the window the failed command came from (an always-on-top
    // dialog would otherwise hide the box).
    QWidget* front = QApplication::activeWindow();
    // If no window is active, or the active one is hidden, the main window is used instead.
    prompts_.defaultError(front && front->isVisible() ? front : this, message);
}

void MainWindow::showWhenTicked(QAction* item, QWidget* window) {
    // The action has already flipped its tick; the window follows it.
    if (window) window->setVisible(item->isChecked());
}

void MainWindow::showAllToolWindows() {
    command(Commands::ShowDisplaySelection)->setChecked(true);
    if (displaysWindow_) displaysWindow_->show();
    command(Commands::ShowToolbar)->setChecked(true);
    speedPanel_->show();
    // The navigator's command is only ticked here; this method shows no navigator window itself.
    command(Commands::ShowNavigator)->setChecked(true);
}

}  // namespace Pitwright
