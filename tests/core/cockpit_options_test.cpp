// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/cockpit_options.h"

#include <gtest/gtest.h>

#include <map>

#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

using Testing::ScratchFolder;
using Testing::StandinFill;
using Bytes = std::vector<std::uint8_t>;
using Kind = GameExeProblem::Kind;
namespace fs = std::filesystem;

// Short names keep the seven-flag DriverAids literals readable.
constexpr bool T = true;
constexpr bool F = false;

using Testing::putLong;

// A patterned stand-in with these bytes in it.
fs::path standinWith(const ScratchFolder& folder, const Testing::GameExeBytes& bytes) {
    return Testing::writeGp2ExeStandinWith(folder / "GP2.EXE", bytes);
}

// The game's bytes for a block with edge cases in every field.
std::map<std::uint32_t, std::uint8_t> edgeBlock(std::uint8_t fuel) {
    // Each level byte is a bit set over seven aids. For example, 65 = 64 + 1 sets aids 0 and 6,
    // and 16 sets aid 4.
    std::map<std::uint32_t, std::uint8_t> bytes{
        {1224468, 65},                 // Rookie: Auto Brakes and Throttle Aid
        {1224469, 255},                // Amateur: every bit, bit 7 too
        {1224470, 0},                  // Semi-Pro
        {1224471, 16},                 // Pro: Ideal Line
        {1224472, 128},                // Ace: bit 7 only
        {937730, fuel}, {1284404, 0},  // rev row 4 off
        {1284408, 1},                  // row 3 green
        {1284412, 2},                  // row 2 amber
        {1284416, 3},                  // row 1 red
        {1284420, 9},                  // warning 4: no state the game knows
        {1284424, 0},                  // warning 3 off
        {1284428, 1},                  // warning 2 green
        {1284432, 3},                  // warning 1 red
    };
    // Engine speeds are stored as a distance above 6154. A stored 0 reads as 6154 and 32767 as
    // 38921, while 40000 and −5 fall outside and are clamped on reading.
    putLong(bytes, 1284448, 0);           // row 1: 6154
    putLong(bytes, 1284444, 32767);       // row 2: 38921
    putLong(bytes, 1284440, 40000);       // row 3: above the range
    putLong(bytes, 1284436, 0xFFFFFFFB);  // row 4: -5, below it
    return bytes;
}

TEST(CockpitOptionsRead, DecodesEveryFieldAsTheGameKeepsIt) {
    ScratchFolder folder;
    const CockpitOptions options = readCockpitOptions(standinWith(folder, edgeBlock(116)));
    // 65 decodes to aids 0 and 6. 255 gives all seven with its bit 7 ignored, and 128, bit 7
    // alone, gives none.
    EXPECT_EQ(options.driverAids[0], (DriverAids{T, F, F, F, F, F, T}));
    EXPECT_EQ(options.driverAids[1], (DriverAids{T, T, T, T, T, T, T}));
    EXPECT_EQ(options.driverAids[2], (DriverAids{F, F, F, F, F, F, F}));
    EXPECT_EQ(options.driverAids[3], (DriverAids{F, F, F, F, T, F, F}));
    EXPECT_EQ(options.driverAids[4], (DriverAids{F, F, F, F, F, F, F}));
    EXPECT_EQ(options.alwaysShowFuelLoad, false);
    using L = LedState;
    EXPECT_EQ(options.revLeds,
              (std::array<std::optional<L>, 4>{L::Red, L::Amber, L::Green, L::Off}));
    EXPECT_EQ(options.warningLeds,
              (std::array<std::optional<L>, 4>{L::Red, L::Green, L::Off, std::nullopt}));
    // Row 3's 40000 is clamped down to 38921 and row 4's −5 up to 6154.
    EXPECT_EQ(options.revLedSpeeds, (std::array<int, 4>{6154, 38921, 38921, 6154}));
}

TEST(CockpitOptionsRead, FuelIsOnOffOrNeither) {
    // Only 235 and 116 mean on and off; any other byte, 0 included, reads as neither.
    for (const auto& [byte, expected] : std::map<std::uint8_t, std::optional<bool>>{
             {235, true}, {116, false}, {0, std::nullopt}, {234, std::nullopt}}) {
        ScratchFolder folder;
        EXPECT_EQ(readCockpitOptions(standinWith(folder, {{937730, byte}})).alwaysShowFuelLoad,
                  expected)
            << int{byte};
    }
}

TEST(CockpitOptionsRead, AShortFileFailsNamingItAndKeepsWhatWasRead) {
    ScratchFolder folder;
    // Long enough for the LED states, not for the engine speeds after them.
    const fs::path exe =
        Testing::writeGp2ExeStandin(folder / "GP2.EXE", 1284436, StandinFill::Zeros);
    // Read-only, so a failure could not come from asking for write access.
    fs::permissions(exe, fs::perms::owner_read);  // reading needs no write permission
    // These fields are set beforehand to show which ones the read overwrote before it failed.
    CockpitOptions options;
    options.driverAids[0][3] = true;
    options.revLedSpeeds[0] = 7000;
    try {
        readCockpitOptions(exe, options);
        FAIL() << "a short file was read";
    } catch (const GameExeError& error) {
        EXPECT_NE(std::string(error.what()).find(exe.string()), std::string::npos);
    }
    // The level bytes and LED states lie inside the file and are read from its zeros. The speed
    // past the end keeps its prior 7000.
    EXPECT_EQ(options.driverAids[0][3], false);
    EXPECT_EQ(options.alwaysShowFuelLoad, std::nullopt);  // byte 0: neither
    EXPECT_EQ(options.warningLeds[0], LedState::Off);
    EXPECT_EQ(options.revLedSpeeds[0], 7000);

    // A missing file throws the same GameExeError.
    EXPECT_THROW(readCockpitOptions(folder / "none.exe"), GameExeError);
}

TEST(CockpitOptionsWrite, WritingBackWhatWasReadChangesOnlyTheOptionBytes) {
    ScratchFolder folder;
    const fs::path exe = standinWith(folder, edgeBlock(235));
    CockpitOptions options = readCockpitOptions(exe);
    // Warning 4 read as nullopt, so a colour must be chosen before it can be written.
    options.warningLeds[3] = LedState::Amber;  // the unknown state needs a choice
    options.driverAids[3][4] = false;          // Pro without Ideal Line
    options.revLedSpeeds[3] = 10004;

    Bytes expected = Testing::readWholeFile(exe);
    // Only the seven aid bits are written, so Amateur's 255 comes back as 127 and Ace's 128 as 0.
    // Pro's 16 becomes 0 because Ideal Line was cleared, and warning 4 becomes 2 for amber.
    std::map<std::uint32_t, std::uint8_t> written{
        {1224468, 65}, {1224469, 127}, {1224470, 0}, {1224471, 0}, {1224472, 0},
        {937730, 235}, {1284404, 0},   {1284408, 1}, {1284412, 2}, {1284416, 3},
        {1284420, 2},  {1284424, 0},   {1284428, 1}, {1284432, 3},
    };
    putLong(written, 1284448, 0);
    putLong(written, 1284444, 32767);
    putLong(written, 1284440, 32767);  // 40000 showed as 38921
    putLong(written, 1284436, 3850);   // 10004 - 6154
    for (const auto& [offset, byte] : written) expected.at(offset) = byte;

    // nullopt means no problem was found. The whole file must then equal expected, so no byte
    // outside the option block changed.
    ASSERT_EQ(editCockpitOptionsInGameExe(exe, everyCockpitOption(options)), std::nullopt);
    EXPECT_EQ(Testing::readWholeFile(exe), expected);
    EXPECT_EQ(readCockpitOptions(exe), options);
}

// One option changed is one option written: the edit holds it alone, and
// its change writes its bytes alone.
TEST(CockpitOptionsWrite, AnEditHoldsOnlyWhatChanged) {
    CockpitOptions before;
    before.alwaysShowFuelLoad = false;
    before.revLeds = {LedState::Red, LedState::Amber, LedState::Green, LedState::Green};
    before.revLedSpeeds = {13000, 12500, 12000, 11500};
    before.warningLeds = {LedState::Red, LedState::Amber, LedState::Amber, LedState::Green};
    CockpitOptions after = before;
    after.revLedSpeeds[2] = 11000;
    // changedCockpitOptions holds only the fields where the two option sets differ.
    const CockpitOptionsEdit edit = changedCockpitOptions(before, after);
    CockpitOptionsEdit expected;
    expected.revLedSpeeds[2] = 11000;
    EXPECT_EQ(edit, expected);
    // One changed field yields exactly one value write.
    EXPECT_EQ(cockpitOptionsChange(edit).values.size(), 1u);
    EXPECT_EQ(changedCockpitOptions(before, before), CockpitOptionsEdit{});
}

TEST(CockpitOptionsWrite, GoesInTheGamesOrder) {
    CockpitOptions options;
    options.alwaysShowFuelLoad = false;
    options.revLeds.fill(LedState::Off);
    options.warningLeds.fill(LedState::Off);
    std::vector<std::uint64_t> firstOffsets;
    // Records the first byte offset of each value write, in the order the change lists them.
    for (const GameExeValueWrite& value : cockpitOptionsChange(options).values)
        firstOffsets.push_back(value.bytes.front().offset);
    // Five level bytes, then fuel, then rev states from row 4 to row 1 and warning states from 4
    // to 1, then speeds from row 1 to row 4.
    EXPECT_EQ(firstOffsets,
              (std::vector<std::uint64_t>{1224468, 1224469, 1224470, 1224471, 1224472, 937730,
                                          1284404, 1284408, 1284412, 1284416, 1284420, 1284424,
                                          1284428, 1284432, 1284448, 1284444, 1284440, 1284436}));
}

TEST(CockpitOptionsWrite, RefusesBeforeTheFirstByte) {
    CockpitOptions good;
    good.alwaysShowFuelLoad = true;
    good.revLeds.fill(LedState::Green);
    good.warningLeds.fill(LedState::Red);
    struct Case {
        const char* what;
        void (*spoil)(CockpitOptionsEdit&);
        std::string value;
        std::string message;
    };
    const Case cases[] = {
        {"speed under 6154", [](CockpitOptionsEdit& e) { e.revLedSpeeds[2] = 6153; },
         "Rev LED 3 engine speed",
         "Rev LED 3 engine speed 6153 lies outside what the game can store (6154 to 38921)."},
        {"speed over 38921", [](CockpitOptionsEdit& e) { e.revLedSpeeds[0] = 38922; },
         "Rev LED 1 engine speed",
         "Rev LED 1 engine speed 38922 lies outside what the game can store (6154 to 38921)."},
        {"a warning LED state 4",
         [](CockpitOptionsEdit& e) { e.warningLeds[3] = static_cast<LedState>(4); },
         "Warning LED 4",
         "Warning LED 4 has no colour the game knows (off, green, amber or red); say which to "
         "write."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const fs::path exe = standinWith(folder, {});
        const Bytes before = Testing::readWholeFile(exe);
        CockpitOptionsEdit edit = everyCockpitOption(good);
        c.spoil(edit);
        // The edit and the separate check must report the same range problem, and the file must
        // stay byte for byte as it was.
        const auto problem = editCockpitOptionsInGameExe(exe, edit);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, Kind::ValueOutOfRange);
        EXPECT_EQ(problem->value, c.value);
        EXPECT_EQ(problem->message, c.message);
        EXPECT_EQ(checkCockpitOptionsEditForGameExe(exe, edit)->kind, Kind::ValueOutOfRange);
        EXPECT_EQ(Testing::readWholeFile(exe), before);
    }
    ScratchFolder folder;
    const fs::path foreign =
        Testing::writeGp2ExeStandin(folder / "GP2.EXE", Testing::gp2ExeFullSize(),
                                    StandinFill::Pattern, Testing::StandinIdentity::Foreign);
    const CockpitOptionsEdit all = everyCockpitOption(good);
    EXPECT_EQ(checkCockpitOptionsEditForGameExe(foreign, all)->kind, Kind::NotTheGame);
    EXPECT_EQ(editCockpitOptionsInGameExe(foreign, all)->kind, Kind::NotTheGame);
    // With confirmedForeign the edit goes ahead and leaves GP2.EXE.bak beside the file. Reading
    // back then yields exactly the options written.
    ASSERT_EQ(editCockpitOptionsInGameExe(foreign, all, /*confirmedForeign=*/true), std::nullopt);
    EXPECT_EQ(readCockpitOptions(foreign), good);
    EXPECT_TRUE(fs::exists(folder / "GP2.EXE.bak"));
}

}  // namespace
}  // namespace Pitwright
