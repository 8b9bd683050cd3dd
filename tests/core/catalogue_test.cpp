// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/game_picture.h"
#include "core/pcx_writer.h"
#include "support/pcx_fixtures.h"

namespace Pitwright {
namespace {

TEST(Catalogue, IndexLookupsFollowTheLayoutOrder) {
    // Index 0 is displayunit's Y value; 57 and 45 are X values, and 58 is a Y value.
    EXPECT_EQ(layoutIndexInfo(0).instrument->shapeName, "displayunit");
    EXPECT_EQ(layoutIndexInfo(0).axis, Axis::Y);
    EXPECT_EQ(layoutIndexInfo(57).instrument->shapeName, "reddamageled");
    EXPECT_EQ(layoutIndexInfo(57).axis, Axis::X);
    EXPECT_EQ(layoutIndexInfo(58).axis, Axis::Y);
    EXPECT_EQ(layoutIndexInfo(45).instrument->shapeName, "suggear");
    EXPECT_EQ(layoutIndexInfo(45).axis, Axis::X);
    // From index 1 on, the instrument each index names holds that same index in its field for that
    // axis. The index table and the instruments' own fields therefore agree.
    for (int index = 1; index < LayoutValueCount; ++index) {
        const LayoutIndexInfo info = layoutIndexInfo(index);
        EXPECT_EQ(info.axis == Axis::X ? info.instrument->xIndex : info.instrument->yIndex, index);
    }
}

TEST(Catalogue, WarningLedsCountBackwardsInTheirHints) {
    const Instrument* warn4 = instrumentByShapeName("warn4led");
    ASSERT_NE(warn4, nullptr);
    // warn4led's hint counts from the other end: its caption says "Warning 4" but its hint says
    // "1st Warning LED".
    EXPECT_EQ(warn4->hint, "1st Warning LED");
    EXPECT_EQ(warn4->listCaption, "Warning 4");
    EXPECT_EQ(warn4->listLine, 9);
    EXPECT_EQ(warn4->xIndex, 17);
    EXPECT_EQ(warn4->yIndex, 18);
    // An unknown shape name gives nullptr rather than throwing.
    EXPECT_EQ(instrumentByShapeName("nosuchled"), nullptr);
}

TEST(Catalogue, ListLinesAndStackingAreEachAPermutation) {
    std::set<int> lines, levels;
    std::set<std::string> names;
    for (const Instrument& instrument : instruments()) {
        lines.insert(instrument.listLine);
        levels.insert(instrument.stackingLevel);
        names.insert(std::string(instrument.shapeName));
        // Comparing addresses shows each lookup returns the very entry in instruments(), not a
        // copy.
        EXPECT_EQ(&instrumentByListLine(instrument.listLine), &instrument);
        EXPECT_EQ(&instrumentByNumber(instrument.number), &instrument);
    }
    // Thirty distinct list lines, stacking levels and names mean none of them repeats across the
    // instruments.
    EXPECT_EQ(lines.size(), 30u);
    EXPECT_EQ(levels.size(), 30u);
    EXPECT_EQ(names.size(), 30u);
    EXPECT_EQ(instrumentByListLine(1).shapeName, "suggear");
    EXPECT_EQ(instrumentByListLine(11).shapeName, "displayunit");
    // Stacking order runs from rev1led first to displayunit last.
    EXPECT_EQ(instrumentsByStacking().front()->shapeName, "rev1led");
    EXPECT_EQ(instrumentsByStacking()[5]->shapeName, "gear1");
    EXPECT_EQ(instrumentsByStacking().back()->shapeName, "displayunit");
    EXPECT_FALSE(instrumentByShapeName("oppstrengthled")->showsTooltip);
}

// What a player meets of each resolution's picture size: direct-patch
// --picture warns when a layout file's picture is not the size the game
// draws (640x480 SVGA, 320x200 VGA), whichever side differs.
TEST(Catalogue, APictureNotOfTheGamesSizeIsNamed) {
    struct Case {
        CockpitResolution resolution;
        int width, height;
        // An empty note means the picture matches and no note is expected.
        const char* note;  // empty: no note
    };
    const Case cases[] = {
        {CockpitResolution::SVGA, 640, 480, ""},
        {CockpitResolution::VGA, 320, 200, ""},
        {CockpitResolution::SVGA, 640, 400, "is 640x400; the game's SVGA cockpit is 640x480."},
        {CockpitResolution::SVGA, 600, 480, "is 600x480; the game's SVGA cockpit is 640x480."},
        {CockpitResolution::VGA, 320, 240, "is 320x240; the game's VGA cockpit is 320x200."},
        {CockpitResolution::VGA, 640, 480, "is 640x480; the game's VGA cockpit is 320x200."},
    };
    for (const Case& c : cases) {
        // Builds a PCX of the case's width and height and asks for the note against the case's
        // resolution.
        const auto pcx = encodePcx(Testing::pcxPatternPicture(8, 1, c.width, c.height));
        const std::string note = pictureMismatchNote(pcx, c.resolution);
        if (std::string(c.note).empty()) {
            EXPECT_EQ(note, "") << c.width << "x" << c.height;
        } else {
            // Matched as a substring, because the note may carry more text around this part.
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
        }
    }
}

}  // namespace
}  // namespace Pitwright
