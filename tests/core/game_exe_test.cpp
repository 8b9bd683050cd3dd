// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>

#include "core/game_exe_reader.h"
#include "core/layout_patch.h"
#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

using Testing::ScratchFolder;
using Testing::StandinFill;
using Bytes = std::vector<std::uint8_t>;
using enum CockpitResolution;

struct WriteCase {
    const char* what;
    CockpitResolution resolution;
    int index;
    LayoutValue value;
    std::map<std::uint32_t, std::uint8_t> bytes;  // every byte the write changes
    LayoutValue readBack;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.what;
}

class GameExeWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(GameExeWrite, ChangesExactlyTheseBytesAndReadsBack) {
    const WriteCase& c = GetParam();
    ScratchFolder folder;
    const auto exe = Testing::writeGp2ExeStandin(folder / "GP2.EXE", Testing::gp2ExeFullSize(),
                                                 StandinFill::Pattern);
    Bytes expected = Testing::readWholeFile(exe);
    for (const auto& [offset, byte] : c.bytes) expected.at(offset) = byte;

    ASSERT_EQ(writeGameExeChange(exe, Testing::gameExeValueChange(c.resolution, c.index, c.value)),
              std::nullopt);
    EXPECT_EQ(Testing::readWholeFile(exe), expected);
    EXPECT_EQ(GameExeReader(exe).value(c.resolution, c.index), c.readBack);
}

std::map<std::uint32_t, std::uint8_t> word(std::uint32_t offset, int value) {
    return {{offset, static_cast<std::uint8_t>(value % 256)},
            {offset + 1, static_cast<std::uint8_t>(value / 256)}};
}

std::map<std::uint32_t, std::uint8_t> svgaDamageXAt100() {
    auto bytes = word(1285468, 100);
    const int parts[] = {103, 105, 100, 116, 100, 117, 108, 108, 108, 108};
    for (int i = 0; i < 10; ++i) bytes.merge(word(1285500 + 8 * i, parts[i]));
    return bytes;
}

std::map<std::uint32_t, std::uint8_t> vgaDamageYAt50() {
    auto bytes = word(1284188, 50);
    const int distances[] = {0, 15, 12, 12, 2, 2, 4, 9, 4, 9};
    for (int i = 0; i < 10; ++i) bytes.merge(word(1284220 + 8 * i, 50 + distances[i]));
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameExeWrite,
    testing::Values(WriteCase{"SVGA gear X 300", SVGA, 1, 300, word(1285300, 300), 300},
                    WriteCase{"VGA opposition strength X 513", VGA, 49, 513, word(1284144, 513),
                              513},
                    WriteCase{"SVGA word 65535", SVGA, 20, 65535, word(1285424, 65535), 65535},
                    WriteCase{"VGA LCD 150", VGA, 0, 150, {{1284512, 24}}, 150},
                    WriteCase{"VGA LCD 381", VGA, 0, 381, {{1284512, 255}}, 381},
                    WriteCase{"SVGA LCD 200", SVGA, 0, 200, {{1285753, 95}}, 200},
                    WriteCase{"SVGA LCD 20 half to even", SVGA, 0, 20, {{1285753, 10}}, 21},
                    WriteCase{"SVGA LCD 60 half to even", SVGA, 0, 60, {{1285753, 28}}, 59},
                    WriteCase{"SVGA LCD 100", SVGA, 0, 100, {{1285753, 48}}, 101},
                    WriteCase{"SVGA LCD 300", SVGA, 0, 300, {{1285753, 142}}, 299},
                    WriteCase{"SVGA LCD 537", SVGA, 0, 537, {{1285753, 255}}, 537},
                    WriteCase{"SVGA damage X 100", SVGA, 57, 100, svgaDamageXAt100(), 100},
                    WriteCase{"VGA damage Y 50", VGA, 58, 50, vgaDamageYAt50(), 50}));

TEST(GameExeTable, LcdByteSurvivesReadAndWriteInBothResolutions) {
    for (const auto resolution : {SVGA, VGA})
        for (int byte = 0; byte < 256; ++byte) {
            const int y =
                GameExeLayoutTable::decodeLcdByte(resolution, static_cast<std::uint8_t>(byte));
            ASSERT_TRUE(GameExeLayoutTable::valueFits(resolution, 0, y)) << byte;
            EXPECT_EQ(GameExeLayoutTable::encodeLcdY(resolution, y), byte) << y;
        }
}

// The damage gauge's parts lie up to 17 (SVGA X), 36 (SVGA Y), 8 (VGA X) and
// 15 (VGA Y) pixels past its corner, and each part is a word of its own.
TEST(GameExeTable, ValueRangesAreWhatTheFieldsHold) {
    struct Case {
        CockpitResolution resolution;
        int index;
        LayoutValue minimum, maximum;
    };
    for (const Case& c :
         {Case{SVGA, 0, 0, 537}, Case{VGA, 0, 126, 381}, Case{SVGA, 1, 0, 65535},
          Case{VGA, 56, 0, 65535}, Case{SVGA, 57, 0, 65518}, Case{SVGA, 58, 0, 65499},
          Case{VGA, 57, 0, 65527}, Case{VGA, 58, 0, 65520}}) {
        const auto range = GameExeLayoutTable::valueRange(c.resolution, c.index);
        EXPECT_EQ(range.minimum, c.minimum) << c.index;
        EXPECT_EQ(range.maximum, c.maximum) << c.index;
        EXPECT_TRUE(GameExeLayoutTable::valueFits(c.resolution, c.index, c.maximum));
        EXPECT_FALSE(GameExeLayoutTable::valueFits(c.resolution, c.index, c.maximum + 1));
        EXPECT_FALSE(GameExeLayoutTable::valueFits(c.resolution, c.index, c.minimum - 1));
    }
}

TEST(GameExeTable, RecordsPairXWithYAndVgaSitsBelowSvga) {
    std::set<std::uint32_t> offsets;
    for (int index = 1; index < LayoutValueCount; ++index) {
        const std::uint32_t svga = GameExeLayoutTable::offset(SVGA, index);
        EXPECT_EQ(GameExeLayoutTable::offset(VGA, index), svga - 1284) << index;
        EXPECT_GE(svga, GameExeLayoutTable::SvgaBlockStart);
        if (index % 2 == 0) {
            EXPECT_EQ(svga, GameExeLayoutTable::offset(SVGA, index - 1) + 4) << index;
        }
        offsets.insert(svga);
    }
    EXPECT_EQ(offsets.size(), 58u);
    EXPECT_EQ(GameExeLayoutTable::offset(SVGA, 31),
              GameExeLayoutTable::SvgaBlockStart);  // auto1led leads
    EXPECT_EQ(GameExeLayoutTable::offset(VGA, 31), GameExeLayoutTable::VgaBlockStart);
}

// Values the fields cannot hold are refused before the file is opened
// (GameExeLayout.CheckNamesTheFirstProblemAndWritesNothing); these are the
// file's own faults.
struct RefusedCase {
    const char* what;
    CockpitResolution resolution;
    int index;
    LayoutValue value;
    std::size_t fileSize;  // 0: no file at all
    GameExeProblem::Kind kind;
    bool writeProtected = false;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.what;
}

class GameExeRefusedWrite : public testing::TestWithParam<RefusedCase> {};

TEST_P(GameExeRefusedWrite, NamesTheFaultAndLeavesTheFileAsItWas) {
    const RefusedCase& c = GetParam();
    ScratchFolder folder;
    const auto exe = folder / "GP2.EXE";
    if (c.fileSize > 0) Testing::writeGp2ExeStandin(exe, c.fileSize, StandinFill::Pattern);
    if (c.writeProtected)
        std::filesystem::permissions(
            exe, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const Bytes before = c.fileSize > 0 ? Testing::readWholeFile(exe) : Bytes{};
    const auto problem =
        writeGameExeChange(exe, Testing::gameExeValueChange(c.resolution, c.index, c.value));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, c.kind);
    if (c.fileSize > 0) {
        EXPECT_EQ(Testing::readWholeFile(exe), before);
    } else {
        EXPECT_FALSE(std::filesystem::exists(exe));
    }
}

const std::size_t Full = Testing::gp2ExeFullSize();
using Kind = GameExeProblem::Kind;

INSTANTIATE_TEST_SUITE_P(Cases, GameExeRefusedWrite,
                         testing::Values(RefusedCase{"file one byte short of the high byte", SVGA,
                                                     1, 300, 1285301, Kind::FileTooShort},
                                         RefusedCase{"file one byte short of the LCD byte", SVGA, 0,
                                                     200, 1285753, Kind::FileTooShort},
                                         RefusedCase{"file one byte short of the last damage part",
                                                     SVGA, 58, 10, 1285577, Kind::FileTooShort},
                                         RefusedCase{"write-protected file", VGA, 1, 7, Full,
                                                     Kind::FileWriteProtected, true},
                                         RefusedCase{"no file", SVGA, 1, 300, 0,
                                                     Kind::FileMissing}));

TEST(GameExeRead, FailsWithGameExeErrorOnMissingShortOrBadIndex) {
    ScratchFolder folder;
    EXPECT_THROW(GameExeReader(folder / "GP2.EXE").value(SVGA, 1), GameExeError);
    const auto shortExe = Testing::writeGp2ExeStandin(folder / "short.exe", 1285301);
    EXPECT_EQ(GameExeReader(shortExe).value(SVGA, 31), 0);
    EXPECT_THROW(GameExeReader(shortExe).value(SVGA, 1), GameExeError);  // high byte past the end
    EXPECT_THROW(GameExeReader(shortExe).value(SVGA, 0), GameExeError);
    EXPECT_THROW(GameExeReader(shortExe).value(SVGA, 59), GameExeError);
    EXPECT_THROW(GameExeReader(folder.path()).value(SVGA, 1), GameExeError);
}

TEST(GameExeRead, ReadsAWriteProtectedFile) {
    ScratchFolder folder;
    const auto exe = Testing::writeGp2ExeStandin(folder / "GP2.EXE", Full, StandinFill::Pattern);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_read);
    EXPECT_EQ(GameExeReader(exe).value(VGA, 0), Testing::standinPatternByte(1284512) + 126);
}

TEST(GameExeLayout, WritingBackWhatWasReadChangesOnlyTheDamagePartsOfThatResolution) {
    for (const auto resolution : {SVGA, VGA}) {
        SCOPED_TRACE(std::string(resolutionName(resolution)));
        ScratchFolder folder;
        const auto exe =
            Testing::writeGp2ExeStandin(folder / "GP2.EXE", Full, StandinFill::Pattern);
        const Bytes before = Testing::readWholeFile(exe);
        const CockpitLayout layout = readGameExeLayout(exe, resolution);

        ASSERT_EQ(checkLayoutForGameExe(exe, resolution, layout), std::nullopt);
        ASSERT_EQ(writeLayoutToGameExe(exe, resolution, layout), std::nullopt);

        std::set<std::uint32_t> partBytes;
        for (const DamageGaugePart& part : GameExeLayoutTable::damageGaugeParts(resolution))
            for (const std::uint32_t offset : {part.xOffset, part.yOffset})
                partBytes.insert({offset, offset + 1});
        const Bytes after = Testing::readWholeFile(exe);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            if (!partBytes.contains(static_cast<std::uint32_t>(i))) {
                ASSERT_EQ(after[i], before[i]) << "offset " << i;
            }
        EXPECT_EQ(readGameExeLayout(exe, resolution), layout);
        const DamageGaugePart& first = GameExeLayoutTable::damageGaugeParts(resolution)[0];
        EXPECT_EQ(after[first.xOffset] + 256 * after[first.xOffset + 1],
                  layout[57] + first.xDistance);
    }
}

TEST(GameExeLayout, CheckNamesTheFirstProblemAndWritesNothing) {
    ScratchFolder folder;
    const auto exe = Testing::writeGp2ExeStandin(folder / "GP2.EXE", Full);
    CockpitLayout layout;
    layout[0] = 322;
    layout[1] = -3;
    auto problem = checkLayoutForGameExe(exe, SVGA, layout);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, LayoutProblem::Kind::ValueOutOfRange);
    EXPECT_EQ(problem->index, 1);
    EXPECT_EQ(problem->message,
              "Gear Gauge X -3 lies outside what the game can store (0 to 65535).");

    layout[1] = 10;
    layout[0] = 100;  // fine for SVGA, under the VGA range
    EXPECT_EQ(checkLayoutForGameExe(exe, SVGA, layout), std::nullopt);
    problem = checkLayoutForGameExe(exe, VGA, layout);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message,
              "LCD Display Unit Y 100 lies outside what the game can store (126 to 381).");

    const auto shortExe = Testing::writeGp2ExeStandin(
        folder / "short.exe", GameExeLayoutTable::sizeNeededForLayout(SVGA) - 1);
    EXPECT_EQ(checkLayoutForGameExe(shortExe, SVGA, layout)->kind,
              LayoutProblem::Kind::FileTooShort);
    EXPECT_EQ(checkLayoutForGameExe(folder / "none.exe", SVGA, layout)->kind,
              LayoutProblem::Kind::FileMissing);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_read);
    EXPECT_EQ(checkLayoutForGameExe(exe, SVGA, layout)->kind,
              LayoutProblem::Kind::FileWriteProtected);
    EXPECT_EQ(writeLayoutToGameExe(exe, SVGA, layout)->kind,
              LayoutProblem::Kind::FileWriteProtected);
}

TEST(GameExeLayout, SvgaBeginsWithTheGearGaugeX) {
    std::array<int, LayoutValueCount> vga{};
    for (int i = 0; i < LayoutValueCount; ++i) vga[static_cast<std::size_t>(i)] = i;
    std::array<int, LayoutValueCount> svga = vga;
    svga[0] = 1;
    svga[1] = 0;
    EXPECT_EQ(gameExeWriteOrder(SVGA), svga);
    EXPECT_EQ(gameExeWriteOrder(VGA), vga);
}

}  // namespace
}  // namespace Pitwright
