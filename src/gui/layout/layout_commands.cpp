/*
 * Connects the main window's layout commands to handlers that move a cockpit layout between the
 * shared editor state and the game executable named in the settings. Loading reads each
 * instrument's X and Y from the executable into CurrentLayout and places the editor's shapes as it
 * goes. Exporting checks that the configured path is a regular file, stores that path and the
 * prompt option in members, and then triggers the patch action for the open picture's resolution.
 * The patch handler reads those members, checks the whole layout first and writes only if the
 * check passes. Clearing hides the editor's shapes.
 */
#include "gui/layout/layout_commands.h"

#include <QAction>
#include <system_error>

#include "core/game_exe.h"
#include "core/layout_patch.h"
#include "gui/app/main_window.h"
#include "gui/app/prompts.h"
#include "gui/app/settings.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/editor_state.h"
#include "gui/editor/sec.h"

namespace Pitwright {

namespace {

// The path comes from the "GP2" key of the "Paths" section. An unset key gives an empty path,
// which every caller treats as not configured.
std::filesystem::path configuredGameExe() {
    return settingsFile().readString("Paths", "GP2", "");
}

}  // namespace

LayoutCommands::LayoutCommands(TMainForm& main) : QObject(&main), main_(main) {
    setObjectName("LayoutCommands");
    connectSignals();
}

void LayoutCommands::connectSignals() {
    // A command the main window does not provide gives a null action and is skipped, so its
    // handler stays unconnected.
    auto on = [this](const char* name, void (LayoutCommands::*handler)()) {
        if (QAction* action = main_.command(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    on("LoadMaskfromGP21", &LayoutCommands::LoadMaskfromGP21Click);
    on("BitBtn2", &LayoutCommands::BitBtn2Click);
    on("ButtonPatchSVGA", &LayoutCommands::ButtonPatchSVGAClick);
    on("ButtonPatchVGA", &LayoutCommands::ButtonPatchVGAClick);
    on("ClearMask1", &LayoutCommands::ClearMask1Click);
}

// The resolution follows the main window's SVGA check box: checked means SVGA, unchecked means
// VGA.
CockpitResolution LayoutCommands::openResolution() const {
    return main_.CheckBoxSVGA() ? CockpitResolution::SVGA : CockpitResolution::VGA;
}

void LayoutCommands::LoadMaskfromGP21Click() {
    const std::filesystem::path exe = configuredGameExe();
    TFormSec* editor = main_.editorState().editor;
    // Without a configured executable or an open editor nothing is read and nothing changes.
    if (exe.empty() || !editor) return;
    EditorState& state = main_.editorState();
    const CockpitResolution resolution = openResolution();
    // Each shape follows its values as they are read, so that after a failed
    // read the values read so far are shown where they are.
    auto placeShape = [&](const Instrument& instrument, int x) {
        // The Y is always taken from CurrentLayout at the instrument's yIndex. Placing a shape
        // right after its X is read therefore uses the Y still held from before, and the placement
        // after the Y read moves the shape to its new height.
        editor->shape(instrument)
            ->place(QPoint(x, state.CurrentLayout[instrument.yIndex]),
                    instrument.baseSize(resolution), state.scale);
    };
    try {
        const Instrument& displayUnit = instrumentByNumber(DisplayUnitNumber);
        // Slot 0 is read from the game, but the display unit is placed at the fixed X the
        // resolution table gives for the game, not at a value read from the executable.
        state.CurrentLayout[0] = ReadGameExeValue(exe, resolution, 0);
        state.LcdUnitX = resolutionInfo(resolution).lcdUnitXFromGame;
        placeShape(displayUnit, state.LcdUnitX);
        // Numbers 1 to InstrumentCount - 1 each read X and then Y. A GameExeError on any read
        // jumps to the message, and the values read before it stay placed.
        for (int number = 1; number < InstrumentCount; ++number) {
            const Instrument& instrument = instrumentByNumber(number);
            state.CurrentLayout[instrument.xIndex] =
                ReadGameExeValue(exe, resolution, instrument.xIndex);
            placeShape(instrument, state.CurrentLayout[instrument.xIndex]);
            state.CurrentLayout[instrument.yIndex] =
                ReadGameExeValue(exe, resolution, instrument.yIndex);
            placeShape(instrument, state.CurrentLayout[instrument.xIndex]);
        }
        // Zoom and the LayoutShown event run only when every read succeeded.
        editor->Zoom();
        main_.applyCommandEvent(CommandEvent::LayoutShown);
    } catch (const GameExeError&) {
        main_.prompts().error(&main_, QStringLiteral("Unable to load mask"));
    }
    // Shapes are made visible after a failure as well, so a partly read layout can be seen.
    editor->setAllShapesVisible(true);
}

// prompt_ and gameExePath_ are set here for patchGame, which is reached through the triggered
// patch action and reads them there.
void LayoutCommands::BitBtn2Click() {
    prompt_ = settingsFile().readBool("Options", "Prompt", true);
    gameExePath_ = configuredGameExe();
    // A folder of that name is no game to patch either.
    std::error_code ec;
    // The error_code overload reports false instead of throwing when the path cannot be examined,
    // so a missing or unreadable path gets the same message.
    if (gameExePath_.empty() || !std::filesystem::is_regular_file(gameExePath_, ec)) {
        main_.prompts().error(
            &main_,
            QStringLiteral("Can\u00b4t find GP2.EXE in configured directory. Please reconfigure."));
        return;
    }
    const char* patch =
        openResolution() == CockpitResolution::SVGA ? "ButtonPatchSVGA" : "ButtonPatchVGA";
    // Triggering the action reaches patchGame through the connection made in connectSignals.
    main_.command(QString::fromLatin1(patch))->trigger();
}

void LayoutCommands::ButtonPatchSVGAClick() {
    patchGame(CockpitResolution::SVGA);
}
void LayoutCommands::ButtonPatchVGAClick() {
    patchGame(CockpitResolution::VGA);
}

void LayoutCommands::patchGame(CockpitResolution resolution) {
    Prompts& prompts = main_.prompts();
    // With prompting on, a No ends the patch before anything is checked or written.
    if (prompt_ &&
        !prompts.confirm(
            &main_, QStringLiteral("Are you sure you want to patch GP2 with new cockpit layout?")))
        return;
    const CockpitLayout& layout = main_.editorState().CurrentLayout;
    // Everything that could stop the patch half-way is checked before the
    // first byte is written: a value its field cannot hold, a missing,
    // write-protected or too short file.
    if (const auto problem = checkLayoutForGameExe(gameExePath_, resolution, layout)) {
        // Only an out-of-range value shows the checker's own message; every other problem gets the
        // generic text.
        if (problem->kind == LayoutProblem::Kind::ValueOutOfRange)
            prompts.error(&main_, QString::fromStdString(problem->message));
        else
            prompts.error(&main_, QStringLiteral("Unable to patch GP2"));
        return;
    }
    // A true result from the write counts as a failure and skips the success message.
    if (writeLayoutToGameExe(gameExePath_, resolution, layout)) {
        prompts.error(&main_, QStringLiteral("Unable to patch GP2"));
        return;
    }
    prompts.information(
        &main_, resolution == CockpitResolution::SVGA
                    ? QStringLiteral("GP2 has successfully been patched with new SVGA layout ")
                    : QStringLiteral("GP2 has successfully been patched with new VGA layout "));
}

void LayoutCommands::ClearMask1Click() {
    // Only hides the shapes; CurrentLayout keeps its values for a later export.
    if (TFormSec* editor = main_.editorState().editor) editor->setAllShapesVisible(false);
}

}  // namespace Pitwright
