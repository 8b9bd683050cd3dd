// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/gameexe/game_exe_prompts.h"

#include "gui/prompts/prompts.h"

namespace Pitwright {

// Appends "; patch anyway?" to the message, and returns true only on Yes.
bool confirmForeignGameExe(Prompts& prompts, QWidget* parent, const std::string& message) {
    return prompts.confirm(parent, QString::fromStdString(message) + "; patch anyway?");
}

QString gameExeProblemText(const GameExeProblem& problem) {
    using Kind = GameExeProblem::Kind;
    const QString unable = QStringLiteral("Unable to patch GP2");
    switch (problem.kind) {
        // These messages stand alone, without the "Unable to patch GP2" prefix.
        case Kind::ValueOutOfRange:
        case Kind::Busy:
            return QString::fromStdString(problem.message);
        case Kind::BackupFailed:
        case Kind::FileTooLarge:
        case Kind::WriteFailed:
        case Kind::ReadBackMismatch:
        case Kind::FileWriteProtected:
        // The message follows the prefix after a blank line, e.g. "Unable to patch
        // GP2\r\n\r\nGP2.EXE is write-protected."
        case Kind::FileNotWritable:
            // The message names the value or the file that failed, and says
            // how ("... is write-protected."), as the command-line tool does.
            return unable + "\r\n\r\n" + QString::fromStdString(problem.message);
        // For these three kinds the message is dropped and only the bare prefix is shown.
        case Kind::FileMissing:
        case Kind::FileTooShort:
        case Kind::NotTheGame:
            break;
    }
    return unable;
}

GameExePatchResult patchGameExe(
    Prompts& prompts, QWidget* parent, const std::function<std::optional<GameExeProblem>()>& check,
    const std::function<std::optional<GameExeProblem>(bool confirmedForeign)>& write) {
    bool foreign = false;
    // NotTheGame is the only problem of the check that leads to a question; any other problem is
    // an error box and Failed, with nothing written.
    if (const auto problem = check()) {
        if (problem->kind != GameExeProblem::Kind::NotTheGame) {
            prompts.error(parent, gameExeProblemText(*problem));
            return GameExePatchResult::Failed;
        }
        // No returns Declined before write is called.
        if (!confirmForeignGameExe(prompts, parent, problem->message))
            return GameExePatchResult::Declined;
        foreign = true;
    }
    // write learns whether a foreign file was accepted. Its problem is reported through the same
    // text as the check's.
    if (const auto problem = write(foreign)) {
        prompts.error(parent, gameExeProblemText(*problem));
        return GameExePatchResult::Failed;
    }
    return GameExePatchResult::Written;
}

}  // namespace Pitwright
