// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Pitwright {
namespace {

TEST(Catalogue, IndexLookupsFollowTheLayoutOrder) {
    EXPECT_EQ(layoutIndexInfo(0).instrument->shapeName, "displayunit");
    EXPECT_EQ(layoutIndexInfo(0).axis, Axis::Y);
    EXPECT_EQ(layoutIndexInfo(57).instrument->shapeName, "reddamageled");
    EXPECT_EQ(layoutIndexInfo(57).axis, Axis::X);
    EXPECT_EQ(layoutIndexInfo(58).axis, Axis::Y);
    EXPECT_EQ(layoutIndexInfo(45).instrument->shapeName, "suggear");
    EXPECT_EQ(layoutIndexInfo(45).axis, Axis::X);
    for (int index = 1; index < LayoutValueCount; ++index) {
        const LayoutIndexInfo info = layoutIndexInfo(index);
        EXPECT_EQ(info.axis == Axis::X ? info.instrument->xIndex : info.instrument->yIndex, index);
    }
}

TEST(Catalogue, WarningLedsCountBackwardsInTheirHints) {
    const Instrument* warn4 = instrumentByShapeName("warn4led");
    ASSERT_NE(warn4, nullptr);
    EXPECT_EQ(warn4->hint, "1st Warning LED");
    EXPECT_EQ(warn4->listCaption, "Warning 4");
    EXPECT_EQ(warn4->listLine, 9);
    EXPECT_EQ(warn4->xIndex, 17);
    EXPECT_EQ(warn4->yIndex, 18);
    EXPECT_EQ(instrumentByShapeName("nosuchled"), nullptr);
}

TEST(Catalogue, ListLinesAndStackingAreEachAPermutation) {
    std::set<int> lines, levels;
    std::set<std::string> names;
    for (const Instrument& instrument : instruments()) {
        lines.insert(instrument.listLine);
        levels.insert(instrument.stackingLevel);
        names.insert(std::string(instrument.shapeName));
        EXPECT_EQ(&instrumentByListLine(instrument.listLine), &instrument);
        EXPECT_EQ(&instrumentByNumber(instrument.number), &instrument);
    }
    EXPECT_EQ(lines.size(), 30u);
    EXPECT_EQ(levels.size(), 30u);
    EXPECT_EQ(names.size(), 30u);
    EXPECT_EQ(instrumentByListLine(1).shapeName, "suggear");
    EXPECT_EQ(instrumentByListLine(11).shapeName, "displayunit");
    EXPECT_EQ(instrumentsByStacking().front()->shapeName, "rev1led");
    EXPECT_EQ(instrumentsByStacking()[5]->shapeName, "gear1");
    EXPECT_EQ(instrumentsByStacking().back()->shapeName, "displayunit");
    EXPECT_FALSE(instrumentByShapeName("oppstrengthled")->showsTooltip);
}

TEST(Catalogue, ResolutionFacts) {
    EXPECT_EQ(resolutionInfo(CockpitResolution::VGA).pictureSize, (PixelSize{320, 200}));
    EXPECT_EQ(resolutionInfo(CockpitResolution::SVGA).pictureSize, (PixelSize{640, 480}));
    EXPECT_EQ(resolutionInfo(CockpitResolution::VGA).lcdUnitXFromGame, 112);
    EXPECT_EQ(resolutionInfo(CockpitResolution::VGA).lcdUnitXFromLayoutFile, 110);
    EXPECT_EQ(resolutionInfo(CockpitResolution::SVGA).lcdUnitXFromGame, 230);
    EXPECT_EQ(resolutionInfo(CockpitResolution::SVGA).lcdUnitXFromLayoutFile, 230);
    EXPECT_EQ(instrumentByShapeName("displayunit")->baseSize(CockpitResolution::VGA), (PixelSize{94, 38}));
}

}  // namespace
}  // namespace Pitwright
