// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/catalogue.h"
#include "core/ini_file.h"
#include "gui/app/main_window.h"
#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/document/session.h"
#include "gui/editor/editor_window.h"
#include "gui/editor/zoom_level.h"
#include "gui/support/scripted_prompts.h"

namespace Pitwright::Testing {

// A main window of its own for one test: settings in a temporary
// XDG_CONFIG_HOME (ZLT.INI with Config/OK = 1 unless told otherwise), scripted
// prompts, and the windows created at start-up.
class AppFixture {
public:
    explicit AppFixture(bool configured = true, bool createWindows = true);
    ~AppFixture();

    ScriptedPrompts prompts;
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> main;

    QString path(const QString& name) const { return dir.filePath(name); }
    IniFile settings() const;
    // Builds the main window (done by the constructor unless createWindows is false).
    void createMainWindow(bool createWindows = true);
    // Triggers the command as the player would (a disabled one does nothing).
    void trigger(CommandId id);
    // Triggers an action that is no command of the registry (a recent-file
    // entry, a menu's own action) by its objectName; fails the test when
    // there is none.
    void trigger(const QString& name);
    // Writes a patterned 8-bit PCX of the resolution's size under this
    // fixture's folder and opens it with "From PC&X File"; its path.
    QString openPatternPicture(const QString& name, bool svga = true);

    // The editor as most tests start it: the main window at that size, shown,
    // a patterned picture of the resolution open (openPatternPicture) and the
    // layout shown on it with the LCD unit at the X a load from the game
    // gives (SVGA 230, VGA 112).
    void openPatternCockpit(QSize windowSize, const CockpitLayout& layout, bool svga = true);

    // The document's layout changed as a loader shows one (every display
    // visible, one undo step, what a file holds).
    void showLayout(const CockpitLayout& layout, int lcdUnitX);
    // One value changed as an edit would (a step, unsaved).
    void setLayoutValue(int index, LayoutValue value);
    const CockpitLayout& layout() const;
};

// A command in a row of a data-driven test: QTest's columns take only types
// that can be made empty.
struct CommandColumn {
    CommandId id{""};
};
using CommandSteps = QList<CommandColumn>;

}  // namespace Pitwright::Testing

Q_DECLARE_METATYPE(Pitwright::Testing::CommandColumn)
