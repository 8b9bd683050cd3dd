// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/catalogue.h"
#include "core/cockpit_options.h"

namespace Pitwright {

// Raised when a demo game folder cannot be made; nothing the user owned has
// been touched.
class DemoGameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stand-in GP2.EXE is long enough for every offset the program reads or
// writes, the cockpit options beside the layout block included.
constexpr std::size_t DemoGameExeSize = 1310720;

// The first line of the README.txt that marks a folder as a stand-in made by
// this program (and so one that may be made again).
constexpr std::string_view DemoGameMarker =
    "This folder is a stand-in for a Grand Prix 2 installation, made by pitwright-cli make-demo.";

// A layout in which every display sits on the dashboard of the demo cockpit
// picture of that resolution. Every value fits the game's fields.
CockpitLayout demoLayout(CockpitResolution resolution);

// Cockpit options whose LEDs show every colour in the options dialog's
// previews.
CockpitOptions demoCockpitOptions();

// True when the folder holds the README.txt that marks a demo folder.
bool isDemoGameFolder(const std::filesystem::path& folder);

// Makes (or makes again) a demo game folder: README.txt, GP2.EXE with
// demoLayout in both resolutions, BITMAPS/CPITHI.PCX and CPITLOW.PCX, two
// more SVGA cockpits and a painting (painting.bmp) in collection/ and
// designs/sample.zlt. Creates the folder
// if needed; refuses a file, a non-empty folder that is not a demo folder, and
// a demo folder in which any of these is a symbolic link, something other
// than a file or folder, or write-protected (checked before the first write).
// The marker is written first. Every file is written atomically. Returns the
// files written. Raises DemoGameError (or FileWriteError when the disk fails).
std::vector<std::filesystem::path> makeDemoGame(const std::filesystem::path& folder);

}  // namespace Pitwright
