// SPDX-License-Identifier: GPL-3.0-or-later
// export-template PICTURE LAYOUT OUT.ora: a template to paint on, the cockpit
// picture with the displays' zones above it, as OpenRaster.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/verbs.h"
#include "core/ascii_case.h"
#include "core/atomic_file.h"
#include "core/game_exe.h"
#include "core/game_picture.h"
#include "core/zlt_file.h"
#include "cli/painting_readers.h"
#include "core/display_zones.h"
#include "painting/openraster.h"
#include "painting/painting_reader.h"

namespace Pitwright::Cli {

namespace {

// The layout and the LCD unit's X as a load of it into the editor gives them:
// a layout file's, or GP2.EXE's for the picture's resolution.
std::vector<DisplayZone> templateZones(const std::string& path, CockpitResolution resolution) {
    // The extension is compared in lower case, so LAYOUT.ZLT counts as a layout file too; any
    // other name is read below as the game's executable.
    if (asciiLowerCase(std::filesystem::path(path).extension().string()) == ".zlt") {
        ZltContents contents;
        try {
            contents = readZltFile(path);
        } catch (const ZltError& error) {
            throw Failed("cannot read the layout from " + path + ": " + error.what());
        }
        // A layout file carries its own resolution, and it must be the one the picture's size
        // chose; otherwise the template is refused before any zone is worked out.
        if (contents.resolution != resolution)
            throw Failed(path + " holds a " + std::string(resolutionName(contents.resolution)) +
                         " layout, and the picture is " + std::string(resolutionName(resolution)));
        return displayZones(contents.layout, resolutionInfo(resolution).lcdUnitXFromLayoutFile,
                            resolution);
    }
    // Every name not ending in .zlt lands here, and GameExeError becomes Failed just as ZltError
    // does above, so both failures reach the user as exit status 1.
    try {
        return displayZones(readGameExeLayout(path, resolution),
                            resolutionInfo(resolution).lcdUnitXFromGame, resolution);
    } catch (const GameExeError& error) {
        throw Failed("cannot read the layout from " + path + ": " + error.what());
    }
}

}  // namespace

int runExportTemplate(const Arguments& args) {
    const std::string& input = args.positional[0];
    const std::string& layout = args.positional[1];
    const std::string& output = args.positional[2];
    // The output name is checked before any input is read, so a wrong extension fails at once as a
    // usage error (exit status 2).
    if (asciiLowerCase(std::filesystem::path(output).extension().string()) != ".ora")
        throw BadUsage("OUT must end in .ora (OpenRaster): " + output);
    if (isGameFileTarget(output, {}))
        throw Failed(output + " is one of the game's files: write the template elsewhere");
    RgbPicture picture;
    try {
        picture = paintingReaders().readPictureFile(input, input);
    } catch (const PictureReadError& error) {
        throw Failed(error.what());
    }
    // Each resolution's picture size is compared in turn, and the last one to match wins; a
    // picture that matches neither leaves resolution empty and is refused just below.
    std::optional<CockpitResolution> resolution;
    for (const CockpitResolution r : {CockpitResolution::SVGA, CockpitResolution::VGA}) {
        const PixelSize size = resolutionInfo(r).pictureSize;
        if (picture.width == size.width && picture.height == size.height) resolution = r;
    }
    if (!resolution)
        throw Failed(input + " is " + std::to_string(picture.width) + "x" +
                     std::to_string(picture.height) +
                     "; the game's cockpit pictures are 640x480 (SVGA) and 320x200 (VGA)");
    std::vector<std::uint8_t> file;
    try {
        // templateZones runs inside this try, but only OpenRasterError is turned into Failed here;
        // the Failed that templateZones raises itself passes through unchanged.
        file = paintingReaders().cockpitTemplate(picture, templateZones(layout, *resolution));
    } catch (const OpenRasterError& error) {
        throw Failed(std::string("cannot make the template: ") + error.what());
    }
    // Naming the picture and the layout as inputs makes the write refuse an OUT that is the same
    // file as either of them, even when it is reached through a link.
    const std::filesystem::path inputs[] = {input, layout};
    writeFileAtomically(output, file, inputs);
    return Success;
}

}  // namespace Pitwright::Cli
