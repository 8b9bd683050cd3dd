// SPDX-License-Identifier: GPL-3.0-or-later
// The cockpit options verbs: the driver aids, fuel option and LEDs in GP2.EXE.
#include <cstdio>
#include <string>

#include "cli/game_exe_problem.h"
#include "cli/input.h"
#include "cli/options_json.h"
#include "cli/verbs.h"
#include "core/cockpit_options.h"

namespace Pitwright::Cli {

namespace {

const char* colourText(const std::optional<LedState>& state) {
    return state ? LedStateNames[static_cast<std::size_t>(*state)].data() : "unknown";
}

void printOptions(const CockpitOptions& options) {
    std::printf("Driver aids:\n");
    for (int level = 0; level < DriverLevelCount; ++level) {
        std::string aids;
        for (int aid = 0; aid < DriverAidCount; ++aid)
            if (options.driverAids[level][aid])
                aids += (aids.empty() ? "" : ", ") + std::string(DriverAidNames[aid]);
        std::printf("  %-9s %s\n", std::string(DriverLevelNames[level]).c_str(),
                    aids.empty() ? "none" : aids.c_str());
    }
    std::printf("Always show CC\u00b4s fuel load: %s\n", !options.alwaysShowFuelLoad   ? "unknown"
                                                         : *options.alwaysShowFuelLoad ? "on"
                                                                                       : "off");
    std::printf("Rev LEDs (row, colour, engine speed):\n");
    for (int row = 0; row < RevLedCount; ++row)
        std::printf("  %d  %-7s %5d rpm\n", row + 1, colourText(options.revLeds[row]),
                    options.revLedSpeeds[row]);
    std::printf("Warning LEDs:\n");
    for (int led = 0; led < WarningLedCount; ++led)
        std::printf("  %d  %s\n", led + 1, colourText(options.warningLeds[led]));
}

}  // namespace

int runShowOptions(const Arguments& args) {
    const CockpitOptions options = readCockpitOptions(args.positional[0]);
    if (args.flag("--json"))
        std::printf("%s\n", cockpitOptionsJson(options).c_str());
    else
        printOptions(options);
    return Success;
}

int runSetOptions(const Arguments& args) {
    const std::filesystem::path exe = args.positional[0];
    const std::string& json = args.positional[1];
    // Only the options the text names are written, in one locked change: what
    // another program changes meanwhile in the others stays, and so does every
    // byte of an option left out, values this tool does not know included.
    CockpitOptionsEdit edit;
    applyCockpitOptionsJson(readInput(json, 1 << 20), json == "-" ? "standard input" : json, edit);
    if (const auto problem = editCockpitOptionsInGameExe(exe, edit, args.flag("--force")))
        throw Failed(gameExeProblemText(*problem));
    return Success;
}

}  // namespace Pitwright::Cli
