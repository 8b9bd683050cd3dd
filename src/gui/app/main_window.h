// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>
#include <functional>

#include "gui/commands/command_ids.h"
#include "gui/prompts/status_sink.h"

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace Pitwright {

class AboutBox;
class CockpitDocument;
class CommandRegistry;
class DisplaysWindow;
class EditorHost;
class EditorWindow;
class FirstRunDialog;
class LayoutFileCommands;
class PictureLoader;
class PluginHost;
class Prompts;
class LayoutRecovery;
class Session;
class UnsavedLayoutGuard;
class ZoomLevel;

// The MDI frame ("MainForm") and the program's composition root: it builds
// the menus, toolbar and status bar, owns the cockpit document, the session,
// the zoom level and the command registry, and hands each subsystem the
// pieces it uses. It holds no command bodies of its own beyond the frame's
// (exit, view toggles, recent files, help, About).
class MainWindow : public QMainWindow, public StatusSink {
    Q_OBJECT
public:
    // Without loadPlugins (pitwright --no-plugins) no plug-in is looked for.
    explicit MainWindow(Prompts& prompts, QWidget* parent = nullptr, bool loadPlugins = true);
    ~MainWindow() override;

    Prompts& prompts() { return prompts_; }
    CockpitDocument& document() { return *document_; }
    Session& session() { return *session_; }
    ZoomLevel& zoom() { return *zoom_; }
    CommandRegistry& commands() { return *commands_; }
    QMdiArea* mdiArea() const { return mdiArea_; }
    EditorWindow* editorWindow() const;

    // The command of that control name (menu item, toolbar button, hidden
    // button or a menu's own action); null if unknown.
    QAction* command(const QString& name) const;
    // The command; raises when it is not registered.
    QAction* command(CommandId id) const;

    // The windows created once at start-up, in their creation order; each
    // creation reports its number (2..11) for the splash window's progress bar.
    void createStartupWindows(const std::function<void(int)>& progress = {});
    AboutBox* aboutBox() const { return about_; }
    FirstRunDialog* firstRunDialog() const { return firstRun_; }
    DisplaysWindow* displaysWindow() const { return displaysWindow_; }

    // Status bar panels 0..6.
    void setStatusText(int panel, const QString& text) override;
    QString statusText(int panel) const override;

    // Toolbar controls.
    QComboBox* zoomBox() const { return zoomBox_; }      // ComboBox1
    QComboBox* colourBox() const { return colourBox_; }  // ColorComboBox1
    QToolBar* toolbar() const { return speedPanel_; }    // SpeedPanel

    // The dialog convention: the main window is disabled while a dialog is
    // open, and the dialog enables it again when it is left.
    void showDialog(QWidget* dialog);

    // The layouts that copies of the program left unsaved when they ended
    // uncleanly, offered back (at the end of the start-up).
    void offerLeftLayouts();
    LayoutRecovery* layoutRecovery() const { return recovery_; }

    // The application's box for an error that no command caught.
    void showDefaultError(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    // A file dropped on the window: a cockpit picture or layout file opens,
    // a painting goes to Import Picture.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Asks before a layout with unsaved changes goes with the program.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void buildSubsystems();
    void connectSignals();
    void connectToolbar();
    void creationHandler();
    void rebuildRecentFileMenu();
    void openRecentFile(const QString& path);
    void showWhenTicked(QAction* item, QWidget* window);
    void showAllToolWindows();
    QAction* addCommand(CommandId id, const QString& text);

    Prompts& prompts_;
    CommandRegistry* commands_ = nullptr;
    CockpitDocument* document_ = nullptr;
    Session* session_ = nullptr;
    ZoomLevel* zoom_ = nullptr;
    EditorHost* editorHost_ = nullptr;
    LayoutFileCommands* layoutFiles_ = nullptr;
    UnsavedLayoutGuard* unsavedGuard_ = nullptr;
    LayoutRecovery* recovery_ = nullptr;
    QMdiArea* mdiArea_ = nullptr;
    QToolBar* speedPanel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QComboBox* colourBox_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* maskMenu_ = nullptr;  // Mask1: shown while a picture is open
    QList<QAction*> recentActions_;
    QList<QLabel*> statusPanels_;
    bool shownOnce_ = false;
    AboutBox* about_ = nullptr;
    FirstRunDialog* firstRun_ = nullptr;
    DisplaysWindow* displaysWindow_ = nullptr;
    QList<QWidget*> startupWindows_;
    PluginHost* plugins_ = nullptr;
    bool loadPlugins_ = true;
};

}  // namespace Pitwright
