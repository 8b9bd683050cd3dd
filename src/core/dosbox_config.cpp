// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dosbox_config.h"

#include <algorithm>
#include <charconv>

#include "core/ascii_case.h"

namespace Pitwright {

namespace {

// The one ASCII case fold (core/ascii_case).
std::string upper(std::string_view text) {
    return asciiUpperCase(text);
}

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

[[noreturn]] void refusePath(const char* what, const std::string& path, const char* reason) {
    throw DosBoxConfigError(std::string(what) + ' ' + path +
                            " cannot be given to DOSBox: " + reason + '.');
}

// A host path as one word of a DOSBox command. DOSBox groups a quoted word
// and has no escape for a quote inside one; its autoexec is a batch file, so
// '%' is doubled to stay a '%'. Blanks, other bytes and letter case pass as
// they are.
std::string quotedPath(const char* what, std::string path) {
    if (path.empty() || path.front() != '/') refusePath(what, path, "it is not a full path");
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.find('"') != std::string::npos) refusePath(what, path, "it holds a double quote");
    if (std::any_of(path.begin(), path.end(), isControl))
        refusePath(what, path, "it holds a line break or another control character");
    if (path.size() > MaxDosBoxPath)
        refusePath(what, path,
                   ("it is longer than " + std::to_string(MaxDosBoxPath) + " bytes").c_str());
    std::string quoted = "\"";
    for (char c : path) {
        quoted += c;
        if (c == '%') quoted += '%';
    }
    return quoted + '"';
}

bool isDosNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '~';
}

// The program as DOS runs it: a short name that DOS reads the same way
// (DOSBox would show a longer one under a made-up short name).
std::string dosProgramName(const std::string& program) {
    const auto dot = program.rfind('.');
    const std::string_view name = std::string_view(program).substr(0, dot);
    const std::string extension =
        dot == std::string::npos ? std::string() : upper(program.substr(dot + 1));
    const bool fits = !name.empty() && name.size() <= 8 &&
                      std::all_of(name.begin(), name.end(), isDosNameCharacter) &&
                      (extension == "EXE" || extension == "COM" || extension == "BAT");
    if (!fits) {
        throw DosBoxConfigError("DOSBox cannot run " + program +
                                ": DOS takes a name of up to 8 letters or digits with the "
                                "extension EXE, COM or BAT.");
    }
    return upper(program);
}

}  // namespace

CdSource cdSource(const DosBoxLaunch& launch) {
    if (!launch.cdImage.empty()) return CdSource::Image;
    if (!launch.cdFolder.empty()) return CdSource::Folder;
    return CdSource::None;
}

bool isDosBoxCycles(std::string_view value) {
    if (value.empty() || value == "max" || value == "auto") return true;
    if (value.front() == '0') return false;
    long number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    return error == std::errc() && end == value.data() + value.size() && number >= 1 &&
           number <= MaxDosBoxCycles;
}

std::string dosBoxConfiguration(const DosBoxLaunch& launch) {
    if (!isDosBoxCycles(launch.cycles)) {
        throw DosBoxConfigError("The CPU speed \"" + launch.cycles +
                                "\" is not one DOSBox takes: choose \"max\", \"auto\" or a number "
                                "of cycles from 1 to " +
                                std::to_string(MaxDosBoxCycles) + " in the Configuration Center.");
    }
    const std::string program = dosProgramName(launch.program);
    const std::string game = quotedPath("The game folder", launch.gameFolder);

    std::string text =
        "# Pitwright's settings for one start of the game, read after the player's own\n"
        "# DOSBox configuration; removed when DOSBox ends.\n\n";
    if (!launch.cycles.empty()) text += "[cpu]\ncycles=" + launch.cycles + "\n\n";
    text += "[autoexec]\n";
    // The player's own [autoexec] runs first and may have mounted C: or D:.
    text += "mount -u c\nmount c " + game + "\n";
    switch (cdSource(launch)) {
        case CdSource::Image: {
            const std::string image = quotedPath("The CD image", launch.cdImage);
            const bool cueSheet = upper(launch.cdImage).ends_with(".CUE");
            text += "mount -u d\nimgmount d " + image + (cueSheet ? " -t cdrom\n" : " -t iso\n");
            break;
        }
        case CdSource::Folder:
            text += "mount -u d\nmount d " + quotedPath("The CD folder", launch.cdFolder) +
                    " -t cdrom\n";
            break;
        case CdSource::None:
            break;
    }
    text += "c:\ncd \\\n" + program + "\nexit\n";
    return text;
}

}  // namespace Pitwright
