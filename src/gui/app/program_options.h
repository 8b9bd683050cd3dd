// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>

namespace Pitwright {

// The program's own options. They are taken before Qt starts, so that
// --help and --version work without a display; Qt's own (-platform ...) and
// the layout file to open stay in the arguments.
struct ProgramOptions {
    bool help = false;
    bool version = false;
    bool plugins = true;  // false with --no-plugins
};

// Takes the options this program knows out of argv (up to "--"), keeping
// argv[argc] a null pointer.
ProgramOptions takeProgramOptions(int& argc, char* argv[]);

// The text of --help and --version on `out`; false when it could not be
// written (a full disk, a closed pipe).
bool printProgramHelp(std::FILE* out);
bool printProgramVersion(std::FILE* out);

}  // namespace Pitwright
