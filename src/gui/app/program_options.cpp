// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/program_options.h"

#include <string_view>

namespace Pitwright {

ProgramOptions takeProgramOptions(int& argc, char* argv[]) {
    ProgramOptions options;
    int kept = 1;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (!optionsEnded) {
            if (word == "--help" || word == "-h") {
                options.help = true;
                continue;
            }
            if (word == "--version") {
                options.version = true;
                continue;
            }
            if (word == "--no-plugins") {
                options.plugins = false;
                continue;
            }
            if (word == "--") {
                optionsEnded = true;
                continue;
            }
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return options;
}

namespace {

bool finished(std::FILE* out) {
    return std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace

bool printProgramHelp(std::FILE* out) {
    std::fprintf(out,
                 "Usage: pitwright [FILE.zlt]\n\n"
                 "Pitwright, a cockpit editor for Grand Prix 2. With a layout file named,\n"
                 "it opens that file at the start.\n\n"
                 "  --no-plugins  start without loading any plug-in\n"
                 "  --help        print this text\n"
                 "  --version     print the version\n\n"
                 "Qt's own options (-platform, -style, ...) are understood too. For scripts\n"
                 "and batch work see pitwright-cli --help.\n");
    return finished(out);
}

bool printProgramVersion(std::FILE* out) {
    std::fprintf(out, "pitwright %s\n", PITWRIGHT_VERSION);
    return finished(out);
}

}  // namespace Pitwright
