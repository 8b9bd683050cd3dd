// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

namespace Pitwright {

// The program's own options. They are taken before Qt starts, so that
// --help and --version work without a display; Qt's own (-platform ...) and
// the layout file to open stay in the arguments.
struct ProgramOptions {
    bool help = false;
    bool version = false;
    bool plugins = true;  // false with --no-plugins
    // An option neither this program nor Qt knows: the reason, for a usage error (exit 2) before
    // any window opens.
    std::string usageError;
};

// Takes the options this program knows out of argv (up to "--"), keeping
// argv[argc] a null pointer. Qt's own options are left where they are.
ProgramOptions takeProgramOptions(int& argc, char* argv[]);

// The text of --help and --version on `out`; false when it could not be
// written (a full disk, a closed pipe). The help names the folders plug-ins
// are read from, when it is given them.
bool printProgramHelp(std::FILE* out, const std::string& pluginFolders = {});
bool printProgramVersion(std::FILE* out);

// A usage error: the reason and the usage line on `err`.
void printUsageError(std::FILE* err, const std::string& reason);

}  // namespace Pitwright
