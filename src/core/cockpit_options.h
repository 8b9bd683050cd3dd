// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/game_exe_patch.h"

namespace Pitwright {

constexpr int DriverLevelCount = 5;
constexpr int DriverAidCount = 7;
constexpr int RevLedCount = 4;
constexpr int WarningLedCount = 4;

// "Rookie", "Amateur", "Semi-Pro", "Pro", "Ace".
extern const std::array<std::string_view, DriverLevelCount> DriverLevelNames;
// In bit order: "Auto Brakes" is bit 0, "Throttle Aid" bit 6.
extern const std::array<std::string_view, DriverAidCount> DriverAidNames;

enum class LedState : std::uint8_t { Off = 0, Green = 1, Amber = 2, Red = 3 };
// "off", "green", "amber", "red": the states as texts and messages name them,
// in the order of their values.
extern const std::array<std::string_view, 4> LedStateNames;
// "off, green, amber or red", each name between `quote`s.
std::string ledStateChoiceText(std::string_view quote = {});

// The engine speeds a rev LED can be given; the spin fields step by 50.
constexpr int MinimumEngineSpeed = 6154;
constexpr int MaximumEngineSpeed = 38921;
constexpr int EngineSpeedStep = 50;
// "6154 to 38921", as messages give the range.
std::string engineSpeedRangeText();

using DriverAids = std::array<bool, DriverAidCount>;

// The cockpit settings GP2.EXE keeps beside the layout. Rows and LEDs are
// counted as the player sees them: rev LED row 1 first (the game stores it
// last), warning LED 1 first.
struct CockpitOptions {
    // driverAids[level][aid]: the aid is on at that level.
    std::array<DriverAids, DriverLevelCount> driverAids{};
    // "Always show CC´s fuel load". Read as nullopt when the file holds neither
    // 235 (on) nor 116 (off); a write needs a value.
    std::optional<bool> alwaysShowFuelLoad;
    // Read as nullopt when the file holds a state other than 0..3; a write
    // needs a state.
    std::array<std::optional<LedState>, RevLedCount> revLeds{};
    std::array<int, RevLedCount> revLedSpeeds{MinimumEngineSpeed, MinimumEngineSpeed,
                                              MinimumEngineSpeed, MinimumEngineSpeed};
    std::array<std::optional<LedState>, WarningLedCount> warningLeds{};

    bool operator==(const CockpitOptions&) const = default;
};

// Where GP2.EXE keeps the options, and how.
struct CockpitOptionsTable {
    static constexpr std::uint32_t DriverAidsOffset = 1224468;  // "Rookie"; one byte per level
    static constexpr std::uint32_t FuelOffset = 937730;
    static constexpr std::uint8_t FuelOn = 235;
    static constexpr std::uint8_t FuelOff = 116;

    // row and led count from 0 (row 1 is 0).
    static std::uint32_t revLedStateOffset(int row);
    static std::uint32_t warningLedStateOffset(int led);
    static std::uint32_t revLedSpeedOffset(int row);  // 4 bytes, signed little-endian

    // Bit 7 means nothing to the game: ignored on reading, written as 0.
    static std::uint8_t encodeDriverAids(const DriverAids& aids);
    static DriverAids decodeDriverAids(std::uint8_t byte);
    // The game keeps the engine speed minus 6154; a stored number outside
    // 0..32767 shows as the nearer limit.
    static std::int32_t encodeEngineSpeed(int speed);  // speed within range
    static int decodeEngineSpeed(std::int32_t stored);
};

// What one command changes: each option that holds a value is written, every
// other keeps its bytes in GP2.EXE exactly as they are, values and bits this
// program does not know included. Each option owns its bytes, so two commands
// that change different options never undo each other.
struct CockpitOptionsEdit {
    std::array<std::optional<DriverAids>, DriverLevelCount> driverAids{};
    std::optional<bool> alwaysShowFuelLoad;
    std::array<std::optional<LedState>, RevLedCount> revLeds{};
    std::array<std::optional<int>, RevLedCount> revLedSpeeds{};
    std::array<std::optional<LedState>, WarningLedCount> warningLeds{};

    bool operator==(const CockpitOptionsEdit&) const = default;
};

// Every option of `options` (those read as unknown are left out).
CockpitOptionsEdit everyCockpitOption(const CockpitOptions& options);
// The options whose value differs between the two.
CockpitOptionsEdit changedCockpitOptions(const CockpitOptions& before, const CockpitOptions& after);

// Reads the options in the order the dialog imports them (levels, fuel, LED
// states, engine speeds), replacing each field of `options` as it is read. A
// file that cannot be read raises GameExeError naming the file; the fields
// read before stay replaced. The path form reads through a reader of its own:
// one open, read-only, under the shared lock.
void readCockpitOptions(GameExeReader& reader, CockpitOptions& options);
// "Cannot read the cockpit options from <path>: <why>.": the one sentence for
// every reader of the options that fails.
std::string cockpitOptionsReadFailure(const std::filesystem::path& gameExe, std::string_view why);
void readCockpitOptions(const std::filesystem::path& gameExe, CockpitOptions& options);
CockpitOptions readCockpitOptions(const std::filesystem::path& gameExe);

// The first value of the edit a write could not store (an LED state the game
// does not know, an engine speed outside 6154..38921).
std::optional<GameExeProblem> checkCockpitOptionsEdit(const CockpitOptionsEdit& edit);

// The bytes of the edited options in the order the game's options are
// written: the five level bytes, the fuel byte, the rev LED states rows 4 to
// 1, the warning LED states 4 to 1, the engine speeds rows 1 to 4. Values
// must pass checkCockpitOptionsEdit.
GameExeChange cockpitOptionsChange(const CockpitOptionsEdit& edit);
// Every option (the stand-in game writes its options so); values must pass
// checkCockpitOptionsEdit.
GameExeChange cockpitOptionsChange(const CockpitOptions& options);

// checkCockpitOptionsEdit, then checkGameExeChange (NotTheGame last, so the
// program can ask). Writes nothing.
std::optional<GameExeProblem> checkCockpitOptionsEditForGameExe(
    const std::filesystem::path& gameExe, const CockpitOptionsEdit& edit);
// One transaction: inside the one exclusive-locked open of writeGameExeChange
// only the edited options' bytes are written, so whatever another program
// wrote into the other options before or meanwhile stays, and no byte of an
// option left alone is touched.
std::optional<GameExeProblem> editCockpitOptionsInGameExe(const std::filesystem::path& gameExe,
                                                          const CockpitOptionsEdit& edit,
                                                          bool confirmedForeign = false);

}  // namespace Pitwright
