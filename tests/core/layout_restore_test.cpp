// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/layout_restore.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/game_exe_reader.h"
#include "core/layout_patch.h"
#include "core/pcx_writer.h"
#include "demo/demo_game.h"
#include "support/gp2_exe_standin.h"
#include "support/pcx_fixtures.h"

namespace Pitwright {
namespace {

using Testing::ScratchFolder;
using Testing::StandinFill;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
using enum CockpitResolution;
// Every SVGA byte the game keeps lies at or above the start of its block, every VGA one below.
constexpr std::uint32_t SvgaBlockStart = 1285244;

// A layout that differs from the demo's in every value, the LCD unit's Y
// too (379 SVGA, 158 VGA), so a restore that skips one is seen. The LCD Y
// moves by 2: the SVGA byte holds Y x 0.475, and 381 is a Y it gives back.
CockpitLayout movedLayout(CockpitResolution resolution) {
    // The demo layout is the base, so every moved value sits a known step away from the value a
    // restore should write back.
    CockpitLayout layout = demoLayout(resolution);
    // The loop starts at 1 so index 0, the LCD unit's Y, gets only the step of 2 from the next
    // line and not 7 as well.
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

// Scans only the length of before, and after.at(i) throws if after is shorter. Extra bytes at the
// end of a longer after are not reported. The offsets come out in ascending order, which the
// damage-part test relies on when it compares against a sorted list.
std::vector<std::uint32_t> changedOffsets(const Bytes& before, const Bytes& after) {
    std::vector<std::uint32_t> changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after.at(i)) changed.push_back(static_cast<std::uint32_t>(i));
    return changed;
}

// One restore choice: the resolutions asked for, and whether the SVGA and VGA blocks are expected
// to change.
struct ChoiceCase {
    const char* what;
    std::vector<CockpitResolution> layouts;
    bool svgaChanges;
    bool vgaChanges;
};

// GoogleTest calls this to name each parameter in its output, so a failure shows the case's text
// and not a dump of its bytes.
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

    // The request lists source, target, the layouts to restore, then the pictures; an empty
    // picture list restores no pictures.
    const LayoutRestoreOutcome outcome = runLayoutRestore({source, target, c.layouts, {}});
    ASSERT_EQ(outcome.kind, LayoutRestoreOutcome::Kind::Done) << outcome.message;

    const auto changed = changedOffsets(before, Testing::readWholeFile(target));
    // movedLayout differs in every value, so any chosen resolution must change bytes. This
    // assertion keeps the loop from passing with nothing to check.
    ASSERT_FALSE(changed.empty());
    for (std::uint32_t offset : changed) {
        // Each changed byte is given to SVGA or VGA by its offset alone. For example, 1285508 is
        // SVGA and 1284236 is VGA.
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

// Source and target hold the same layout, so the only bytes a restore may change are the two
// spoiled ones it must compute again.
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
    // The scan runs in ascending offset order, so the VGA offset comes first.
    EXPECT_EQ(changedOffsets(bytes, after), (std::vector<std::uint32_t>{1284236, 1285508}));
    const int svgaGaugeX = demoLayout(SVGA)[57];
    const int vgaGaugeY = demoLayout(VGA)[58];
    // Each part is stored little-endian as low + 256 × high. The stored value is expected to be
    // the gauge's coordinate plus a fixed step: 5 for this SVGA X and 12 for this VGA Y.
    EXPECT_EQ(after[1285508] + 256 * after[1285509], svgaGaugeX + 5);
    EXPECT_EQ(after[1284236] + 256 * after[1284237], vgaGaugeY + 12);
}

TEST(LayoutRestore, TargetTooShortForOneResolutionIsRefusedWhole) {
    ScratchFolder folder;
    const fs::path source = gameExe(folder / "cd.exe", demoLayout(SVGA), demoLayout(VGA));
    // Long enough for every VGA byte, too short for the SVGA block.
    const fs::path target =
        Testing::writeGp2ExeStandin(folder / "GP2.EXE", SvgaBlockStart + 100, StandinFill::Pattern);
    // The check is against every byte of the file, so a partial write of either block would show.
    const Bytes before = Testing::readWholeFile(target);

    const LayoutRestoreOutcome outcome = runLayoutRestore({source, target, {SVGA, VGA}, {}});
    EXPECT_EQ(outcome.kind, LayoutRestoreOutcome::Kind::Refused);
    EXPECT_NE(outcome.message.find("too short"), std::string::npos) << outcome.message;
    // An unchanged file shows the refusal came before any write.
    EXPECT_EQ(Testing::readWholeFile(target), before);
}

TEST(LayoutRestore, ForeignTargetIsWrittenOnlyWhenConfirmedAndBackedUpOnce) {
    ScratchFolder folder;
    const fs::path source = gameExe(folder / "cd.exe", demoLayout(SVGA), demoLayout(VGA));
    const fs::path target =
        Testing::writeGp2ExeStandin(folder / "OTHER.EXE", Testing::gp2ExeFullSize(),
                                    StandinFill::Pattern, Testing::StandinIdentity::Foreign);
    const Bytes before = Testing::readWholeFile(target);

    // Only VGA is restored and no pictures are named, so the outcome depends on the foreign
    // identity alone.
    LayoutRestoreRequest request{source, target, {VGA}, {}};
    EXPECT_EQ(runLayoutRestore(request).kind, LayoutRestoreOutcome::Kind::NotTheGame);
    EXPECT_EQ(Testing::readWholeFile(target), before);
    // No backup on refusal: the backup is made only once the restore goes ahead.
    EXPECT_FALSE(fs::exists(folder / "OTHER.EXE.bak"));

    request.confirmedForeign = true;
    ASSERT_EQ(runLayoutRestore(request).kind, LayoutRestoreOutcome::Kind::Done);
    EXPECT_EQ(readGameExeLayout(target, VGA), demoLayout(VGA));
    // The backup holds the file as it was before the confirmed run.
    EXPECT_EQ(Testing::readWholeFile(folder / "OTHER.EXE.bak"), before);
}

TEST(LayoutRestore, UnreadableSourceWritesNothing) {
    ScratchFolder folder;
    const fs::path target = gameExe(folder / "GP2.EXE", movedLayout(SVGA), movedLayout(VGA));
    // At 1000 bytes this source is far too short to hold either layout block.
    const fs::path shortSource =
        Testing::writeGp2ExeStandin(folder / "cd.exe", 1000, StandinFill::Pattern);
    const Bytes before = Testing::readWholeFile(target);
    // A missing file and a short file must give the same outcome kind, each with a message.
    for (const fs::path& source : {folder / "missing.exe", shortSource}) {
        // A picture list is given too, to show that an unreadable source stops the picture restore
        // as well.
        const LayoutRestoreOutcome outcome = runLayoutRestore({source, target, {VGA}, {VGA}});
        EXPECT_EQ(outcome.kind, LayoutRestoreOutcome::Kind::SourceUnreadable) << source;
        EXPECT_FALSE(outcome.message.empty());
    }
    // One comparison after both runs covers both cases, since neither may write.
    EXPECT_EQ(Testing::readWholeFile(target), before);
}

// Every pixel gets the one colour index, so two pictures of the same size differ only by colour.
// The fixture's own SVGA picture and the shipped one use this.
Bytes pcxPicture(int width, int height, std::uint8_t colour) {
    PcxPicture pcx = Testing::pcxPatternPicture(8, 1, width, height);
    std::fill(pcx.pixels.begin(), pcx.pixels.end(), colour);
    return encodePcx(pcx);
}

// A CD folder (GP2/BITMAPS in capitals) and an installed game (bitmaps/ in
// small letters) with the player's own SVGA picture.
struct PictureRestoreGame {
    // The members are initialised in declaration order, so folder must come first: the paths below
    // are built from it.
    ScratchFolder folder;
    fs::path cdBitmaps = folder / "cd" / "GP2" / "BITMAPS";
    fs::path bitmaps = folder / "game" / "bitmaps";
    fs::path source, target;
    // The player's picture has the shipped SVGA size but another colour, so it counts as changed
    // and not as missing.
    Bytes shippedHigh = pcxPicture(640, 480, 1), shippedLow = pcxPicture(320, 200, 2);
    Bytes own = pcxPicture(640, 480, 9);
    PictureRestoreGame() {
        fs::create_directories(cdBitmaps);
        fs::create_directories(bitmaps);
        source = gameExe(folder / "cd" / "GP2" / "GP2.EXE", demoLayout(SVGA), demoLayout(VGA));
        // The installed executable holds the moved layouts, so a layout restore always has values
        // to write.
        target = gameExe(folder / "game" / "gp2.exe", movedLayout(SVGA), movedLayout(VGA));
        // The names mix letter cases on both sides, so only a case-insensitive match pairs
        // CPITHI.PCX with Cpithi.PCX.
        Testing::writeWholeFile(cdBitmaps / "CPITHI.PCX", shippedHigh);
        Testing::writeWholeFile(cdBitmaps / "CpitLow.pcx", shippedLow);
        Testing::writeWholeFile(bitmaps / "Cpithi.PCX", own);
    }
    // Counts every entry in the game's bitmaps folder, backups included, so any extra file a
    // restore makes shows up.
    int files() const {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(bitmaps)) ++count;
        return count;
    }
};

TEST(LayoutRestore, AsksBeforeReplacingThePlayersPictureAndKeepsIt) {
    PictureRestoreGame game;
    // SVGA layout only, but both pictures. The VGA picture is missing from the game, so it is
    // added without a question.
    LayoutRestoreRequest request{game.source, game.target, {SVGA}, {SVGA, VGA}};
    const Bytes before = Testing::readWholeFile(game.target);

    // First the question, naming the picture and its backup; nothing written.
    LayoutRestoreOutcome outcome = runLayoutRestore(request);
    ASSERT_EQ(outcome.kind, LayoutRestoreOutcome::Kind::PicturesDiffer);
    EXPECT_EQ(outcome.message, "The cockpit picture " + (game.bitmaps / "Cpithi.PCX").string() +
                                   " differs from the original. Replace it? The old picture is "
                                   "kept as " +
                                   (game.bitmaps / "Cpithi.BAK").string() + ".");
    EXPECT_EQ(Testing::readWholeFile(game.target), before);
    // Still one file, so the question comes before any picture is written.
    EXPECT_EQ(game.files(), 1);

    // Keep: the layout and the missing VGA picture, the player's picture stays.
    request.changedPictures = LayoutRestoreRequest::ChangedPictures::Keep;
    ASSERT_EQ(runLayoutRestore(request).kind, LayoutRestoreOutcome::Kind::Done);
    EXPECT_EQ(readGameExeLayout(game.target, SVGA), demoLayout(SVGA));
    EXPECT_EQ(Testing::readWholeFile(game.bitmaps / "Cpithi.PCX"), game.own);
    // The added VGA picture is named in small letters, like the folder it goes into.
    EXPECT_EQ(Testing::readWholeFile(game.bitmaps / "cpitlow.pcx"), game.shippedLow);

    // Replace: the file that is there, in its letter case, with its backup.
    request.changedPictures = LayoutRestoreRequest::ChangedPictures::Replace;
    ASSERT_EQ(runLayoutRestore(request).kind, LayoutRestoreOutcome::Kind::Done);
    EXPECT_EQ(Testing::readWholeFile(game.bitmaps / "Cpithi.PCX"), game.shippedHigh);
    EXPECT_EQ(Testing::readWholeFile(game.bitmaps / "Cpithi.BAK"), game.own);
    // Three entries: the replaced SVGA picture, the VGA picture added by Keep, and the backup of
    // the player's picture.
    EXPECT_EQ(game.files(), 3);
    // Now as shipped: no question any more.
    request.changedPictures = LayoutRestoreRequest::ChangedPictures::Ask;
    // Every picture now matches the CD, so Ask finds nothing changed and no question is raised.
    EXPECT_EQ(runLayoutRestore(request).kind, LayoutRestoreOutcome::Kind::Done);
}

// The question is keyed on pictures that differ, never on missing ones: a
// game without its pictures gets them without a question.
TEST(LayoutRestore, OnlyChangedPicturesAreAskedAbout) {
    PictureRestoreGame game;
    fs::remove(game.bitmaps / "Cpithi.PCX");
    // With the SVGA picture removed, both pictures are missing, and both plan entries are New.
    const auto plan = planPictureRestore(game.source, game.target, {SVGA, VGA});
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].state, PictureRestore::State::New);
    EXPECT_EQ(plan[1].state, PictureRestore::State::New);
    LayoutRestoreRequest request{game.source, game.target, {SVGA}, {SVGA, VGA}};
    EXPECT_EQ(runLayoutRestore(request).kind, LayoutRestoreOutcome::Kind::Done);
    // Both pictures were written without a question; no backup, since nothing was there to
    // replace.
    EXPECT_EQ(game.files(), 2);
    // Changed now: asked about.
    Testing::writeWholeFile(game.bitmaps / "cpithi.pcx", game.own);
    // Asking for SVGA alone gives a one-entry plan, so index 0 is the SVGA picture.
    EXPECT_EQ(planPictureRestore(game.source, game.target, {SVGA})[0].state,
              PictureRestore::State::Changed);
    EXPECT_EQ(runLayoutRestore(request).kind, LayoutRestoreOutcome::Kind::PicturesDiffer);
}

// The check of where each picture goes comes before the first byte: a
// write-protected picture, a folder in its place, no bitmaps folder: refused,
// GP2.EXE byte for byte as it was and no backup made.
TEST(LayoutRestore, APictureThatCannotBeWrittenRefusesTheWholeRestore) {
    // Each case spoils one fixture before the restore; the lambdas capture nothing, so they
    // convert to this function pointer.
    struct Case {
        const char* what;
        void (*spoil)(const PictureRestoreGame&);
    };
    const Case cases[] = {
        {"write-protected",
         [](const PictureRestoreGame& g) {
             // Read-only for the owner takes away write permission on the picture itself.
             fs::permissions(g.bitmaps / "Cpithi.PCX", fs::perms::owner_read);
         }},
        {"a folder in its place",
         [](const PictureRestoreGame& g) {
             fs::remove(g.bitmaps / "Cpithi.PCX");
             fs::create_directory(g.bitmaps / "Cpithi.PCX");
         }},
        {"no bitmaps folder", [](const PictureRestoreGame& g) { fs::remove_all(g.bitmaps); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case, so one case's spoiling never reaches the next.
        PictureRestoreGame game;
        c.spoil(game);
        const Bytes before = Testing::readWholeFile(game.target);
        const fs::path exeBackup = game.folder / "game" / "gp2.exe.bak";
        // Removing the backup first means its absence afterwards shows the refused restore made
        // none.
        fs::remove(exeBackup);  // made by the fixture's own patch
        LayoutRestoreRequest request{game.source, game.target, {SVGA, VGA}, {SVGA, VGA}};
        // Replace is chosen so no question stops the run early; the refusal must come from the
        // write check.
        request.changedPictures = LayoutRestoreRequest::ChangedPictures::Replace;
        EXPECT_EQ(runLayoutRestore(request).kind, LayoutRestoreOutcome::Kind::Refused);
        EXPECT_EQ(Testing::readWholeFile(game.target), before);
        EXPECT_FALSE(fs::exists(exeBackup));
        // No picture backup either, so nothing was renamed before the refusal.
        EXPECT_FALSE(fs::exists(game.bitmaps / "Cpithi.BAK"));
    }
}

TEST(LayoutRestore, ALinkedPictureIsReplacedAndItsCollectionKept) {
    PictureRestoreGame game;
    fs::remove(game.bitmaps / "Cpithi.PCX");
    Testing::writeWholeFile(game.folder / "red.pcx", game.own);
    // The installed picture is a link to a file outside the bitmaps folder; the link's name is in
    // capitals.
    fs::create_symlink(game.folder / "red.pcx", game.bitmaps / "CPITHI.PCX");
    // No layouts, so only the SVGA picture is restored.
    LayoutRestoreRequest request{game.source, game.target, {}, {SVGA}};
    request.changedPictures = LayoutRestoreRequest::ChangedPictures::Replace;
    ASSERT_EQ(runLayoutRestore(request).kind, LayoutRestoreOutcome::Kind::Done);
    // The linked file keeps its content: the restore replaced the link, and did not write through
    // it.
    EXPECT_EQ(Testing::readWholeFile(game.folder / "red.pcx"), game.own);
    EXPECT_FALSE(fs::is_symlink(game.bitmaps / "CPITHI.PCX"));
    EXPECT_EQ(Testing::readWholeFile(game.bitmaps / "CPITHI.PCX"), game.shippedHigh);
}

TEST(LayoutRestore, ACdWithoutPicturesRestoresTheLayoutAndNamesThem) {
    PictureRestoreGame game;
    // The CD loses its SVGA picture, and its VGA picture becomes three bytes that do not decode as
    // PCX.
    fs::remove(game.cdBitmaps / "CPITHI.PCX");
    Testing::writeWholeFile(game.cdBitmaps / "CpitLow.pcx", {1, 2, 3});
    const LayoutRestoreOutcome outcome =
        runLayoutRestore({game.source, game.target, {SVGA}, {SVGA, VGA}});
    ASSERT_EQ(outcome.kind, LayoutRestoreOutcome::Kind::Done) << outcome.message;
    EXPECT_EQ(readGameExeLayout(game.target, SVGA), demoLayout(SVGA));
    EXPECT_NE(outcome.message.find("The original layout was restored."), std::string::npos);
    // Each picture that could not be restored is named in the message with its own reason, under
    // its name on the CD.
    EXPECT_NE(outcome.message.find("CPITHI.PCX (not found)"), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find("CpitLow.pcx (it does not decode"), std::string::npos)
        << outcome.message;
    EXPECT_EQ(Testing::readWholeFile(game.bitmaps / "Cpithi.PCX"), game.own);
    // One file: the player's picture, with no backup and no VGA picture added.
    EXPECT_EQ(game.files(), 1);
}

TEST(LayoutRestore, DescribesWhatWouldChange) {
    ScratchFolder folder;
    CockpitLayout svga = demoLayout(SVGA);
    svga[1] += 1;   // gear gauge X
    svga[58] += 2;  // damage gauge Y
    // The target differs from the source in two SVGA values and no VGA value.
    const fs::path source = gameExe(folder / "cd.exe", demoLayout(SVGA), demoLayout(VGA));
    const fs::path target = gameExe(folder / "GP2.EXE", svga, demoLayout(VGA));
    EXPECT_EQ(describeLayoutDifferences(source, target),
              "SVGA: 2 of 59 values differ\nVGA: 0 of 59 values differ");
    // An unreadable source gives a line for each resolution rather than one error.
    EXPECT_EQ(
        describeLayoutDifferences(folder / "none.exe", target),
        "SVGA: the original GP2.EXE cannot be read\nVGA: the original GP2.EXE cannot be read");
}

}  // namespace
}  // namespace Pitwright
