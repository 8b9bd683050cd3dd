// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/demo_game.h"

#include <limits>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "core/atomic_file.h"
#include "core/byte_patch.h"
#include "core/cockpit_options.h"
#include "core/game_exe_patch.h"
#include "core/game_exe_table.h"
#include "core/input_file.h"
#include "core/layout_patch.h"
#include "core/zlt_file.h"
#include "demo/demo_picture.h"

namespace Pitwright {

namespace fs = std::filesystem;

namespace {

struct Place {
    std::string_view shapeName;
    int x, y;
};

// Rev and warning LEDs in a row above the gear gauges, opposition LEDs left
// of the LCD unit, driver aids right of it, the rest below them.
constexpr Place SvgaPlaces[] = {
    {"gear1", 300, 340},      {"suggear", 326, 340},        {"statusled", 360, 345},
    {"pitstopled", 160, 430}, {"oppstrengthled", 200, 430}, {"reddamageled", 520, 425},
};
constexpr Place VgaPlaces[] = {
    {"gear1", 145, 143},     {"suggear", 161, 143},       {"statusled", 180, 146},
    {"pitstopled", 75, 180}, {"oppstrengthled", 95, 180}, {"reddamageled", 260, 176},
};

struct Row {
    std::string_view prefix;  // shape names prefix1 .. prefixN + "led"
    int count, x, y, step;
};
constexpr Row SvgaRows[] = {{"rev", 4, 250, 318, 16},
                            {"warn", 4, 340, 318, 16},
                            {"opp", 5, 150, 400, 16},
                            {"auto", 7, 440, 400, 18},
                            {"detail", 3, 460, 430, 12}};
constexpr Row VgaRows[] = {{"rev", 4, 122, 135, 7},
                           {"warn", 4, 170, 135, 7},
                           {"opp", 5, 70, 165, 7},
                           {"auto", 7, 215, 165, 9},
                           {"detail", 3, 225, 180, 8}};

void put(CockpitLayout& layout, std::string_view shapeName, int x, int y) {
    const Instrument* instrument = instrumentByShapeName(shapeName);
    if (!instrument) throw std::logic_error("demo layout names an unknown display");
    layout[instrument->xIndex] = x;
    layout[instrument->yIndex] = y;
}

const char* const ReadmeText =
    "\n"
    "It is NOT the game. No file of Grand Prix 2 is included: GP2.EXE here is a\n"
    "file of zeros that only holds a cockpit layout and cockpit options at the\n"
    "places where the game keeps its own (and four numbers by which the program\n"
    "knows the game's file), and the pictures in BITMAPS/ and collection/ are\n"
    "simple drawings (collection/painting.bmp is a painting to try Import\n"
    "Picture on). Nothing here can be run or played.\n"
    "\n"
    "Use it to try Pitwright without owning the game: point the program at\n"
    "GP2.EXE in this folder, open \"Current &SVGA Cockpit\", \"Load Mask from GP2\",\n"
    "drag a display and \"&Patch GP2\". designs/sample.zlt is a layout file made\n"
    "from the SVGA cockpit.\n"
    "\n"
    "pitwright-cli make-demo may make this folder again; it replaces these files.\n";

// The stand-in GP2.EXE: zeros, with the values by which the program knows the
// game's executable (so it is patched like the real one), both layouts where
// the game keeps them (damage parts included) and a set of cockpit options.
std::vector<std::uint8_t> demoGameExeImage() {
    std::vector<std::uint8_t> image(DemoGameExeSize, 0);
    stampGameExeIdentity(image);
    for (CockpitResolution resolution : {CockpitResolution::SVGA, CockpitResolution::VGA})
        applyGameExeChange(image, gameExeLayoutChange(resolution, demoLayout(resolution)));
    applyGameExeChange(image, cockpitOptionsChange(demoCockpitOptions()));
    return image;
}

// What the demo writes inside its folder, subfolders first.
const char* const DemoFolders[] = {"BITMAPS", "collection", "designs"};
const char* const DemoFiles[] = {"README.txt",
                                 "GP2.EXE",
                                 "BITMAPS/CPITHI.PCX",
                                 "BITMAPS/CPITLOW.PCX",
                                 "collection/red_cockpit.pcx",
                                 "collection/blue_cockpit.pcx",
                                 "collection/painting.bmp",
                                 "designs/sample.zlt"};

// Everything the demo would replace is checked before the first write: a
// symbolic link inside the folder could send a picture anywhere, and a
// write-protected file is the user's to keep.
void checkEntries(const fs::path& folder) {
    std::error_code ec;
    for (const char* name : DemoFolders) {
        const fs::file_status status = fs::symlink_status(folder / name, ec);
        if (fs::exists(status) && !fs::is_directory(status))
            throw DemoGameError((folder / name).string() +
                                (fs::is_symlink(status) ? " is a symbolic link; make-demo "
                                                          "follows no links inside its folder"
                                                        : " is not a folder"));
    }
    for (const char* name : DemoFiles) {
        const fs::path path = folder / name;
        const fs::file_status status = fs::symlink_status(path, ec);
        if (!fs::exists(status)) continue;
        if (fs::is_symlink(status))
            throw DemoGameError(
                path.string() +
                " is a symbolic link; make-demo follows no links inside its folder");
        if (!fs::is_regular_file(status)) throw DemoGameError(path.string() + " is not a file");
        if (isWriteProtected(path)) throw DemoGameError(path.string() + " is write-protected");
    }
}

void makeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
        throw DemoGameError("cannot make the folder " + folder.string());
}

void checkTarget(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status)) return;
    if (!fs::is_directory(status))
        throw DemoGameError(folder.string() + " exists and is not a folder");
    if (fs::directory_iterator(folder, ec) == fs::directory_iterator()) {
        if (ec)
            throw DemoGameError("cannot read the folder " + folder.string() + ": " + ec.message());
        return;
    }
    if (!isDemoGameFolder(folder))
        throw DemoGameError(
            folder.string() +
            " is not empty and is not a demo game folder; give an empty or new folder");
    checkEntries(folder);
}

}  // namespace

CockpitLayout demoLayout(CockpitResolution resolution) {
    const bool svga = resolution == CockpitResolution::SVGA;
    CockpitLayout layout;
    // Both Ys read back unchanged from the game's coded LCD byte.
    layout[0] = svga ? 379 : 158;
    for (const Place& place :
         svga ? std::span<const Place>(SvgaPlaces) : std::span<const Place>(VgaPlaces))
        put(layout, place.shapeName, place.x, place.y);
    for (const Row& row : svga ? std::span<const Row>(SvgaRows) : std::span<const Row>(VgaRows))
        for (int i = 0; i < row.count; ++i)
            put(layout, std::string(row.prefix) + std::to_string(i + 1) + "led",
                row.x + i * row.step, row.y);
    return layout;
}

CockpitOptions demoCockpitOptions() {
    CockpitOptions options;
    options.driverAids[0] = {true, true, true, false, true, true, true};  // Rookie
    options.driverAids[1] = {false, true, true, false, false, true, false};
    options.driverAids[2] = {false, true, false, false, false, false, false};
    options.alwaysShowFuelLoad = false;
    options.revLeds = {LedState::Red, LedState::Amber, LedState::Green, LedState::Green};
    options.revLedSpeeds = {13000, 12500, 12000, 11500};
    options.warningLeds = {LedState::Red, LedState::Amber, LedState::Amber, LedState::Green};
    return options;
}

bool isDemoGameFolder(const fs::path& folder) {
    // Through the one way in: a README.txt that is a FIFO, a folder or a huge
    // file is no marker of ours, and is never waited on nor read whole.
    std::vector<std::uint8_t> readme(4096);
    try {
        InputFile input(folder / "README.txt", std::numeric_limits<std::size_t>::max(),
                        InputKinds::Files);
        readme.resize(input.read(readme));
    } catch (const FileReadError&) {
        return false;
    }
    const std::string text(readme.begin(), readme.end());
    return text.substr(0, text.find('\n')) == DemoGameMarker;
}

std::vector<fs::path> makeDemoGame(const fs::path& folder) {
    checkTarget(folder);
    makeFolder(folder);

    std::vector<fs::path> written;
    auto writeWhole = [&written](const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        // The stand-in game's own files: made as the game operation.
        writeFileAtomically(path, bytes, WriteRules{.owner = TargetOwner::GameOperation});
        written.push_back(path);
    };

    // The marker goes first, before any subfolder, so a folder left half made
    // is always one that may be made again.
    const std::string readme = std::string(DemoGameMarker) + "\n" + ReadmeText;
    writeWhole(folder / "README.txt", std::vector<std::uint8_t>(readme.begin(), readme.end()));
    for (const char* name : DemoFolders) makeFolder(folder / name);

    writeWhole(folder / "GP2.EXE", demoGameExeImage());
    const std::vector<std::uint8_t> svgaPicture =
        encodePcx(demoCockpitPicture(CockpitResolution::SVGA, DemoTheme::Classic));
    writeWhole(folder / "BITMAPS" / "CPITHI.PCX", svgaPicture);
    writeWhole(folder / "BITMAPS" / "CPITLOW.PCX",
               encodePcx(demoCockpitPicture(CockpitResolution::VGA, DemoTheme::Classic)));
    writeWhole(folder / "collection" / "red_cockpit.pcx",
               encodePcx(demoCockpitPicture(CockpitResolution::SVGA, DemoTheme::Red)));
    writeWhole(folder / "collection" / "blue_cockpit.pcx",
               encodePcx(demoCockpitPicture(CockpitResolution::SVGA, DemoTheme::Blue)));
    writeWhole(folder / "collection" / "painting.bmp", demoPaintingBmp());

    // The sample design, made the way "Save to ZLT File" makes one.
    const ZltFileContents sample{
        CockpitResolution::SVGA, demoLayout(CockpitResolution::SVGA),
        ZltAuthorInfo{"Pitwright demo", "", "01.01.2024", "CPITHI.PCX",
                      "A sample layout for the demo cockpit.\r\nNot a design for the real game."},
        svgaPicture};
    writeZltFile(folder / "designs" / "sample.zlt", sample);
    written.push_back(folder / "designs" / "sample.zlt");
    return written;
}

}  // namespace Pitwright
