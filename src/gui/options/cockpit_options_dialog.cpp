// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/options/cockpit_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include "core/catalogue.h"
#include "core/game_exe_reader.h"
#include "core/game_files.h"
#include "core/game_picture.h"
#include "gui/commands/command_registry.h"
#include "gui/files/decoded_image.h"
#include "gui/files/native_path.h"
#include "gui/gameexe/game_exe_prompts.h"
#include "gui/help/help.h"
#include "gui/options/engine_speed_box.h"
#include "gui/options/led_preview.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/window_placement.h"

namespace Pitwright {

namespace {

// Marks a value the import did not get to before the file failed, so only
// what was read is shown. No byte of the file decodes to these.
const std::optional<LedState> LedNotRead = static_cast<LedState>(0xFF);
// Marks an engine speed the import never reached; showImported then leaves that row's spin box at
// its current value instead of writing -1 into it.
constexpr int SpeedNotRead = -1;

// Preview slots count from the left. Rev row 1 (index 0) is the rightmost LED,
// the game's "rev4led"; warning LED 1 the leftmost, "warn1led".
int revSlot(int row) {
    // Mirrors a row into a preview slot. With RevLedCount 4, row 0 goes to slot 3 and row 3 to
    // slot 0.
    return RevLedCount - 1 - row;
}

// Reads the SVGA position of each LED named prefix + "1".."4" + "led" (for "rev": rev1led to
// rev4led), so slot i holds the LED numbered i + 1, sized as that instrument is at SVGA. A
// GameExeError raised while reading is caught in importFromGame, which then shows the dark panel.
std::array<QRect, 4> ledPlaces(GameExeReader& reader, const char* prefix) {
    std::array<QRect, 4> places;
    for (int slot = 0; slot < 4; ++slot) {
        const Instrument* led = instrumentByShapeName(prefix + std::to_string(slot + 1) + "led");
        const PixelSize size = led->baseSize(CockpitResolution::SVGA);
        places[slot] =
            QRect(reader.value(CockpitResolution::SVGA, led->xIndex),
                  reader.value(CockpitResolution::SVGA, led->yIndex), size.width, size.height);
    }
    return places;
}

}  // namespace

// Controls must exist before connectSignals wires them and before showLevel and showLed fill them
// from the default aids_ and LED switches. imported_ is taken last, from that drawn state, so
// changedCockpitOptions finds no difference until something is changed.
CockpitOptionsDialog::CockpitOptionsDialog(CommandRegistry& commands, Prompts& prompts,
                                           QWidget& frame)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint),
      commands_(commands),
      prompts_(prompts),
      frame_(frame) {
    setObjectName("FormCockpitOptions");
    setWindowTitle("Cockpit Options");
    buildControls();
    connectSignals();
    showLevel();
    for (int row = 0; row < RevLedCount; ++row) showLed(true, row);
    for (int led = 0; led < WarningLedCount; ++led) showLed(false, led);
    // No layout has been read yet, so both previews start on the dark panel.
    showPreviewBackdrops(std::nullopt);
    imported_ = options();
    centreOnScreen(this);
}

// Each handler changes the working state (aids_, the LED switches) and then redraws from it. The
// widgets are never the source of truth, except the fuel box and the speed boxes.
void CockpitOptionsDialog::connectSignals() {
    commands_.on(Commands::CockpitOptions, this, [this] { showDialog(frame_, this); });
    connect(ComboBoxLevel, &QComboBox::currentIndexChanged, this,
            &CockpitOptionsDialog::showChosenLevel);
    // toggled also fires when showLevel sets the boxes. setAid then writes back the value just
    // read, into the same level, which changes nothing.
    for (int aid = 0; aid < DriverAidCount; ++aid)
        connect(CheckBoxAid[aid], &QCheckBox::toggled, this,
                [this, aid](bool checked) { setAid(aid, checked); });
    commands_.onSignal(ButtonAllOn, &QPushButton::clicked, this, [this] { setAllAids(true); });
    commands_.onSignal(ButtonAllOff, &QPushButton::clicked, this, [this] { setAllAids(false); });
    // Column c chooses colours[c]. This must stay in step with showLed, which checks button c when
    // the state's numeric value is c + 1.
    const LedState colours[] = {LedState::Green, LedState::Amber, LedState::Red};
    for (int row = 0; row < RevLedCount; ++row) {
        // clicked, unlike toggled, is not emitted by setChecked. The redraw in showLed therefore
        // cannot loop back into tickLed.
        connect(CheckBoxRev[row], &QCheckBox::clicked, this,
                [this, row](bool checked) { tickLed(true, row, checked); });
        for (int c = 0; c < 3; ++c)
            commands_.onSignal(
                ButtonRevColour[row][c], &QToolButton::clicked, this,
                [this, row, colour = colours[c]] { chooseLedColour(true, row, colour); });
    }
    for (int led = 0; led < WarningLedCount; ++led) {
        connect(CheckBoxWarning[led], &QCheckBox::clicked, this,
                [this, led](bool checked) { tickLed(false, led, checked); });
        for (int c = 0; c < 3; ++c)
            commands_.onSignal(
                ButtonWarningColour[led][c], &QToolButton::clicked, this,
                [this, led, colour = colours[c]] { chooseLedColour(false, led, colour); });
    }
    commands_.onSignal(ButtonImport, &QPushButton::clicked, this,
                       &CockpitOptionsDialog::importFromGame);
    commands_.onSignal(ButtonExport, &QPushButton::clicked, this,
                       &CockpitOptionsDialog::exportToGame);
    commands_.onSignal(ButtonOK, &QPushButton::clicked, this, &CockpitOptionsDialog::closeDialog);
    commands_.onSignal(ButtonHelp, &QPushButton::clicked, this, &CockpitOptionsDialog::showHelp);
}

void CockpitOptionsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Coming back from the taskbar is no new showing.
    if (!event->spontaneous()) commands_.guarded([this] { importFromGame(); });
}

// aids_ and the LED switches come from the state the handlers keep current; the fuel box and speed
// boxes are read straight from the widgets. value() ignores text not yet interpreted, which is why
// exportToGame calls interpretText first.
CockpitOptions CockpitOptionsDialog::options() const {
    CockpitOptions options;
    options.driverAids = aids_;
    options.alwaysShowFuelLoad = CheckBoxFuel->isChecked();
    for (int row = 0; row < RevLedCount; ++row) {
        options.revLeds[row] = revLeds_[row].state();
        options.revLedSpeeds[row] = SpinEditRev[row]->value();
    }
    for (int led = 0; led < WarningLedCount; ++led)
        options.warningLeds[led] = warningLeds_[led].state();
    return options;
}

int CockpitOptionsDialog::selectedLevel() const {
    return ComboBoxLevel->currentIndex();
}

// Starts from the current state with every LED and speed marked not read. If reading stops
// part-way, showImported overwrites only what was reached. The aids and fuel are not marked; they
// keep their current values unless readCockpitOptions replaces them.
void CockpitOptionsDialog::importFromGame() {
    // Taken again on each import, so Export always writes to the file the last import read, even
    // if the setting changes in between.
    gameExe_ = Settings::gameExePath();
    CockpitOptions read = options();
    read.revLeds.fill(LedNotRead);
    read.warningLeds.fill(LedNotRead);
    read.revLedSpeeds.fill(SpeedNotRead);
    std::optional<LedPlaces> places;
    // What was read before a failure stays in the dialog.
    auto show = [&] {
        showPreviewBackdrops(places);
        showImported(read);
        imported_ = options();
    };
    try {
        // The options and the LEDs' places from one open under the shared
        // lock: never half of another program's change.
        std::optional<GameExeReader> reader;
        try {
            // An open failure is rethrown with a message for the cockpit options read. Nothing was
            // read, so show() only redraws the current state over dark panels.
            reader.emplace(gameExe_);
        } catch (const GameExeError& error) {
            throw GameExeError(cockpitOptionsReadFailure(gameExe_, error.what()));
        }
        try {
            places = LedPlaces{ledPlaces(*reader, "rev"), ledPlaces(*reader, "warn")};
        } catch (const GameExeError&) {
            // Without the layout the LEDs are shown over a dark panel.
        }
        // Fills read in place; a GameExeError part-way leaves the values read so far, which the
        // outer handler still shows.
        readCockpitOptions(*reader, read);
    } catch (const GameExeError&) {
        show();
        // Rethrown after showing, so the caller still learns of the failure.
        throw;
    }
    show();
}

void CockpitOptionsDialog::exportToGame() {
    // A half-typed engine speed counts as the field would take it on leaving.
    for (EngineSpeedBox* speed : SpinEditRev) speed->interpretText();
    // For example, "50000" typed in a speed box has become the maximum by now, via
    // EngineSpeedBox::fixup.
    const CockpitOptions wanted = options();
    // Only what the player changed since the import is written: every other
    // byte keeps what the file holds, values this program does not know too.
    const CockpitOptionsEdit edit = changedCockpitOptions(imported_, wanted);
    // The check and the write both use gameExe_ from the last import, not the current setting.
    const auto result = patchGameExe(
        prompts_, this, [&] { return checkCockpitOptionsEditForGameExe(gameExe_, edit); },
        [&](bool foreign) { return editCockpitOptionsInGameExe(gameExe_, edit, foreign); });
    // A cancelled or failed export leaves imported_ as it was, so the same changes are offered
    // again next time.
    if (result != GameExePatchResult::Written) return;
    // The file now holds wanted, so the next export sends only later changes.
    imported_ = wanted;
    prompts_.information(this, QStringLiteral("GP2 patched successfully!"));
}

void CockpitOptionsDialog::closeDialog() {
    // Only hides: the dialog and its state live on until the next non-spontaneous showing imports
    // again.
    hide();
}

void CockpitOptionsDialog::showHelp() {
    openHelpTopic(prompts_, this, QStringLiteral("CockpitOptions"));
}

void CockpitOptionsDialog::showChosenLevel() {
    showLevel();
}

void CockpitOptionsDialog::setAid(int aid, bool checked) {
    // Writes to the level chosen in the combo box. With no item chosen, currentIndex is -1 and
    // at() throws.
    aids_.at(selectedLevel()).at(aid) = checked;
}

void CockpitOptionsDialog::setAllAids(bool on) {
    // showLevel redraws the boxes; their toggled signals write the same values back.
    aids_.at(selectedLevel()).fill(on);
    showLevel();
}

// The switch decides the resulting state. showLed then redraws the box, colour buttons and preview
// from the switch rather than from the click, so any state the switch settles on is what is shown.
void CockpitOptionsDialog::tickLed(bool rev, int index, bool checked) {
    LedSwitch& led = rev ? revLeds_.at(index) : warningLeds_.at(index);
    if (checked)
        led.tick();
    else
        led.untick();
    showLed(rev, index);
}

void CockpitOptionsDialog::chooseLedColour(bool rev, int index, LedState colour) {
    (rev ? revLeds_.at(index) : warningLeds_.at(index)).pressColour(colour);
    showLed(rev, index);
}

void CockpitOptionsDialog::showImported(const CockpitOptions& read) {
    // Replaced whole: read started from aids_, so levels not read keep their values.
    aids_ = read.driverAids;
    showLevel();
    // The fuel option is optional; it is set only when it holds a value.
    if (read.alwaysShowFuelLoad) CheckBoxFuel->setChecked(*read.alwaysShowFuelLoad);
    for (int row = 0; row < RevLedCount; ++row) {
        // An LED not read keeps its switch state but is still redrawn.
        if (read.revLeds[row] != LedNotRead) revLeds_[row].imported(read.revLeds[row]);
        showLed(true, row);
        if (read.revLedSpeeds[row] != SpeedNotRead)
            SpinEditRev[row]->setValue(read.revLedSpeeds[row]);
    }
    for (int led = 0; led < WarningLedCount; ++led) {
        if (read.warningLeds[led] != LedNotRead) warningLeds_[led].imported(read.warningLeds[led]);
        showLed(false, led);
    }
}

void CockpitOptionsDialog::showLevel() {
    const DriverAids& aids = aids_.at(selectedLevel());
    for (int aid = 0; aid < DriverAidCount; ++aid) CheckBoxAid[aid]->setChecked(aids[aid]);
}

void CockpitOptionsDialog::showLed(bool rev, int index) {
    const LedSwitch& led = rev ? revLeds_.at(index) : warningLeds_.at(index);
    (rev ? CheckBoxRev : CheckBoxWarning).at(index)->setChecked(led.ticked());
    const auto& buttons = (rev ? ButtonRevColour : ButtonWarningColour).at(index);
    // Exactly the button matching the colour is checked; a state whose value is not 1 to 3 checks
    // none.
    for (int c = 0; c < 3; ++c) buttons[c]->setChecked(static_cast<int>(led.state()) == c + 1);
    LedPreview* preview = rev ? ImageRevLeds : ImageWarningLeds;
    // Rev rows go through revSlot; warning LEDs use their index as the slot.
    preview->setLed(rev ? revSlot(index) : index, led.ticked(), led.state());
}

// The LEDs over the game's own SVGA cockpit where its layout puts them, or
// over a dark panel when the picture or the layout cannot be had.
void CockpitOptionsDialog::showPreviewBackdrops(const std::optional<LedPlaces>& places) {
    QImage picture;
    const std::string folder = folderPart(gameExe_.string());
    // The picture is decoded only when the layout was read and the executable path has a folder.
    // Otherwise picture stays null, and ledBackdrop draws the dark panel; a null decode result
    // does the same.
    if (places && !folder.empty()) {
        picture = decodeCockpitPicture(
            qtPath(gamePicturePaths(gameExe_, CockpitResolution::SVGA).picture));
    }
    // Without places the rectangles are empty, and ledBackdrop also treats an empty LED as the
    // dark panel.
    const LedPlaces at = places.value_or(LedPlaces{});
    ImageRevLeds->setBackdrop(ledBackdrop(picture, at.rev, ImageRevLeds->size()));
    ImageWarningLeds->setBackdrop(ledBackdrop(picture, at.warning, ImageWarningLeds->size()));
}

}  // namespace Pitwright
