#pragma once

#include <QMainWindow>
#include <QString>

#include "gui/app/command_states.h"

class QAction;
class QComboBox;
class QMdiArea;
class QStatusBar;

namespace Pitwright {

class Prompts;
struct EditorState;

// The MDI frame that hosts every command.
//
// Every command is a QAction whose objectName is the control's name
// ("FromPCXFile1", "BitBtn2", "ButtonPatchSVGA", ...); toolbar buttons show
// their action. Subsystems connect their handlers to actions found with
// command(name) and run each other's commands with trigger().
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(Prompts& prompts, QWidget* parent = nullptr);
    ~TMainForm() override;

    Prompts& prompts();
    EditorState& editorState();
    QMdiArea* mdiArea() const;

    // The named command (menu item, toolbar button or hidden button); null if unknown.
    QAction* command(const QString& name) const;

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
    QComboBox* zoomBox() const;  // ComboBox1
    QColor selectedMaskColor() const;  // ColorComboBox1
};

}  // namespace Pitwright
