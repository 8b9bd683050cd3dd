// SPDX-License-Identifier: GPL-3.0-or-later
// export-template: the cockpit picture with a layer per display where the
// layout (GP2.EXE's for the picture's resolution, or a layout file's) puts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "core/catalogue.h"
#include "demo/demo_game.h"
#include "painting/openraster.h"
#include "support/gp2_exe_standin.h"
#include "support/pcx_fixtures.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;
using Testing::runCli;

class ExportTemplateTest : public ::testing::Test {
protected:
    // The demo is made through the tool's own make-demo verb. The ASSERT stops the test when no
    // demo can be made, since every check relies on it.
    void SetUp() override {
        ASSERT_EQ(runCli(folder_, {"make-demo", game().string()}).exitCode, 0);
    }
    fs::path game() const { return folder_ / "game"; }
    fs::path cockpit() const { return game() / "BITMAPS" / "CPITHI.PCX"; }
    // stack.xml is taken out of the OpenRaster archive and returned as text for substring checks.
    std::string stackOf(const fs::path& ora) const {
        const std::vector<std::uint8_t> file = Testing::readWholeFile(ora);
        const std::vector<std::uint8_t> xml = readOpenRasterEntry(file, "stack.xml", 1 << 20);
        return std::string(xml.begin(), xml.end());
    }
    Testing::ScratchFolder folder_;
};

// The search resumes one character after each match, so overlapping matches are counted: "aaa"
// occurs twice in "aaaa". Overlap cannot happen for "<layer ".
std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// The same picture is exported once against GP2.EXE and once against the demo's layout file. Both
// runs must give the same stack.
TEST_F(ExportTemplateTest, LayersStandWhereTheGameAndTheLayoutFilePutTheDisplays) {
    // One expected layer serves both sources, so the test holds only while the demo's executable
    // and sample.zlt both carry the demo's SVGA layout.
    const CockpitLayout layout = demoLayout(CockpitResolution::SVGA);
    const Instrument& gear = instrumentByListLine(0);
    // The demo's gear gauge, as the stack names and places it.
    const std::string gearLayer = "<layer name=\"" + std::string(gear.hint) +
                                  "\" src=\"data/layer1.png\" x=\"" +
                                  std::to_string(layout[gear.xIndex]) + "\" y=\"" +
                                  std::to_string(layout[gear.yIndex]) + "\"";
    for (const fs::path& source : {game() / "GP2.EXE", game() / "designs" / "sample.zlt"}) {
        SCOPED_TRACE(source.string());
        const fs::path out = folder_ / "template.ora";
        const auto result =
            runCli(folder_, {"export-template", cockpit().string(), source.string(), out.string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<std::uint8_t> file = Testing::readWholeFile(out);
        // The mimetype entry must be exactly image/openraster, as OpenRaster requires; at most 64
        // bytes of it are read.
        EXPECT_EQ(readOpenRasterEntry(file, "mimetype", 64),
                  (std::vector<std::uint8_t>{'i', 'm', 'a', 'g', 'e', '/', 'o', 'p', 'e', 'n', 'r',
                                             'a', 's', 't', 'e', 'r'}));
        const std::string stack = stackOf(out);
        // The image size comes from CPITHI.PCX, the 640x480 SVGA picture.
        EXPECT_NE(stack.find("<image version=\"0.0.5\" w=\"640\" h=\"480\">"), std::string::npos);
        EXPECT_NE(stack.find("<stack name=\"Displays\">"), std::string::npos);
        EXPECT_NE(stack.find("<layer name=\"Cockpit\""), std::string::npos);
        // One Cockpit layer plus one layer per display.
        EXPECT_EQ(countOf(stack, "<layer "), 31u) << "the cockpit and the 30 displays";
        EXPECT_NE(stack.find(gearLayer), std::string::npos) << stack.substr(0, 400);
    }
}

TEST_F(ExportTemplateTest, RefusalsWriteNothing) {
    // A 16x4 picture, the size neither cockpit resolution has.
    Testing::writeWholeFile(folder_ / "tiny.pcx",
                            Testing::pcxIndexedFile(16, 4, std::vector<std::uint8_t>(64, 3),
                                                    Testing::pcxDistinctPalette(13)));
    const fs::path exe = game() / "GP2.EXE";
    const auto exeBefore = Testing::readWholeFile(exe);
    struct Case {
        const char* why;
        fs::path picture, layout, out;
        int exitCode;
        const char* says;
    };
    // Output names are checked first, with exit code 2: a name that is not .ora, including the
    // game's own executable, is refused before anything is read. The picture's size and a layout
    // file of the other resolution are refusals with exit code 1.
    const Case cases[] = {
        {"not .ora", cockpit(), exe, folder_ / "t.png", 2, "OUT must end in .ora (OpenRaster)"},
        {"the game's own file", cockpit(), exe, exe, 2, "OUT must end in .ora"},
        {"not a cockpit's size", folder_ / "tiny.pcx", exe, folder_ / "t.ora", 1,
         "is 16x4; the game's cockpit pictures are 640x480 (SVGA) and 320x200 (VGA)"},
        {"a layout of the other resolution", game() / "BITMAPS" / "CPITLOW.PCX",
         game() / "designs" / "sample.zlt", folder_ / "t.ora", 1, "and the picture is VGA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto result = runCli(
            folder_, {"export-template", c.picture.string(), c.layout.string(), c.out.string()});
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // No case may leave either output name behind.
        EXPECT_FALSE(fs::exists(folder_ / "t.ora"));
        EXPECT_FALSE(fs::exists(folder_ / "t.png"));
    }
    EXPECT_EQ(Testing::readWholeFile(exe), exeBefore);
}

}  // namespace
}  // namespace Pitwright
