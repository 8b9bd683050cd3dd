// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/cockpit_options.h"

#include <algorithm>
#include <string>

namespace Pitwright {

// Indexed by LedState value, so LedStateNames[static_cast<std::size_t>(state)] names a state, and
// ledStateChoiceText lists the states in this order.
const std::array<std::string_view, 4> LedStateNames{"off", "green", "amber", "red"};

// Joins the names with ", " and puts " or " before the last one: an empty quote gives "off, green,
// amber or red", and "'" gives "'off', 'green', 'amber' or 'red'".
std::string ledStateChoiceText(std::string_view quote) {
    std::string text;
    for (std::size_t i = 0; i < LedStateNames.size(); ++i) {
        // The first name gets no separator, and i + 1 == 4 picks " or " only before "red".
        if (i > 0) text += i + 1 == LedStateNames.size() ? " or " : ", ";
        text.append(quote).append(LedStateNames[i]).append(quote);
    }
    return text;
}

std::string engineSpeedRangeText() {
    return std::to_string(MinimumEngineSpeed) + " to " + std::to_string(MaximumEngineSpeed);
}

// Both read paths wrap the reader's own error text in this sentence, so every failure names the
// file the same way.
std::string cockpitOptionsReadFailure(const std::filesystem::path& gameExe, std::string_view why) {
    return "Cannot read the cockpit options from " + gameExe.string() + ": " + std::string(why) +
           ".";
}

const std::array<std::string_view, DriverLevelCount> DriverLevelNames{"Rookie", "Amateur",
                                                                      "Semi-Pro", "Pro", "Ace"};
const std::array<std::string_view, DriverAidCount> DriverAidNames{
    "Auto Brakes", "Auto Gears", "Spin Control", "Indestructible",
    "Ideal Line",  "Sug. Gear",  "Throttle Aid"};

namespace {

// Row 1 and LED 1 sit at these offsets; each later row or LED lies 4 bytes lower, as the
// CockpitOptionsTable offset functions compute.
constexpr std::uint32_t RevLedRow1StateOffset = 1284416;
constexpr std::uint32_t WarningLed1StateOffset = 1284432;
constexpr std::uint32_t RevLedRow1SpeedOffset = 1284448;

// Turns an int loop index into the size_t that std::array takes; the loops use int counts so they
// can also count down to 0 without unsigned wrap.
std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// Values 0..3 map to the enum, and any larger byte reads as nullopt, which CockpitOptions keeps as
// unknown and everyCockpitOption leaves out of a write.
std::optional<LedState> decodeLedState(std::uint8_t byte) {
    if (byte > static_cast<std::uint8_t>(LedState::Red)) return std::nullopt;
    return static_cast<LedState>(byte);
}

std::string revLedName(int row) {
    return "Rev LED " + std::to_string(row + 1);
}
std::string warningLedName(int led) {
    return "Warning LED " + std::to_string(led + 1);
}

// Every problem found in an edit is reported as ValueOutOfRange, with the option's name as its
// last field.
GameExeProblem valueProblem(std::string name, std::string message) {
    return GameExeProblem{GameExeProblem::Kind::ValueOutOfRange, -1, std::move(message),
                          std::move(name)};
}

// A write of a single byte, which is the size of each LED state, the fuel byte and each level's
// aids.
GameExeValueWrite oneByte(std::string name, std::uint32_t offset, std::uint8_t byte) {
    return GameExeValueWrite{std::move(name), -1, {{offset, byte}}};
}

}  // namespace

// Steps down 4 bytes per row: row 0 (row 1) is at 1284416 and row 3 (row 4) is at 1284416 - 12 =
// 1284404; this code reads and writes only one byte of each 4.
std::uint32_t CockpitOptionsTable::revLedStateOffset(int row) {
    return RevLedRow1StateOffset - 4 * static_cast<std::uint32_t>(row);
}
// Same stepping: warning LED 1 is at 1284432 and LED 4 is at 1284420.
std::uint32_t CockpitOptionsTable::warningLedStateOffset(int led) {
    return WarningLed1StateOffset - 4 * static_cast<std::uint32_t>(led);
}
// Each speed fills all 4 bytes: row 1 covers 1284448..1284451, and row 4 starts at 1284436.
std::uint32_t CockpitOptionsTable::revLedSpeedOffset(int row) {
    return RevLedRow1SpeedOffset - 4 * static_cast<std::uint32_t>(row);
}

// Aid n sets bit n: Auto Brakes and Spin Control on (aids 0 and 2) give 1 | 4 = 5, and bit 7 stays
// 0 because only 7 bits are touched.
std::uint8_t CockpitOptionsTable::encodeDriverAids(const DriverAids& aids) {
    std::uint8_t byte = 0;
    for (int aid = 0; aid < DriverAidCount; ++aid)
        if (aids[at(aid)]) byte = static_cast<std::uint8_t>(byte | 1u << aid);
    return byte;
}

// Reads bits 0..6 only, so a byte of 133 (128 + 5) decodes to the same aids as 5.
DriverAids CockpitOptionsTable::decodeDriverAids(std::uint8_t byte) {
    DriverAids aids{};
    for (int aid = 0; aid < DriverAidCount; ++aid) aids[at(aid)] = (byte >> aid & 1) != 0;
    return aids;
}

// The caller must keep speed within MinimumEngineSpeed..MaximumEngineSpeed, as
// checkCockpitOptionsEdit does: 6154 stores 0 and 38921 stores 32767.
std::int32_t CockpitOptionsTable::encodeEngineSpeed(int speed) {
    return speed - MinimumEngineSpeed;
}

// Adds in 64 bits so a stored value near INT32_MAX cannot overflow before the clamp; a stored -1
// gives 6153 and shows as 6154, and a stored 40000 gives 46154 and shows as 38921.
int CockpitOptionsTable::decodeEngineSpeed(std::int32_t stored) {
    const std::int64_t speed = std::int64_t{stored} + MinimumEngineSpeed;
    return static_cast<int>(
        std::clamp<std::int64_t>(speed, MinimumEngineSpeed, MaximumEngineSpeed));
}

// Copies each option as read: optional fields that were nullopt stay nullopt and are not written,
// while all four engine speeds always get a value.
CockpitOptionsEdit everyCockpitOption(const CockpitOptions& options) {
    CockpitOptionsEdit edit;
    for (int level = 0; level < DriverLevelCount; ++level)
        edit.driverAids[at(level)] = options.driverAids[at(level)];
    edit.alwaysShowFuelLoad = options.alwaysShowFuelLoad;
    for (int row = 0; row < RevLedCount; ++row) {
        edit.revLeds[at(row)] = options.revLeds[at(row)];
        edit.revLedSpeeds[at(row)] = options.revLedSpeeds[at(row)];
    }
    edit.warningLeds = options.warningLeds;
    return edit;
}

CockpitOptionsEdit changedCockpitOptions(const CockpitOptions& before,
                                         const CockpitOptions& after) {
    CockpitOptionsEdit edit;
    // Writes `now` into the edit only when it differs; if an option went from a value to nullopt,
    // `into` stays nullopt and nothing is written for it.
    auto changed = [](const auto& old, const auto& now, auto& into) {
        if (old != now) into = now;
    };
    for (int level = 0; level < DriverLevelCount; ++level)
        changed(before.driverAids[at(level)], after.driverAids[at(level)],
                edit.driverAids[at(level)]);
    changed(before.alwaysShowFuelLoad, after.alwaysShowFuelLoad, edit.alwaysShowFuelLoad);
    for (int row = 0; row < RevLedCount; ++row) {
        changed(before.revLeds[at(row)], after.revLeds[at(row)], edit.revLeds[at(row)]);
        changed(before.revLedSpeeds[at(row)], after.revLedSpeeds[at(row)],
                edit.revLedSpeeds[at(row)]);
    }
    for (int led = 0; led < WarningLedCount; ++led)
        changed(before.warningLeds[at(led)], after.warningLeds[at(led)], edit.warningLeds[at(led)]);
    return edit;
}

// Every read goes through byteAt, so a failure at any offset re-throws with
// cockpitOptionsReadFailure's sentence; fields decoded before the failure keep their new values.
void readCockpitOptions(GameExeReader& reader, CockpitOptions& options) {
    auto byteAt = [&](std::uint32_t offset) {
        try {
            return reader.byte(offset);
        } catch (const GameExeError& error) {
            throw GameExeError(cockpitOptionsReadFailure(reader.path(), error.what()));
        }
    };
    using Table = CockpitOptionsTable;
    for (int level = 0; level < DriverLevelCount; ++level)
        options.driverAids[at(level)] =
            Table::decodeDriverAids(byteAt(Table::DriverAidsOffset + at(level)));
    const std::uint8_t fuel = byteAt(Table::FuelOffset);
    // Only the two known fuel bytes map to a value; any other byte reads as nullopt.
    options.alwaysShowFuelLoad = fuel == Table::FuelOn    ? std::optional<bool>(true)
                                 : fuel == Table::FuelOff ? std::optional<bool>(false)
                                                          : std::nullopt;
    // In the order of their offsets: rev rows 4 to 1, warning LEDs 4 to 1.
    for (int row = RevLedCount - 1; row >= 0; --row)
        options.revLeds[at(row)] = decodeLedState(byteAt(Table::revLedStateOffset(row)));
    for (int led = WarningLedCount - 1; led >= 0; --led)
        options.warningLeds[at(led)] = decodeLedState(byteAt(Table::warningLedStateOffset(led)));
    // Each speed is four bytes with the least significant first: bytes 232, 3, 0, 0 give 232 + 3 *
    // 256 = 1000, which decodes to 7154.
    for (int row = 0; row < RevLedCount; ++row) {
        std::uint32_t stored = 0;
        for (std::uint32_t i = 0; i < 4; ++i)
            stored |= std::uint32_t{byteAt(Table::revLedSpeedOffset(row) + i)} << (8 * i);
        // The cast reads the top bit as a sign, so 0xFFFFFFFF becomes -1, which decodeEngineSpeed
        // clamps to the minimum.
        options.revLedSpeeds[at(row)] = Table::decodeEngineSpeed(static_cast<std::int32_t>(stored));
    }
}

// Only the open is wrapped here; the reads already wrap their errors in byteAt, and keeping that
// call outside the try stops those messages from being wrapped a second time.
void readCockpitOptions(const std::filesystem::path& gameExe, CockpitOptions& options) {
    std::optional<GameExeReader> reader;
    try {
        reader.emplace(gameExe);
    } catch (const GameExeError& error) {
        throw GameExeError(cockpitOptionsReadFailure(gameExe, error.what()));
    }
    readCockpitOptions(*reader, options);
}

// Starts from a default CockpitOptions; if a read throws, the partly filled value is dropped with
// the exception.
CockpitOptions readCockpitOptions(const std::filesystem::path& gameExe) {
    CockpitOptions options;
    readCockpitOptions(gameExe, options);
    return options;
}

// Checks rev row 1 state and speed, then row 2 and so on, then warning LEDs 1..4, and returns only
// the first problem; nullopt fields pass unchecked.
std::optional<GameExeProblem> checkCockpitOptionsEdit(const CockpitOptionsEdit& edit) {
    auto checkLed = [](const std::optional<LedState>& state,
                       const std::string& name) -> std::optional<GameExeProblem> {
        // A state above Red can reach here only through a cast from a larger byte, and it is
        // refused because the game has no colour for it.
        if (!state || static_cast<std::uint8_t>(*state) <= static_cast<std::uint8_t>(LedState::Red))
            return std::nullopt;
        return valueProblem(name, name + " has no colour the game knows (" + ledStateChoiceText() +
                                      "); say which to write.");
    };
    for (int row = 0; row < RevLedCount; ++row) {
        if (auto problem = checkLed(edit.revLeds[at(row)], revLedName(row))) return problem;
        const std::optional<int> speed = edit.revLedSpeeds[at(row)];
        if (speed && (*speed < MinimumEngineSpeed || *speed > MaximumEngineSpeed))
            return valueProblem(revLedName(row) + " engine speed",
                                revLedName(row) + " engine speed " + std::to_string(*speed) +
                                    " lies outside what the game can store (" +
                                    engineSpeedRangeText() + ").");
    }
    for (int led = 0; led < WarningLedCount; ++led)
        if (auto problem = checkLed(edit.warningLeds[at(led)], warningLedName(led))) return problem;
    return std::nullopt;
}

// Appends one value write for each option that holds a value, in the order the header gives;
// values are not checked here, so callers run checkCockpitOptionsEdit first.
GameExeChange cockpitOptionsChange(const CockpitOptionsEdit& edit) {
    using Table = CockpitOptionsTable;
    GameExeChange change{"the cockpit options", {}};
    for (int level = 0; level < DriverLevelCount; ++level)
        if (const auto& aids = edit.driverAids[at(level)])
            change.values.push_back(
                oneByte(std::string(DriverLevelNames[at(level)]) + " driver aids",
                        Table::DriverAidsOffset + at(level), Table::encodeDriverAids(*aids)));
    if (edit.alwaysShowFuelLoad)
        change.values.push_back(oneByte("Fuel option", Table::FuelOffset,
                                        *edit.alwaysShowFuelLoad ? Table::FuelOn : Table::FuelOff));
    for (int row = RevLedCount - 1; row >= 0; --row)
        if (const auto& state = edit.revLeds[at(row)])
            change.values.push_back(oneByte(revLedName(row), Table::revLedStateOffset(row),
                                            static_cast<std::uint8_t>(*state)));
    for (int led = WarningLedCount - 1; led >= 0; --led)
        if (const auto& state = edit.warningLeds[at(led)])
            change.values.push_back(oneByte(warningLedName(led), Table::warningLedStateOffset(led),
                                            static_cast<std::uint8_t>(*state)));
    for (int row = 0; row < RevLedCount; ++row) {
        if (!edit.revLedSpeeds[at(row)]) continue;
        const auto stored =
            static_cast<std::uint32_t>(Table::encodeEngineSpeed(*edit.revLedSpeeds[at(row)]));
        GameExeValueWrite speed{revLedName(row) + " engine speed", -1, {}};
        // Splits the stored number with the least significant byte first: 7154 stores 1000 and
        // writes 232, 3, 0, 0 at the row's four offsets.
        for (std::uint32_t i = 0; i < 4; ++i)
            speed.bytes.push_back(
                {Table::revLedSpeedOffset(row) + i, static_cast<std::uint8_t>(stored >> (8 * i))});
        change.values.push_back(std::move(speed));
    }
    return change;
}

GameExeChange cockpitOptionsChange(const CockpitOptions& options) {
    return cockpitOptionsChange(everyCockpitOption(options));
}

// Checking the edit first keeps cockpitOptionsChange from encoding an out-of-range speed or an
// unknown state.
std::optional<GameExeProblem> checkCockpitOptionsEditForGameExe(
    const std::filesystem::path& gameExe, const CockpitOptionsEdit& edit) {
    if (auto problem = checkCockpitOptionsEdit(edit)) return problem;
    return checkGameExeChange(gameExe, cockpitOptionsChange(edit));
}

std::optional<GameExeProblem> editCockpitOptionsInGameExe(const std::filesystem::path& gameExe,
                                                          const CockpitOptionsEdit& edit,
                                                          bool confirmedForeign) {
    // The same check as above comes first, then writeGameExeChange; confirmedForeign is passed
    // through unchanged in GameExeWriteOptions.
    if (auto problem = checkCockpitOptionsEdit(edit)) return problem;
    return writeGameExeChange(gameExe, cockpitOptionsChange(edit),
                              GameExeWriteOptions{.confirmedForeign = confirmedForeign});
}

}  // namespace Pitwright
