// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/layout_restore.h"

#include <gtest/gtest.h>

#include <ostream>

#include "demo/demo_game.h"
#include "core/game_exe.h"
#include "core/layout_patch.h"
#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

using Testing::ScratchFolder;
using Testing::StandinFill;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
constexpr auto SVGA = CockpitResolution::SVGA;
constexpr auto VGA = CockpitResolution::VGA;
// Every SVGA byte the game keeps lies at or above the start of its block, every VGA one below.
constexpr std::uint32_t SvgaBlockStart = 1285244;

// A layout that differs from the demo's in every value, the LCD unit's Y
// too (379 SVGA, 158 VGA), so a restore that skips one is seen. The LCD Y
// moves by 2: the SVGA byte holds Y x 0.475, and 381 is a Y it gives back.
CockpitLayout movedLayout(CockpitResolution resolution) {
    CockpitLayout layout = demoLayout(resolution);
    for (int index = 1; index < LayoutValueCount; ++index) layout[index] += 7;
    layout[0] += 2;
    return layout;
}

fs::path gameExe(const fs::path& path, const CockpitLayout& svga, const CockpitLayout& vga) {
    Testing::writeGp2ExeStandin(path, Testing::gp2ExeFullSize(), StandinFill::Pattern);
    EXPECT_FALSE(writeLayoutToGameExe(path, SVGA, svga));
    EXPECT_FALSE(writeLayoutToGameExe(path, VGA, vga));
    return path;
}

std::vector<std::uint32_t> changedOffsets(const Bytes& before, const Bytes& after) {
    std::vector<std::uint32_t> changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after.at(i)) changed.push_back(static_cast<std::uint32_t>(i));
    return changed;
}

struct ChoiceCase {
    const char* what;
    std::vector<CockpitResolution> layouts;
    bool svgaChanges;
    bool vgaChanges;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.what;
}

class RestoreChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(RestoreChoice, TouchesOnlyTheChosenResolutions) {
    const ChoiceCase& c = GetParam();
    ScratchFolder folder;
    const fs::path source = gameExe(folder / "cd.exe", demoLayout(SVGA), demoLayout(VGA));
    const fs::path target = gameExe(folder / "GP2.EXE", movedLayout(SVGA), movedLayout(VGA));
    const Bytes before = Testing::readWholeFile(target);

    const LayoutRestoreOutcome outcome = runLayoutRestore({source, target, c.layouts, {}});
    ASSERT_EQ(outcome.kind, LayoutRestoreOutcome::Kind::Done) << outcome.message;

    const auto changed = changedOffsets(before, Testing::readWholeFile(target));
    ASSERT_FALSE(changed.empty());
    for (std::uint32_t offset : changed) {
        const bool svgaByte = offset >= SvgaBlockStart;
        EXPECT_TRUE(svgaByte ? c.svgaChanges : c.vgaChanges) << offset;
    }
    EXPECT_EQ(readGameExeLayout(target, SVGA),
              c.svgaChanges ? demoLayout(SVGA) : movedLayout(SVGA));
    EXPECT_EQ(readGameExeLayout(target, VGA), c.vgaChanges ? demoLayout(VGA) : movedLayout(VGA));
}

INSTANTIATE_TEST_SUITE_P(Choices, RestoreChoice,
                         testing::Values(ChoiceCase{"Only VGA", {VGA}, false, true},
                                         ChoiceCase{"Only SVGA", {SVGA}, true, false},
                                         ChoiceCase{"VGA and SVGA", {SVGA, VGA}, true, true}));

TEST(LayoutRestore, CopyOfTheSameFileChangesOnlyTheDamageParts) {
    ScratchFolder folder;
    const fs::path source = gameExe(folder / "cd.exe", demoLayout(SVGA), demoLayout(VGA));
    Bytes bytes = Testing::readWholeFile(source);
    // The parts stand where no tool put them: the restore computes them afresh.
    bytes.at(1285508) = 0xEE;  // SVGA part 2 X, low byte
    bytes.at(1284236) = 0xEE;  // VGA part 3 Y, low byte
    const fs::path target = folder / "GP2.EXE";
    Testing::writeWholeFile(target, bytes);

    ASSERT_EQ(runLayoutRestore({source, target, {SVGA, VGA}, {}}).kind,
              LayoutRestoreOutcome::Kind::Done);

    const Bytes after = Testing::readWholeFile(target);
    EXPECT_EQ(changedOffsets(bytes, after), (std::vector<std::uint32_t>{1284236, 1285508}));
    const int svgaGaugeX = demoLayout(SVGA)[57];
    const int vgaGaugeY = demoLayout(VGA)[58];
    EXPECT_EQ(after[1285508] + 256 * after[1285509], svgaGaugeX + 5);
    EXPECT_EQ(after[1284236] + 256 * after[1284237], vgaGaugeY + 12);
}

TEST(LayoutRestore, TargetTooShortForOneResolutionIsRefusedWhole) {
    ScratchFolder folder;
    const fs::path source = gameExe(folder / "cd.exe", demoLayout(SVGA), demoLayout(VGA));
    // Long enough for every VGA byte, too short for the SVGA block.
    const fs::path target =
        Testing::writeGp2ExeStandin(folder / "GP2.EXE", SvgaBlockStart + 100, StandinFill::Pattern);
    const Bytes before = Testing::readWholeFile(target);

    const LayoutRestoreOutcome outcome = runLayoutRestore({source, target, {SVGA, VGA}, {}});
    EXPECT_EQ(outcome.kind, LayoutRestoreOutcome::Kind::Refused);
    EXPECT_NE(outcome.message.find("too short"), std::string::npos) << outcome.message;
    EXPECT_EQ(Testing::readWholeFile(target), before);
}

TEST(LayoutRestore, ForeignTargetIsWrittenOnlyWhenConfirmedAndBackedUpOnce) {
    ScratchFolder folder;
    const fs::path source = gameExe(folder / "cd.exe", demoLayout(SVGA), demoLayout(VGA));
    const fs::path target =
        Testing::writeGp2ExeStandin(folder / "OTHER.EXE", Testing::gp2ExeFullSize(),
                                    StandinFill::Pattern, Testing::StandinIdentity::Foreign);
    const Bytes before = Testing::readWholeFile(target);

    LayoutRestoreRequest request{source, target, {VGA}, {}};
    EXPECT_EQ(runLayoutRestore(request).kind, LayoutRestoreOutcome::Kind::NotTheGame);
    EXPECT_EQ(Testing::readWholeFile(target), before);
    EXPECT_FALSE(fs::exists(folder / "OTHER.EXE.bak"));

    request.confirmedForeign = true;
    ASSERT_EQ(runLayoutRestore(request).kind, LayoutRestoreOutcome::Kind::Done);
    EXPECT_EQ(readGameExeLayout(target, VGA), demoLayout(VGA));
    EXPECT_EQ(Testing::readWholeFile(folder / "OTHER.EXE.bak"), before);
}

TEST(LayoutRestore, UnreadableSourceWritesNothing) {
    ScratchFolder folder;
    const fs::path target = gameExe(folder / "GP2.EXE", movedLayout(SVGA), movedLayout(VGA));
    const fs::path shortSource =
        Testing::writeGp2ExeStandin(folder / "cd.exe", 1000, StandinFill::Pattern);
    const Bytes before = Testing::readWholeFile(target);
    for (const fs::path& source : {folder / "missing.exe", shortSource}) {
        const LayoutRestoreOutcome outcome = runLayoutRestore({source, target, {VGA}, {VGA}});
        EXPECT_EQ(outcome.kind, LayoutRestoreOutcome::Kind::SourceUnreadable) << source;
        EXPECT_FALSE(outcome.message.empty());
    }
    EXPECT_EQ(Testing::readWholeFile(target), before);
}

TEST(LayoutRestore, PicturesAreFoundAndReplacedInEitherLetterCase) {
    ScratchFolder folder;
    fs::create_directories(folder / "cd" / "GP2" / "BITMAPS");
    fs::create_directories(folder / "game" / "bitmaps");
    const fs::path source =
        gameExe(folder / "cd" / "GP2" / "GP2.EXE", demoLayout(SVGA), demoLayout(VGA));
    const fs::path target =
        gameExe(folder / "game" / "gp2.exe", movedLayout(SVGA), movedLayout(VGA));
    Testing::writeWholeFile(folder / "cd" / "GP2" / "BITMAPS" / "CPITHI.PCX", {1, 2, 3});
    Testing::writeWholeFile(folder / "cd" / "GP2" / "BITMAPS" / "CpitLow.pcx", {4, 5});
    Testing::writeWholeFile(folder / "game" / "bitmaps" / "Cpithi.PCX", {9, 9, 9, 9});

    ASSERT_EQ(runLayoutRestore({source, target, {}, {SVGA, VGA}}).kind,
              LayoutRestoreOutcome::Kind::Done);

    // The file that was there is replaced; a missing one gets the game's own name.
    EXPECT_EQ(Testing::readWholeFile(folder / "game" / "bitmaps" / "Cpithi.PCX"), (Bytes{1, 2, 3}));
    EXPECT_EQ(Testing::readWholeFile(folder / "game" / "bitmaps" / "cpitlow.pcx"), (Bytes{4, 5}));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "game" / "bitmaps"))
        ++files;
    EXPECT_EQ(files, 2);
    // Only pictures were asked for: the layout stays.
    EXPECT_EQ(readGameExeLayout(target, SVGA), movedLayout(SVGA));
}

TEST(LayoutRestore, MissingShippedPictureRefusesBeforeAnyValueIsWritten) {
    ScratchFolder folder;
    const fs::path source = gameExe(folder / "cd.exe", demoLayout(SVGA), demoLayout(VGA));
    const fs::path target = gameExe(folder / "GP2.EXE", movedLayout(SVGA), movedLayout(VGA));
    fs::create_directories(folder / "bitmaps");
    const Bytes before = Testing::readWholeFile(target);

    const LayoutRestoreOutcome outcome = runLayoutRestore({source, target, {SVGA}, {SVGA}});
    EXPECT_EQ(outcome.kind, LayoutRestoreOutcome::Kind::Refused);
    EXPECT_NE(outcome.message.find("cpithi.pcx"), std::string::npos) << outcome.message;
    EXPECT_EQ(Testing::readWholeFile(target), before);
}

TEST(LayoutRestore, DescribesWhatWouldChange) {
    ScratchFolder folder;
    CockpitLayout svga = demoLayout(SVGA);
    svga[1] += 1;   // gear gauge X
    svga[58] += 2;  // damage gauge Y
    const fs::path source = gameExe(folder / "cd.exe", demoLayout(SVGA), demoLayout(VGA));
    const fs::path target = gameExe(folder / "GP2.EXE", svga, demoLayout(VGA));
    EXPECT_EQ(describeLayoutDifferences(source, target),
              "SVGA: 2 of 59 values differ\nVGA: 0 of 59 values differ");
    EXPECT_EQ(
        describeLayoutDifferences(folder / "none.exe", target),
        "SVGA: the original GP2.EXE cannot be read\nVGA: the original GP2.EXE cannot be read");
}

}  // namespace
}  // namespace Pitwright
