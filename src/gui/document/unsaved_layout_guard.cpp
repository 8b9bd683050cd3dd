// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/document/unsaved_layout_guard.h"

#include <QAction>
#include <QFileInfo>
#include <QStringList>

#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/document/session.h"
#include "gui/prompts/prompts.h"

namespace Pitwright {

// Parented to the frame, so the guard is destroyed along with that widget.
UnsavedLayoutGuard::UnsavedLayoutGuard(CockpitDocument& document, Session& session,
                                       CommandRegistry& commands, Prompts& prompts, QWidget& frame,
                                       std::function<void()> saveLayout)
    : QObject(&frame),
      document_(document),
      session_(session),
      commands_(commands),
      prompts_(prompts),
      frame_(frame),
      saveLayout_(std::move(saveLayout)) {
    setObjectName("UnsavedLayoutGuard");
    // These write GP2.EXE's layout from elsewhere; the layout shown may no
    // longer be there (asked about once too often rather than lost).
    for (CommandId writesGameLayout : {Commands::DirectPatch, Commands::RestoreShippedLayout})
        commands_.on(writesGameLayout, this,
                     [this] { document_.forgetSaved(CockpitDocument::gameExePlace()); });
}

// Only the file name part is used: "pics/CPITHI.PCX" gives "The layout of CPITHI.PCX has
// changes...".
QString UnsavedLayoutGuard::question(const QString& picturePath) {
    return "The layout of " + QFileInfo(picturePath).fileName() +
           " has changes that are not in GP2.EXE or a layout file.";
}

// An unmodified document goes without a question.
bool UnsavedLayoutGuard::mayDiscardLayout() {
    if (!document_.isModified()) return true;
    const QString patch = QStringLiteral("&Patch GP2");
    const QString save = QStringLiteral("&Save to ZLT File...");
    const QString discard = QStringLiteral("&Discard");
    const QString cancel = QStringLiteral("Cancel");
    // The Patch button is offered only while the PatchGame command is enabled, so the list holds
    // four buttons or three.
    const bool canPatch = commands_.command(Commands::PatchGame)->isEnabled();
    QStringList buttons;
    if (canPatch) buttons << patch;
    buttons << save << discard << cancel;
    // The default is the last button, Cancel: index 3 with four buttons, 2 with three.
    const int chosen = prompts_.choose(&frame_, question(document_.picturePath()), buttons,
                                       static_cast<int>(buttons.size()) - 1);
    // Any index outside the list, such as a negative one, counts as Cancel.
    const QString answer = chosen >= 0 && chosen < buttons.size() ? buttons[chosen] : cancel;
    // Answers are matched by label text, so the four labels must stay distinct.
    if (answer == patch) {
        commands_.trigger(Commands::PatchGame);
    } else if (answer == save) {
        // With no save function set, nothing is saved and the check below answers false.
        if (saveLayout_) saveLayout_();
    } else if (answer == discard) {
        return true;
    }
    // Patch and save are judged by their result: the layout may go only if the document no longer
    // reads as modified. Cancel also ends up here and answers false.
    if (!document_.isModified()) return true;
    // The file a recent entry or the import handed to the command would
    // otherwise serve whichever command comes next.
    session_.setPendingFileName(QString());
    return false;
}

}  // namespace Pitwright
