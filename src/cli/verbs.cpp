// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/verbs.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace Pitwright::Cli {

// One line per verb: declare its run function here and list it below.
int runDecodePcx(const Arguments& args);
int runShowLayout(const Arguments& args);
int runWriteLayout(const Arguments& args);
int runShowOptions(const Arguments& args);
int runSetOptions(const Arguments& args);
int runZltInfo(const Arguments& args);
int runZltExtract(const Arguments& args);
int runZltCreate(const Arguments& args);
int runMakeDemo(const Arguments& args);
int runDirectPatch(const Arguments& args);
int runImportPicture(const Arguments& args);

std::span<const Verb> verbs() {
    static const std::vector<Verb> table{
        {"decode-pcx",
         "decode-pcx IN.pcx OUT.ppm|OUT.png",
         "decode a PCX picture into a PNG (when OUT ends in .png) or a binary PPM (RGB, top line "
         "first)",
         2,
         {},
         {},
         {},
         runDecodePcx},
        {"import-picture",
         "import-picture IN OUT.pcx --palette-from P.pcx [--res svga|vga] [--dither] [--resize "
         "sharp|smooth]",
         "make a picture (PNG, JPEG, BMP, GIF, PCX) into an 8-bit cockpit PCX in the colours of "
         "P.pcx (nearest by eye, --dither: Floyd-Steinberg); another size is scaled with "
         "--resize; says the size and whether it fits a layout file",
         2,
         {"--palette-from", "--res", "--resize"},
         {"--dither"},
         {"--palette-from"},
         runImportPicture},
        {"show-layout",
         "show-layout GP2.EXE --res svga|vga [--json]",
         "print the 59 layout values kept in GP2.EXE",
         1,
         {"--res"},
         {"--json"},
         {"--res"},
         runShowLayout},
        {"write-layout",
         "write-layout GP2.EXE --res svga|vga LAYOUT.json [--force]",
         "check a layout and write it into GP2.EXE (--force: also a file that does not look "
         "like the game's)",
         2,
         {"--res"},
         {"--force"},
         {"--res"},
         runWriteLayout},
        {"show-options",
         "show-options GP2.EXE [--json]",
         "print the cockpit options kept in GP2.EXE: driver aids per level, fuel option, LEDs",
         1,
         {},
         {"--json"},
         {},
         runShowOptions},
        {"set-options",
         "set-options GP2.EXE OPTIONS.json [--force]",
         "check cockpit options (as show-options --json prints them; members left out stay) "
         "and write them into GP2.EXE",
         2,
         {},
         {"--force"},
         {},
         runSetOptions},
        {"zlt-info",
         "zlt-info FILE.zlt [--json]",
         "print a layout file's author block, picture size and layout",
         1,
         {},
         {"--json"},
         {},
         runZltInfo},
        {"zlt-extract",
         "zlt-extract FILE.zlt OUT.pcx",
         "write the picture stored in a layout file",
         2,
         {},
         {},
         {},
         runZltExtract},
        {"zlt-create",
         "zlt-create OUT.zlt --picture P.pcx (--layout LAYOUT.json | --from-exe GP2.EXE --res "
         "svga|vga) [--name N] [--email E] [--date D] [--comment C]",
         "make a layout file",
         1,
         {"--picture", "--layout", "--from-exe", "--res", "--name", "--email", "--date",
          "--comment"},
         {},
         {"--picture"},
         runZltCreate},
        {"direct-patch",
         "direct-patch FILE.zlt GP2.EXE [--picture] [--backup] [--force]",
         "write a layout file's layout into GP2.EXE in the file's resolution; --picture puts "
         "its picture in place of the game's (--backup keeps the old one as .bak), --force "
         "patches a GP2.EXE that does not look like the game's",
         2,
         {},
         {"--picture", "--backup", "--force"},
         {},
         runDirectPatch},
        {"make-demo",
         "make-demo DIR",
         "make a folder that stands in for a game installation (not the game), for trying the "
         "program",
         1,
         {},
         {},
         {},
         runMakeDemo},
    };
    return table;
}

const std::string* Arguments::option(std::string_view name) const {
    for (const auto& [key, value] : options)
        if (key == name) return &value;
    return nullptr;
}

bool Arguments::flag(std::string_view name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

Arguments parseArguments(const Verb& verb, const std::vector<std::string>& words) {
    auto listed = [](const std::vector<std::string_view>& names, std::string_view word) {
        return std::find(names.begin(), names.end(), word) != names.end();
    };
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || !word.starts_with("-") || word == "-") {
            if (word.empty()) throw BadUsage("an empty name");
            parsed.positional.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (listed(verb.valueOptions, word)) {
            if (i + 1 >= words.size()) throw BadUsage(word + " needs a value");
            if (parsed.option(word)) throw BadUsage(word + " given twice");
            parsed.options.emplace_back(word, words[++i]);
        } else if (listed(verb.flags, word)) {
            parsed.flags.push_back(word);
        } else {
            throw BadUsage("unknown option " + word);
        }
    }
    if (parsed.positional.size() != verb.positionalCount)
        throw BadUsage(parsed.positional.size() < verb.positionalCount ? "too few names"
                                                                       : "too many names");
    for (const std::string_view required : verb.requiredOptions)
        if (!parsed.option(required)) throw BadUsage(std::string(required) + " is needed");
    return parsed;
}

std::string escapedForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        char escape[8];
        if (byte == '\n' || byte == '\r' || byte == '\t') {
            out += byte == '\n' ? "\\n" : byte == '\r' ? "\\r" : "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // The C1 controls in UTF-8: some terminals obey them as well.
            std::snprintf(escape, sizeof escape, "\\u%04X", next);
            out += escape;
            ++i;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

int runVerb(const Verb& verb, const std::vector<std::string>& words) {
    const std::string name(verb.name);
    auto report = [&name](std::string_view message) {
        std::fprintf(stderr, "pitwright-cli %s: %s\n", name.c_str(),
                     escapedForTerminal(message).c_str());
    };
    try {
        return verb.run(parseArguments(verb, words));
    } catch (const BadUsage& usage) {
        report(std::string(usage.what()) + "; usage: pitwright-cli " + std::string(verb.usage));
        return UsageError;
    } catch (const std::bad_alloc&) {
        report("not enough memory");
    } catch (const std::exception& error) {
        report(error.what());
    }
    return Failure;
}

}  // namespace Pitwright::Cli
