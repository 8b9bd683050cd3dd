// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QRect>
#include <array>
#include <filesystem>
#include <optional>

#include "core/cockpit_options.h"
#include "core/led_switch.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;

namespace Pitwright {

class CommandRegistry;
class EngineSpeedBox;
class LedPreview;
class Prompts;

// "Cockpit Options" ("FormCockpitOptions"): the driver aids of each level,
// the rev LEDs with their colours and engine speeds, the warning LEDs and the
// fuel option that GP2.EXE keeps. Created once; every showing imports the
// options from the configured GP2.EXE, and only "&Export" writes them back.
class CockpitOptionsDialog : public QDialog {
    Q_OBJECT
public:
    CockpitOptionsDialog(CommandRegistry& commands, Prompts& prompts, QWidget& frame);

    // The working state, as Export would write it.
    CockpitOptions options() const;
    int selectedLevel() const;
    const LedSwitch& revLed(int row) const { return revLeds_.at(row); }
    const LedSwitch& warningLed(int led) const { return warningLeds_.at(led); }
    LedPreview* revPreview() const { return ImageRevLeds; }
    LedPreview* warningPreview() const { return ImageWarningLeds; }

    void importFromGame();
    void exportToGame();
    void closeDialog();
    void showHelp();

    // Controls, by row and column as the dialog shows them.
    QComboBox* ComboBoxLevel = nullptr;
    std::array<QCheckBox*, DriverAidCount> CheckBoxAid{};
    QPushButton* ButtonAllOn = nullptr;
    QPushButton* ButtonAllOff = nullptr;
    std::array<QCheckBox*, RevLedCount> CheckBoxRev{};
    std::array<EngineSpeedBox*, RevLedCount> SpinEditRev{};
    std::array<std::array<QToolButton*, 3>, RevLedCount> ButtonRevColour{};
    std::array<QCheckBox*, WarningLedCount> CheckBoxWarning{};
    std::array<std::array<QToolButton*, 3>, WarningLedCount> ButtonWarningColour{};
    QCheckBox* CheckBoxFuel = nullptr;
    QPushButton* ButtonImport = nullptr;
    QPushButton* ButtonExport = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QWidget* buildDriverAids();
    QWidget* buildRevLeds();
    QWidget* buildWarningLeds();
    void connectSignals();

    void showChosenLevel();
    void setAid(int aid, bool checked);
    void setAllAids(bool on);
    void tickLed(bool rev, int index, bool checked);
    void chooseLedColour(bool rev, int index, LedState colour);

    void showImported(const CockpitOptions& read);
    void showLevel();
    void showLed(bool rev, int index);
    // Where the game's SVGA layout puts the LEDs, slots from the left.
    struct LedPlaces {
        std::array<QRect, 4> rev{};
        std::array<QRect, 4> warning{};
    };
    void showPreviewBackdrops(const std::optional<LedPlaces>& places);

    CommandRegistry& commands_;
    Prompts& prompts_;
    QWidget& frame_;
    std::filesystem::path gameExe_;
    // The dialog as the last import (or export) left it: Export writes only
    // what differs from it.
    CockpitOptions imported_;
    std::array<DriverAids, DriverLevelCount> aids_{};
    std::array<LedSwitch, RevLedCount> revLeds_{};
    std::array<LedSwitch, WarningLedCount> warningLeds_{};
    LedPreview* ImageRevLeds = nullptr;
    LedPreview* ImageWarningLeds = nullptr;
};

}  // namespace Pitwright
