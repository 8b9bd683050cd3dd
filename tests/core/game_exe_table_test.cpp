// SPDX-License-Identifier: GPL-3.0-or-later
// The game's layout table as data: every offset and every damage gauge part
// as the game keeps them, so a swapped pair or a changed distance shows.
#include "core/game_exe_table.h"

#include <gtest/gtest.h>

namespace Pitwright {
namespace {

using enum CockpitResolution;

// Index, SVGA offset, VGA offset.
constexpr std::uint32_t Offsets[LayoutValueCount][3] = {
    {0, 1285753, 1284512},  {1, 1285300, 1284016},  {2, 1285304, 1284020},  {3, 1285316, 1284032},
    {4, 1285320, 1284036},  {5, 1285324, 1284040},  {6, 1285328, 1284044},  {7, 1285332, 1284048},
    {8, 1285336, 1284052},  {9, 1285340, 1284056},  {10, 1285344, 1284060}, {11, 1285348, 1284064},
    {12, 1285352, 1284068}, {13, 1285356, 1284072}, {14, 1285360, 1284076}, {15, 1285364, 1284080},
    {16, 1285368, 1284084}, {17, 1285372, 1284088}, {18, 1285376, 1284092}, {19, 1285420, 1284136},
    {20, 1285424, 1284140}, {21, 1285380, 1284096}, {22, 1285384, 1284100}, {23, 1285388, 1284104},
    {24, 1285392, 1284108}, {25, 1285396, 1284112}, {26, 1285400, 1284116}, {27, 1285404, 1284120},
    {28, 1285408, 1284124}, {29, 1285412, 1284128}, {30, 1285416, 1284132}, {31, 1285244, 1283960},
    {32, 1285248, 1283964}, {33, 1285252, 1283968}, {34, 1285256, 1283972}, {35, 1285260, 1283976},
    {36, 1285264, 1283980}, {37, 1285268, 1283984}, {38, 1285272, 1283988}, {39, 1285276, 1283992},
    {40, 1285280, 1283996}, {41, 1285284, 1284000}, {42, 1285288, 1284004}, {43, 1285292, 1284008},
    {44, 1285296, 1284012}, {45, 1285308, 1284024}, {46, 1285312, 1284028}, {47, 1285436, 1284152},
    {48, 1285440, 1284156}, {49, 1285428, 1284144}, {50, 1285432, 1284148}, {51, 1285444, 1284160},
    {52, 1285448, 1284164}, {53, 1285452, 1284168}, {54, 1285456, 1284172}, {55, 1285460, 1284176},
    {56, 1285464, 1284180}, {57, 1285468, 1284184}, {58, 1285472, 1284188},
};

// Each row passes its own index, so a row in the wrong place fails under that index. The columns
// are not one shift apart: indices 1 and 57 differ by 1284 between SVGA and VGA, but index 0
// differs by 1241. The offsets are not in index order either: indices 31 to 44 lie below index 1,
// and indices 19 and 20 lie after index 30.
TEST(GameExeTableData, EveryValueHasTheGamesOffsetInBothResolutions) {
    for (const auto& [index, svga, vga] : Offsets) {
        EXPECT_EQ(GameExeLayoutTable::offset(SVGA, static_cast<int>(index)), svga) << index;
        EXPECT_EQ(GameExeLayoutTable::offset(VGA, static_cast<int>(index)), vga) << index;
    }
}

// One damage gauge part: where its X and Y live in each resolution, and how far each lies from the
// gauge's own value. The patch test shows part 4 X written as 271 plus 16.
struct PartRow {
    std::uint32_t svgaX;
    int svgaXDistance;
    std::uint32_t svgaY;
    int svgaYDistance;
    std::uint32_t vgaX;
    int vgaXDistance;
    std::uint32_t vgaY;
    int vgaYDistance;
};

// In both resolutions the parts sit 8 bytes apart, with Y 4 bytes after X. The distances are
// listed for each resolution because they keep no fixed ratio: part 2 Y is 36 in SVGA but 15 in
// VGA, while part 4 X is 16 and 8.
constexpr PartRow Parts[10] = {
    {1285500, 3, 1285504, 0, 1284216, 2, 1284220, 0},
    {1285508, 5, 1285512, 36, 1284224, 2, 1284228, 15},
    {1285516, 0, 1285520, 30, 1284232, 0, 1284236, 12},
    {1285524, 16, 1285528, 30, 1284240, 8, 1284244, 12},
    {1285532, 0, 1285536, 5, 1284248, 0, 1284252, 2},
    {1285540, 17, 1285544, 5, 1284256, 8, 1284260, 2},
    {1285548, 8, 1285552, 8, 1284264, 4, 1284268, 4},
    {1285556, 8, 1285560, 21, 1284272, 4, 1284276, 9},
    {1285564, 8, 1285568, 8, 1284280, 4, 1284284, 4},
    {1285572, 8, 1285576, 21, 1284288, 4, 1284292, 9},
};

// Compares all four fields of each of the ten parts in both resolutions, and traces failures by
// part number counted from 1.
TEST(GameExeTableData, AllTenDamageGaugePartsOfBothAxesInBothResolutions) {
    const DamageGaugeParts& svga = GameExeLayoutTable::damageGaugeParts(SVGA);
    const DamageGaugeParts& vga = GameExeLayoutTable::damageGaugeParts(VGA);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE("part " + std::to_string(i + 1));
        const PartRow& row = Parts[i];
        EXPECT_EQ(svga[i].xOffset, row.svgaX);
        EXPECT_EQ(svga[i].xDistance, row.svgaXDistance);
        EXPECT_EQ(svga[i].yOffset, row.svgaY);
        EXPECT_EQ(svga[i].yDistance, row.svgaYDistance);
        EXPECT_EQ(vga[i].xOffset, row.vgaX);
        EXPECT_EQ(vga[i].xDistance, row.vgaXDistance);
        EXPECT_EQ(vga[i].yOffset, row.vgaY);
        EXPECT_EQ(vga[i].yDistance, row.vgaYDistance);
    }
}

}  // namespace
}  // namespace Pitwright
