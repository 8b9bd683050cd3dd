// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/gamelayout/layout_commands.h"

#include <QFile>
#include <QWidget>
#include <system_error>

#include "core/game_exe_reader.h"
#include "core/layout_patch.h"
#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/gameexe/game_exe_prompts.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"

namespace Pitwright {

namespace {

// A folder of that name, or nothing at all, is no game to patch.
bool isGameExeThere(const std::filesystem::path& exe) {
    std::error_code error;
    return !exe.empty() && std::filesystem::is_regular_file(exe, error);
}

const QString CantFindGameExe =
    QStringLiteral("Can\u00b4t find GP2.EXE in configured directory. Please reconfigure.");

}  // namespace

LayoutCommands::LayoutCommands(CockpitDocument& document, CommandRegistry& commands,
                               Prompts& prompts, QWidget& frame)
    : QObject(&frame), document_(document), commands_(commands), prompts_(prompts), frame_(frame) {
    setObjectName("LayoutCommands");
    connectSignals();
}

void LayoutCommands::connectSignals() {
    commands_.on(Commands::LoadLayoutFromGame, this, [this] { loadLayoutFromGame(); });
    commands_.on(Commands::PatchGame, this, [this] { patchGame(); });
    commands_.on(Commands::PatchGameSvga, this,
                 [this] { patchGameLayout(CockpitResolution::SVGA); });
    commands_.on(Commands::PatchGameVga, this, [this] { patchGameLayout(CockpitResolution::VGA); });
    commands_.on(Commands::HideAllDisplays, this, [this] { hideAllDisplays(); });
}

void LayoutCommands::loadLayoutFromGame() {
    const std::filesystem::path exe = Settings::gameExePath();
    if (exe.empty() || !document_.hasPicture()) return;
    const CockpitResolution resolution = document_.resolution();
    // After a failed read the values read so far are shown where they are.
    CockpitLayout layout = document_.CurrentLayout();
    int lcdUnitX = document_.LcdUnitX();
    bool complete = false;
    try {
        // One open under the shared lock: never half of another program's patch.
        GameExeReader reader(exe);
        layout[0] = reader.value(resolution, 0);
        lcdUnitX = resolutionInfo(resolution).lcdUnitXFromGame;
        readGameExeLayout(reader, resolution, layout);
        complete = true;
    } catch (const GameExeError&) {
        prompts_.error(&frame_, QStringLiteral("Unable to load mask"));
    }
    document_.showLayout(layout, lcdUnitX, QStringLiteral("Load Mask from GP2"), complete);
    // Half a layout read is in no file.
    if (complete) document_.markSaved(CockpitDocument::gameExePlace());
}

void LayoutCommands::patchGame() {
    if (!document_.hasPicture()) return;
    if (!isGameExeThere(Settings::gameExePath())) {
        prompts_.error(&frame_, CantFindGameExe);
        return;
    }
    patchGameLayout(document_.resolution());
}

void LayoutCommands::patchGameLayout(CockpitResolution resolution) {
    const std::filesystem::path exe = Settings::gameExePath();
    if (Settings::promptBeforePatch() &&
        !prompts_.confirm(
            &frame_, QStringLiteral("Are you sure you want to patch GP2 with new cockpit layout?")))
        return;
    const CockpitLayout& layout = document_.CurrentLayout();
    // Everything that could stop the patch half-way is checked before the
    // first byte is written: a value its field cannot hold, a missing,
    // write-protected or too short file, a file that is not the game's.
    const auto result = patchGameExe(
        prompts_, &frame_, [&] { return checkLayoutForGameExe(exe, resolution, layout); },
        [&](bool foreign) { return writeLayoutToGameExe(exe, resolution, layout, foreign); });
    if (result != GameExePatchResult::Written) return;
    document_.markSaved(CockpitDocument::gameExePlace());
    prompts_.information(
        &frame_, resolution == CockpitResolution::SVGA
                     ? QStringLiteral("GP2 has successfully been patched with new SVGA layout ")
                     : QStringLiteral("GP2 has successfully been patched with new VGA layout "));
}

void LayoutCommands::hideAllDisplays() {
    if (document_.hasPicture()) document_.setAllVisible(false, QStringLiteral("Clear Mask"));
}

}  // namespace Pitwright
