#pragma once

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "gui/app/command_states.h"
#include "gui/app/recent_files.h"

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace Pitwright {

class Prompts;
class PluginHost;
struct EditorState;
class TFormAbout;
class TFormImportantInformation;
class TFormDisplaysOnOff;

// The MDI frame that hosts every command.
//
// Every command is a QAction whose objectName is the control's name
// ("FromPCXFile1", "BitBtn2", "ButtonPatchSVGA", ...); toolbar buttons show
// their action. Subsystems connect their handlers to actions found with
// command(name) and run each other's commands with trigger().
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(Prompts& prompts, QWidget* parent = nullptr);
    ~TMainForm() override;

    Prompts& prompts();
    EditorState& editorState();
    QMdiArea* mdiArea() const;

    // The named command (menu item, toolbar button or hidden button); null if unknown.
    QAction* command(const QString& name) const;

    // The windows created once at start-up, in their creation order; each
    // creation reports its number (2..11) for the splash window's progress bar.
    void createStartupWindows(const std::function<void(int)>& progress = {});
    TFormAbout* aboutBox() const;
    TFormImportantInformation* firstRunDialog() const;
    TFormDisplaysOnOff* displaysOnOff() const;

    // Program-wide flags and the pending file.
    bool CheckBoxCockpitLoaded() const;
    void setCheckBoxCockpitLoaded(bool loaded);
    bool CheckBoxSVGA() const;
    void setCheckBoxSVGA(bool svga);
    QString PendingFileName() const;
    void setPendingFileName(const QString& fileName);

    void addRecentFile(const QString& path);
    QStringList RecentFiles() const;

    // Sets the command states of one event, in one place.
    void applyCommandEvent(CommandEvent event);

    // Status bar panels 0..6.
    void setStatusText(int panel, const QString& text);
    QString statusText(int panel) const;

    // Toolbar controls that the editor subsystem works with.
    QComboBox* zoomBox() const;        // ComboBox1
    QComboBox* colourBox() const;      // ColorComboBox1
    QColor selectedMaskColor() const;  // its colour
    QToolBar* toolbar() const;         // SpeedPanel

    // The dialog convention: the main window is disabled while a dialog is
    // open, and the dialog enables it again when it is left.
    void showDialog(QWidget* dialog);

    // The application's box for an error that no command caught.
    void showDefaultError(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void connectSignals();
    void creationHandler();
    void rebuildRecentFileMenu();
    void RecentFileClick(const QString& path);
    void ViewToggle(QAction* item, QWidget* window);
    void All1Click();
    QWidget* displaysWindow() const;
    QAction* addCommand(const QString& name, const QString& text);

    Prompts& prompts_;
    std::unique_ptr<EditorState> editorState_;
    QMdiArea* mdiArea_ = nullptr;
    QToolBar* speedPanel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QComboBox* colourBox_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QList<QAction*> recentActions_;
    QList<QLabel*> statusPanels_;
    RecentFileList recentFiles_;
    bool cockpitLoaded_ = false;
    bool svga_ = false;
    QString pendingFileName_;
    bool shownOnce_ = false;
    TFormAbout* about_ = nullptr;
    TFormImportantInformation* firstRun_ = nullptr;
    TFormDisplaysOnOff* displaysOnOff_ = nullptr;
    QList<QWidget*> startupWindows_;
    PluginHost* plugins_ = nullptr;
};

}  // namespace Pitwright
