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

std::filesystem::path configuredGameExe() {
    return Settings::pathToSetting(Settings::gameExe());
}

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
    commands_.on(Commands::LoadLayoutFromGame, this, [this] { LoadMaskfromGP21Click(); });
    commands_.on(Commands::PatchGameButton, this, [this] { BitBtn2Click(); });
    commands_.on(Commands::PatchGameSvga, this, [this] { ButtonPatchSVGAClick(); });
    commands_.on(Commands::PatchGameVga, this, [this] { ButtonPatchVGAClick(); });
    commands_.on(Commands::HideAllDisplays, this, [this] { ClearMask1Click(); });
}

void LayoutCommands::LoadMaskfromGP21Click() {
    const std::filesystem::path exe = configuredGameExe();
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

void LayoutCommands::BitBtn2Click() {
    if (!isGameExeThere(configuredGameExe())) {
        prompts_.error(&frame_, CantFindGameExe);
        return;
    }
    commands_.trigger(document_.resolution() == CockpitResolution::SVGA ? Commands::PatchGameSvga
                                                                        : Commands::PatchGameVga);
}

void LayoutCommands::ButtonPatchSVGAClick() {
    patchGame(CockpitResolution::SVGA);
}
void LayoutCommands::ButtonPatchVGAClick() {
    patchGame(CockpitResolution::VGA);
}

void LayoutCommands::patchGame(CockpitResolution resolution) {
    const std::filesystem::path exe = configuredGameExe();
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

void LayoutCommands::ClearMask1Click() {
    if (document_.hasPicture()) document_.setAllVisible(false, QStringLiteral("Clear Mask"));
}

}  // namespace Pitwright
