// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/launch/launchers.h"

#include <QDir>
#include <QFileInfo>

#include "gui/commands/command_registry.h"
#include "gui/document/session.h"
#include "gui/launch/dosbox.h"
#include "gui/launch/program_start.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"

namespace Pitwright {

namespace {

const QString NoCdNotice = QStringLiteral(
    "Grand Prix 2 needs its CD, and no CD folder or CD image is set: the game starts without a "
    "D: drive. Set the CD on the \"Launch\" page of the Configuration Center.");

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
    commands_.on(Commands::LaunchGame, this, [this] { launchGame(); });
    commands_.on(Commands::LaunchGameEditor, this, [this] { launchGameEditor(); });
    commands_.on(Commands::LaunchGraphicsProgram, this, [this] { launchGraphicsProgram(); });
}

// The game finds its files in its own folder. Here the DOS game runs in
// DOSBox with its folder as C: and its CD as D:, and DOSBox closes when the
// game ends.
void Launchers::launchGame() {
    const QString game = Settings::gameExe();
    const QString folder = folderOfProgram(game);
    try {
        StartPlan plan = planStart(game, {}, folder);
        const QString path = resolveProgram(game);
        if (runsInDosBox(path)) {
            const DosBoxLaunch settings = dosBoxLaunchFromSettings(path);
            const std::string configuration = checkedDosBoxConfiguration(settings);
            if (cdSource(settings) == CdSource::None && Settings::cdNotice()) {
                if (prompts_.informationDontAskAgain(&frame_, NoCdNotice))
                    Settings::setCdNotice(false);
            }
            plan = dosBoxGamePlan(plan.program, configuration, folder);
        }
        startDetached(plan);
    } catch (const LaunchError& error) {
        prompts_.plain(&frame_, QString::fromStdString(error.what()));
    }
}

void Launchers::launchGameEditor() {
    const QString editor = Settings::gp2EditProgram();
    if (editor.isEmpty()) {
        prompts_.error(&frame_, "Unable to launch GP2Edit. Please configure correctly.");
        return;
    }
    // There is no drive root to start it in here; its own folder is where a
    // Windows program looks for its files.
    launch(editor, {}, folderOfProgram(editor));
}

// The picture this copy opened last, as one argument whatever blanks its path
// holds; none before this copy opened any. ZLT.INI's CurrentPCXFile is shared
// by every copy of the program and is not asked.
void Launchers::launchGraphicsProgram() {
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
