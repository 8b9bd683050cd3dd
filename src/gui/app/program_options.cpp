// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/program_options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Pitwright {

namespace {

// The options QApplication takes for itself (with one dash or two, the value
// after it or after an =): they pass through to Qt untouched.
using namespace std::string_view_literals;
// Options Qt reads a value for: "-style fusion" or "--style=fusion".
constexpr std::array qtValueOptions{"platform"sv,        "platformpluginpath"sv,
                                    "platformtheme"sv,   "plugin"sv,
                                    "qwindowgeometry"sv, "geometry"sv,
                                    "qwindowtitle"sv,    "title"sv,
                                    "qwindowicon"sv,     "icon"sv,
                                    "display"sv,         "name"sv,
                                    "style"sv,           "stylesheet"sv,
                                    "session"sv,         "visual"sv,
                                    "ncols"sv,           "cmap"sv,
                                    "fontengine"sv,      "dialogs"sv,
                                    "qmljsdebugger"sv};
// Options Qt reads without a value; written with "=" they are not recognised.
constexpr std::array qtFlags{"reverse"sv, "widgetcount"sv, "nograb"sv,
                             "dograb"sv,  "sync"sv,        "testability"sv};

// The Qt option the word starts, and whether its value is the next word.
bool isQtOption(std::string_view word, bool& valueFollows) {
    // A word without a leading dash, or a lone "-", is never an option.
    if (!word.starts_with('-') || word.size() < 2) return false;
    // "--style=fusion" and "-style=fusion" both leave "style=fusion"; a third dash stays on the
    // name, so no table matches it.
    word.remove_prefix(word.starts_with("--") ? 2 : 1);
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    if (std::find(qtFlags.begin(), qtFlags.end(), name) != qtFlags.end())
        return equals == std::string_view::npos;
    if (std::find(qtValueOptions.begin(), qtValueOptions.end(), name) == qtValueOptions.end())
        return false;
    // "-platform offscreen" sets this to true; "-platform=offscreen" sets it to false.
    valueFollows = equals == std::string_view::npos;
    return true;
}

// True only if the flush succeeds and the stream carries no error flag, so a write that failed
// earlier is caught here too.
bool finished(std::FILE* out) {
    return std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace

// Compacts argv in place; kept starts at 1, so argv[0] stays. "pitwright --no-plugins -style
// fusion a.zlt" leaves "pitwright -style fusion a.zlt" with argc 4.
ProgramOptions takeProgramOptions(int& argc, char* argv[]) {
    ProgramOptions options;
    int kept = 1;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        bool valueFollows = false;
        if (!optionsEnded && word.starts_with('-') && word != "-") {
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
            // "--" itself is dropped; every word after it is kept as an argument, even "--help".
            if (word == "--") {
                optionsEnded = true;
                continue;
            }
            if (isQtOption(word, valueFollows)) {
                argv[kept++] = argv[i];
                // A value option in the last place keeps no value word; it is passed on alone.
                if (valueFollows && i + 1 < argc) argv[kept++] = argv[++i];
                continue;
            }
            // Only the first unknown option is reported, but every unknown option is still left
            // out of argv.
            if (options.usageError.empty())
                options.usageError = "unknown option " + std::string(word);
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    // kept never exceeds the original argc, so this writes at most into the slot that already held
    // argv's null terminator.
    argv[argc] = nullptr;
    return options;
}

bool printProgramHelp(std::FILE* out, const std::string& pluginFolders) {
    std::fprintf(out,
                 "Usage: pitwright [--no-plugins] [FILE.zlt]\n\n"
                 "Pitwright, a cockpit editor for Grand Prix 2. With a layout file named,\n"
                 "it opens that file at the start.\n\n"
                 "  --no-plugins  start without loading any plug-in\n"
                 "  --help        print this text\n"
                 "  --version     print the version\n\n"
                 "Qt's own options (-platform, -style, ...) are understood too. For scripts\n"
                 "and batch work see pitwright-cli --help.\n");
    // The folder list is only printed when the caller supplies it.
    if (!pluginFolders.empty())
        std::fprintf(out, "\nPlug-ins are read from, in this order:\n%s", pluginFolders.c_str());
    std::fprintf(out,
                 "\nExit status: 0 done, 1 failed (the reason on standard error), 2 usage "
                 "error.\n");
    return finished(out);
}

bool printProgramVersion(std::FILE* out) {
    std::fprintf(out, "pitwright %s\n", PITWRIGHT_VERSION);
    return finished(out);
}

void printUsageError(std::FILE* err, const std::string& reason) {
    std::fprintf(err, "pitwright: %s; usage: pitwright [--no-plugins] [FILE.zlt] (see --help)\n",
                 reason.c_str());
}

}  // namespace Pitwright
