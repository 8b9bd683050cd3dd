/*
 * Builds a demo folder shaped like a game install. makeDemoGame checks the target and makes the
 * subfolders. It writes a README whose first line is DemoGameMarker, then an executable image of
 * zeros stamped with the game's identity values and holding demoLayout for both resolutions. It
 * also writes cockpit pictures as PCX files and a sample ZLT design. demoLayout places each
 * display by shape name from the Place and Row tables through put. isDemoGameFolder knows the
 * folder by that first README line, which lets checkTarget accept a folder made before so it can
 * be made again.
 */
#include "core/demo_game.h"

#include <fstream>
#include <span>
#include <string>
#include <system_error>

#include "core/atomic_file.h"
#include "core/game_exe.h"
#include "core/game_exe_patch.h"
#include "core/layout_patch.h"
#include "core/zlt_file.h"

namespace Pitwright {

namespace fs = std::filesystem;

namespace {

// One display placed at a fixed point, found by its shape name.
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

// A run of count displays named prefix1led to prefixNled, each step pixels right of the one
// before: the SVGA rev row puts rev1led..rev4led at x 250, 266, 282 and 298, all at y 318.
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

// Writes x and y into the layout slots the instrument names; an unknown shape name means the
// tables above are wrong, so it raises logic_error rather than DemoGameError.
void put(CockpitLayout& layout, std::string_view shapeName, int x, int y) {
    const Instrument* instrument = instrumentByShapeName(shapeName);
    if (!instrument) throw std::logic_error("demo layout names an unknown display");
    layout[instrument->xIndex] = x;
    layout[instrument->yIndex] = y;
}

// Follows the marker line in README.txt; isDemoGameFolder reads only that first line, so this text
// can change without older demo folders going unrecognised.
const char* const ReadmeText =
    "\n"
    "It is NOT the game. No file of Grand Prix 2 is included: GP2.EXE here is a\n"
    "file of zeros that only holds a cockpit layout at the places where the game\n"
    "keeps its own (and four numbers by which the program knows the game's file),\n"
    "and the pictures in BITMAPS/ and collection/ are simple\n"
    "drawings. Nothing here can be run or played.\n"
    "\n"
    "Use it to try Pitwright without owning the game: point the program at\n"
    "GP2.EXE in this folder, open \"Current &SVGA Cockpit\", \"Load Mask from GP2\",\n"
    "drag a display and \"&Patch GP2\". designs/sample.zlt is a layout file made\n"
    "from the SVGA cockpit.\n"
    "\n"
    "pitwright-cli make-demo may make this folder again; it replaces these files.\n";

// Writes the image to a staging file in the folder, lets `patch` change it in
// place, and only then renames it over the target.
template <typename Patch>
void writePatchedFile(const fs::path& target, const std::vector<std::uint8_t>& image, Patch patch) {
    // The staging name is the target plus ".making", for example designs/sample.zlt.making.
    fs::path staging = target;
    staging += ".making";
    writeFileAtomically(staging, image);
    std::error_code ec;
    // On a failed patch the half-made staging file is removed with the error_code form, so a
    // failed removal does not throw over the real error.
    if (!patch(staging)) {
        fs::remove(staging, ec);
        throw DemoGameError("cannot write the layout into " + target.string());
    }
    fs::rename(staging, target, ec);
    if (ec) {
        // The message is saved first because the remove below reuses ec.
        const std::string reason = ec.message();
        fs::remove(staging, ec);
        throw DemoGameError("cannot replace " + target.string() + ": " + reason);
    }
}

// create_directories reports no error for a folder already there, and the is_directory check makes
// sure a folder, not a file, stands at the path.
void makeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
        throw DemoGameError("cannot make the folder " + folder.string());
}

// A missing target and an empty folder are accepted; a non-empty one is accepted only when it is a
// demo folder, so files in any other folder are not replaced.
void checkTarget(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status)) return;
    if (!fs::is_directory(status))
        throw DemoGameError(folder.string() + " exists and is not a folder");
    // The iterator equals the end both for an empty folder and when the folder cannot be opened;
    // ec tells the two apart.
    if (fs::directory_iterator(folder, ec) == fs::directory_iterator()) {
        if (ec)
            throw DemoGameError("cannot read the folder " + folder.string() + ": " + ec.message());
        return;
    }
    if (!isDemoGameFolder(folder))
        throw DemoGameError(
            folder.string() +
            " is not empty and is not a demo game folder; give an empty or new folder");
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

// A missing or unreadable README makes the stream or getline fail, which gives false.
bool isDemoGameFolder(const fs::path& folder) {
    std::ifstream readme(folder / "README.txt");
    std::string firstLine;
    return readme && std::getline(readme, firstLine) && firstLine == DemoGameMarker;
}

// checkTarget runs before any folder is made, so a refused target is left as it was; returns the
// paths written, in the order written.
std::vector<fs::path> makeDemoGame(const fs::path& folder) {
    checkTarget(folder);
    makeFolder(folder);
    makeFolder(folder / "BITMAPS");
    makeFolder(folder / "collection");
    makeFolder(folder / "designs");

    std::vector<fs::path> written;
    auto writeWhole = [&written](const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        writeFileAtomically(path, bytes);
        written.push_back(path);
    };

    // The marker goes first, so a folder left half made can be made again.
    const std::string readme = std::string(DemoGameMarker) + "\n" + ReadmeText;
    writeWhole(folder / "README.txt", std::vector<std::uint8_t>(readme.begin(), readme.end()));

    const fs::path exe = folder / "GP2.EXE";
    // It carries the values that tell the game's executable from other files,
    // so the program patches it like the real one.
    std::vector<std::uint8_t> exeImage(DemoGameExeSize);
    // Stamping first and then applying both layout changes to the same image yields one executable
    // that holds the SVGA and VGA layouts.
    stampGameExeIdentity(exeImage);
    for (CockpitResolution resolution : {CockpitResolution::SVGA, CockpitResolution::VGA})
        applyGameExeChange(exeImage, gameExeLayoutChange(resolution, demoLayout(resolution)));
    writeWhole(exe, exeImage);

    // Kept because the same SVGA picture is written as CPITHI.PCX and also goes into the sample
    // design.
    const std::vector<std::uint8_t> svgaPicture =
        encodePcx(demoCockpitPicture(CockpitResolution::SVGA, DemoTheme::Classic));
    writeWhole(folder / "BITMAPS" / "CPITHI.PCX", svgaPicture);
    writeWhole(folder / "BITMAPS" / "CPITLOW.PCX",
               encodePcx(demoCockpitPicture(CockpitResolution::VGA, DemoTheme::Classic)));
    writeWhole(folder / "collection" / "red_cockpit.pcx",
               encodePcx(demoCockpitPicture(CockpitResolution::SVGA, DemoTheme::Red)));
    writeWhole(folder / "collection" / "blue_cockpit.pcx",
               encodePcx(demoCockpitPicture(CockpitResolution::SVGA, DemoTheme::Blue)));

    // The sample design, made the way "Save to ZLT File" makes one.
    const ZltAuthorInfo author{
        "Pitwright demo", "", "01.01.2024", "CPITHI.PCX",
        "A sample layout for the demo cockpit.\r\nNot a design for the real game."};
    const fs::path sample = folder / "designs" / "sample.zlt";
    // writeLayoutToZlt's result is negated, so the patch counts as done when that result converts
    // to false; only then is the staging file renamed over sample.zlt.
    writePatchedFile(sample, composeZltImage(CockpitResolution::SVGA, author, svgaPicture),
                     [](const fs::path& staging) {
                         return !writeLayoutToZlt(staging, demoLayout(CockpitResolution::SVGA));
                     });
    // Added after the rename, so the list holds the sample only once it exists under its final
    // name.
    written.push_back(sample);
    return written;
}

}  // namespace Pitwright
