// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/launch/launchers.h"

#include <QDir>
#include <QFileInfo>

#include "gui/common/command_registry.h"
#include "gui/common/prompts.h"
#include "gui/common/settings.h"
#include "gui/document/session.h"
#include "gui/launch/program_start.h"

namespace Pitwright {

namespace {

QString folderOfProgram(const QString& configured) {
    const QString program = resolveProgram(configured);
    return program.isEmpty() ? QString() : QFileInfo(program).absolutePath();
}

}  // namespace

Launchers::Launchers(const Session& session, CommandRegistry& commands, Prompts& prompts,
                     QWidget& frame, QObject* parent)
    : QObject(parent), session_(session), commands_(commands), prompts_(prompts), frame_(frame) {
    setObjectName("Launchers");
    connectSignals();
}

void Launchers::connectSignals() {
    commands_.on(Commands::LaunchGame, this, [this] { PlayGP21Click(); });
    commands_.on(Commands::LaunchGameEditorButton, this, [this] { BitBtn5Click(); });
    commands_.on(Commands::LaunchGraphicsProgram, this, [this] { LaunchGraphicsProgram1Click(); });
}

// The game finds its files in its own folder.
void Launchers::PlayGP21Click() {
    const QString game = Settings::gameExe();
    launch(game, {}, folderOfProgram(game));
}

void Launchers::BitBtn5Click() {
    const QString editor = Settings::gp2EditProgram();
    if (editor.isEmpty()) {
        prompts_.error(&frame_, "Unable to launch GP2Edit. Please configure correctly.");
        return;
    }
#ifdef Q_OS_WIN
    launch(editor, {}, QStringLiteral("c:\\"));
#else
    // There is no drive root to start it in here; its own folder is where a
    // Windows program looks for its files.
    launch(editor, {}, folderOfProgram(editor));
#endif
}

// The picture this copy opened last, as one argument whatever blanks its path
// holds; none before this copy opened any. ZLT.INI's CurrentPCXFile is shared
// by every copy of the program and is not asked.
void Launchers::LaunchGraphicsProgram1Click() {
    const QString program = Settings::graphicsProgram();
    if (program.isEmpty()) {
        prompts_.error(&frame_, "Unable to launch graphics program. Please configure correctly.");
        return;
    }
    const QString picture = session_.lastPicture();
    launch(program, picture.isEmpty() ? QStringList() : QStringList{picture}, QDir::currentPath());
}

void Launchers::launch(const QString& configured, const QStringList& arguments,
                       const QString& workingFolder) {
    try {
        startDetached(planStart(configured, arguments, workingFolder));
    } catch (const LaunchError& error) {
        prompts_.plain(&frame_, QString::fromStdString(error.what()));
    }
}

}  // namespace Pitwright
