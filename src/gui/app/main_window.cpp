#include "gui/app/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QShowEvent>
#include <QToolBar>

#include "gui/app/about_box.h"
#include "gui/app/app_folders.h"
#include "gui/app/colour_box.h"
#include "gui/app/first_run_dialog.h"
#include "gui/app/help.h"
#include "gui/app/prompts.h"
#include "gui/app/settings.h"
#include "gui/editor/editor_state.h"
// Subsystems
#include "gui/editor/editor_commands.h"
#include "gui/layout/layout_commands.h"
#include "gui/plugins/plugin_host.h"
#include "gui/editor/displays_on_off.h"

namespace Pitwright {

namespace {

// A window of a part of the program that is not built yet: created at
// start-up like the others, never shown.
QWidget* placeholderWindow(const char* name) {
    auto* window = new QWidget(nullptr, Qt::Dialog);
    window->setObjectName(name);
    return window;
}

}  // namespace

TMainForm::TMainForm(Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), editorState_(std::make_unique<EditorState>()) {
    setObjectName("MainForm");
    setWindowTitle("Pitwright 1.4");
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName("MDIClient");
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    buildMenus();
    buildToolbar();
    buildStatusBar();

    // The recent-file list is read before the creation handler runs.
    recentFiles_.load(settingsFile());
    rebuildRecentFileMenu();
    creationHandler();
    applyCommandEvent(CommandEvent::Start);
    connectSignals();
    new EditorCommands(*this);
    new LayoutCommands(*this);
}

TMainForm::~TMainForm() {
    // Plug-ins are unloaded first, then the recent-file list is saved.
    plugins_->shutdown();
    try {
        IniFile settings = settingsFile();
        recentFiles_.save(settings);
    } catch (const IniWriteError&) {
        // Nothing can be shown any more while the program ends.
    }
    qDeleteAll(startupWindows_);
}

void TMainForm::creationHandler() {
    // Looked for before plugins/ is created: a first start finds none.
    plugins_ = new PluginHost(
        prompts_, pluginSearchFolders(), findChild<QMenu*>("Plugins1"), this,
        [this](const QString& text) { showDefaultError(text); }, this);
    plugins_->loadAll();
    createProgramFolders();
    editorState_->ZoomIndex = 1;
    zoomBox_->clear();
    zoomBox_->addItems({"50%", "100%", "200%", "300%", "400%"});
    zoomBox_->setCurrentIndex(1);
    try {
        IniFile settings = settingsFile();
        settings.writeString("Paths", "Application", applicationFolder().toStdString());
        selectColour(colourBox_, colourFromSetting(settings.readInteger("Options", "Color", 255)));
    } catch (const IniWriteError& error) {
        showDefaultError(QString::fromStdString(error.what()));
        selectColour(colourBox_, colourFromSetting(255));
    }
}

void TMainForm::connectSignals() {
    auto on = [this](const char* name, auto handler) {
        connect(command(name), &QAction::triggered, this, handler);
    };
    auto runs = [this](const char* name, const char* target) {
        connect(command(name), &QAction::triggered, this, [this, target] { command(target)->trigger(); });
    };
    runs("PatchGP21", "BitBtn2");
    runs("LaunchGP2Edit1", "BitBtn5");
    runs("BitBtn11", "ArrangeCockpits1");
    runs("Button1", "LoadMaskfromGP21");
    runs("BitBtn7", "ClearMask1");
    runs("BitBtn10", "PlayGP21");
    runs("BitBtn8", "LaunchGraphicsProgram1");
    runs("BitBtn4", "Help2");
    on("FileExitItem", [this] { close(); });
    on("Help2", [this] { openHelpTopic(prompts_, this, "Pitwright"); });
    on("AboutPitwright1", [this] { showDialog(about_); });
    on("Toolbar1", [this] { ViewToggle(command("Toolbar1"), speedPanel_); });
    on("DisplaySelection1", [this] {
        ViewToggle(command("DisplaySelection1"), displaysWindow());
    });
    on("All1", [this] { All1Click(); });
}

Prompts& TMainForm::prompts() { return prompts_; }
EditorState& TMainForm::editorState() { return *editorState_; }
QMdiArea* TMainForm::mdiArea() const { return mdiArea_; }

QAction* TMainForm::command(const QString& name) const { return findChild<QAction*>(name); }

QAction* TMainForm::addCommand(const QString& name, const QString& text) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    return action;
}

void TMainForm::createStartupWindows(const std::function<void(int)>& progress) {
    auto created = [&](QWidget* window, int step) {
        if (window && !window->parent()) startupWindows_ << window;
        if (progress) progress(step);
    };
    about_ = new TFormAbout(*this);
    created(about_, 2);
    created(placeholderWindow("FormConfigurationCenter"), 3);
    firstRun_ = new TFormImportantInformation(*this);
    created(firstRun_, 4);
    created(placeholderWindow("FormDirectPatch"), 5);
    created(placeholderWindow("FormZLTInfo"), 6);
    created(placeholderWindow("FormSaveZLT"), 7);
    created(placeholderWindow("FormSetDefault"), 8);
    created(placeholderWindow("FormArrangeCockpits"), 9);
    created(placeholderWindow("FormCockpitOptions"), 10);
    displaysOnOff_ = new TFormDisplaysOnOff(*this);
    created(displaysOnOff_, 11);
}

TFormAbout* TMainForm::aboutBox() const { return about_; }
TFormImportantInformation* TMainForm::firstRunDialog() const { return firstRun_; }
TFormDisplaysOnOff* TMainForm::displaysOnOff() const { return displaysOnOff_; }

QWidget* TMainForm::displaysWindow() const { return displaysOnOff_; }

bool TMainForm::CheckBoxCockpitLoaded() const { return cockpitLoaded_; }
void TMainForm::setCheckBoxCockpitLoaded(bool loaded) { cockpitLoaded_ = loaded; }
bool TMainForm::CheckBoxSVGA() const { return svga_; }
void TMainForm::setCheckBoxSVGA(bool svga) { svga_ = svga; }
QString TMainForm::PendingFileName() const { return pendingFileName_; }
void TMainForm::setPendingFileName(const QString& fileName) { pendingFileName_ = fileName; }

void TMainForm::addRecentFile(const QString& path) {
    recentFiles_.add(path);
    rebuildRecentFileMenu();
}

QStringList TMainForm::RecentFiles() const { return recentFiles_.paths(); }

void TMainForm::rebuildRecentFileMenu() {
    for (QAction* action : recentActions_) {
        fileMenu_->removeAction(action);
        delete action;
    }
    recentActions_.clear();
    if (recentFiles_.paths().isEmpty()) return;
    QAction* exitSeparator = findChild<QAction*>("N4");
    const QFontMetrics metrics(fileMenu_->font());
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    recentActions_ << separator;
    for (int i = 0; i < recentFiles_.paths().size(); ++i) {
        const QString path = recentFiles_.paths()[i];
        // An ampersand in the path is shown as it is, not taken for a mnemonic.
        const QString shown = shortenedPath(path, 200, metrics).replace('&', "&&");
        auto* entry = new QAction(QString("&%1 %2").arg(i + 1).arg(shown), this);
        entry->setObjectName(QString("RecentFile%1").arg(i + 1));
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] { RecentFileClick(path); });
        recentActions_ << entry;
    }
    fileMenu_->insertActions(exitSeparator, recentActions_);
}

void TMainForm::RecentFileClick(const QString& path) {
    setPendingFileName(path);
    const QString extension = QFileInfo(path).suffix().toUpper();
    if (extension == "ZLT") command("FromZLTFile1")->trigger();
    else if (extension == "PCX") command("FromPCXFile1")->trigger();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    if (recentFiles_.removeMissing()) rebuildRecentFileMenu();
}

void TMainForm::applyCommandEvent(CommandEvent event) {
    for (const CommandStateRow& row : commandStateTable()) {
        const std::optional<bool> state = row.stateAfter(event);
        if (!state) continue;
        const QString name = QString::fromLatin1(row.command.data(), qsizetype(row.command.size()));
        if (QAction* action = command(name)) action->setEnabled(*state);
        else if (auto* widget = findChild<QWidget*>(name)) widget->setEnabled(*state);
    }
    if (displaysOnOff_ && event == CommandEvent::LayoutShown) displaysOnOff_->setPanelEnabled(true);
    if (displaysOnOff_ && event == CommandEvent::EditorClosed) displaysOnOff_->setPanelEnabled(false);
    if (event == CommandEvent::EditorClosed) {
        for (int panel : {3, 5, 1}) setStatusText(panel, QString());
        setCheckBoxCockpitLoaded(false);
    }
}

void TMainForm::setStatusText(int panel, const QString& text) { statusPanels_.at(panel)->setText(text); }
QString TMainForm::statusText(int panel) const { return statusPanels_.at(panel)->text(); }

QComboBox* TMainForm::zoomBox() const { return zoomBox_; }
QComboBox* TMainForm::colourBox() const { return colourBox_; }
QColor TMainForm::selectedMaskColor() const { return currentColour(colourBox_); }
QToolBar* TMainForm::toolbar() const { return speedPanel_; }

void TMainForm::showDialog(QWidget* dialog) {
    if (!dialog) return;
    setEnabled(false);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TMainForm::showDefaultError(const QString& text) {
    QString message = text;
    if (!message.isEmpty() && message.back().unicode() > '.') message += '.';
    prompts_.defaultError(this, message);
}

void TMainForm::ViewToggle(QAction* item, QWidget* window) {
    // The action has already flipped its tick; the window follows it.
    if (window) window->setVisible(item->isChecked());
}

void TMainForm::All1Click() {
    command("DisplaySelection1")->setChecked(true);
    if (QWidget* window = displaysWindow()) window->show();
    command("Toolbar1")->setChecked(true);
    speedPanel_->show();
    command("Navigator1")->setChecked(true);
}

}  // namespace Pitwright
