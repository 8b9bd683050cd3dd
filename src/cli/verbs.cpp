// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/verbs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
int runThumbnail(const Arguments& args);
int runImportPicture(const Arguments& args);
int runExportPalette(const Arguments& args);
int runExportTemplate(const Arguments& args);

std::span<const Verb> verbs() {
    // Built once, on the first call, and kept for the program's life, so the span returned below
    // stays valid. Each entry gives, in the order of Verb's fields: the name, the usage, the
    // summary, the details, the number of plain names, the options that take a value, the flags,
    // the options that must be given, and the run function.
    static const std::vector<Verb> table{
        {"decode-pcx",
         "decode-pcx IN.pcx OUT.ppm|OUT.png",
         "decode a PCX picture into a PNG (when OUT ends in .png) or a binary PPM (RGB, top line "
         "first)",
         "OUT may be - for standard output (PPM).",
         2,
         {},
         {},
         {},
         runDecodePcx},
        {"import-picture",
         "import-picture IN OUT.pcx --palette-from P.pcx [--res svga|vga] [--dither] "
         "[--dither-method "
         "fs|ordered] [--dither-strength 0-100] [--serpentine] [--keep-out 0-15,240-255] [--resize "
         "sharp|smooth]",
         "make a picture (PNG, JPEG, BMP, GIF, TIFF, PCX) into an 8-bit cockpit PCX in the colours "
         "of "
         "P.pcx (nearest by eye, --dither: Floyd-Steinberg); another size is scaled with "
         "--resize; says the size and whether it fits a layout file",
         "IN is read whole (at most 16384 pixels a side) by the program's own reader: the stored "
         "colours are taken (gamma and colour profiles left aside), 16-bit channels scaled "
         "exactly, CMYK JPEG made RGB, transparent parts laid over black; a picture cut short is "
         "refused. OUT is never one of the inputs, the game's cockpit pictures or GP2.EXE. The "
         "size of OUT and whether it fits in a layout file (150001 bytes) go to standard error. "
         "--dither-method ordered dithers with a Bayer 8x8 pattern; --dither-strength sets how "
         "much of the error (or the pattern) is applied (100 when not given); --serpentine runs "
         "every other line from right to left. --keep-out lists palette entries the picture "
         "never uses (indices and ranges); they stay in the PCX's palette. A pixel that is "
         "exactly a palette colour keeps it.",
         2,
         {"--palette-from", "--res", "--resize", "--dither-method", "--dither-strength",
          "--keep-out"},
         {"--dither", "--serpentine"},
         {"--palette-from"},
         runImportPicture},
        {"export-palette",
         "export-palette P.pcx OUT.gpl|OUT.act|OUT.pal|OUT.png",
         "write the 256 colours of an 8-bit PCX (a cockpit picture) as a paint program's palette",
         "The format follows OUT's extension: .gpl a GIMP palette (GIMP, Krita, Inkscape, "
         "MyPaint), "
         ".act an Adobe colour table, .pal a JASC palette (Paint Shop Pro, Aseprite), .png a "
         "picture of "
         "16x16 swatches whose own palette is the 256 colours in order. OUT is never the input, "
         "the "
         "game's cockpit pictures or GP2.EXE.",
         2,
         {},
         {},
         {},
         runExportPalette},
        {"export-template",
         "export-template PICTURE.pcx GP2.EXE|LAYOUT.zlt OUT.ora",
         "write a template to paint on: the cockpit picture with the displays' zones above it, "
         "as OpenRaster",
         "OUT is an OpenRaster file (GIMP, Krita, MyPaint): the picture (640x480 or 320x200, "
         "any picture Import Picture reads) as the bottom layer \"Cockpit\", above it a stack "
         "\"Displays\" of one layer per display, named for it, holding its outline where the "
         "layout puts it (a layout file's, or GP2.EXE's for the picture's resolution). Hide the "
         "stack before saving the painting for import-picture, which reads .ora and uses the "
         "visible layers.",
         3,
         {},
         {},
         {},
         runExportTemplate},
        {"show-layout",
         "show-layout GP2.EXE --res svga|vga [--json]",
         "print the 59 layout values kept in GP2.EXE",
         "--json prints {\"resolution\", \"values\": [59 integers], \"instruments\": {each "
         "display by name: {\"x\", \"y\"}}}, which write-layout reads back.",
         1,
         {"--res"},
         {"--json"},
         {"--res"},
         runShowLayout},
        {"write-layout",
         "write-layout GP2.EXE --res svga|vga LAYOUT.json [--force]",
         "check a layout and write it into GP2.EXE (--force: also a file that does not look "
         "like the game's)",
         "LAYOUT.json may be - for standard input. It is what show-layout --json prints: "
         "\"values\" (59 integers), \"instruments\" (every display by name with its \"x\" and "
         "\"y\"; the LCD unit \"displayunit\" has only \"y\") or both, which must then agree; "
         "\"resolution\" is optional and must match --res. Other members are refused.",
         2,
         {"--res"},
         {"--force"},
         {"--res"},
         runWriteLayout},
        {"show-options",
         "show-options GP2.EXE [--json]",
         "print the cockpit options kept in GP2.EXE: driver aids per level, fuel option, LEDs",
         "--json prints {\"levels\": {\"Rookie\": [driver aids], ...}, \"fuel\": true|false, "
         "\"revLeds\": [4 x {\"colour\", \"rpm\"}], \"warningLeds\": [4 colours]}; a value "
         "the game does not know is null.",
         1,
         {},
         {"--json"},
         {},
         runShowOptions},
        {"set-options",
         "set-options GP2.EXE OPTIONS.json [--force]",
         "check cockpit options (as show-options --json prints them; members left out stay) "
         "and write them into GP2.EXE",
         "OPTIONS.json may be - for standard input (at most 1 MiB). Members left out or null "
         "keep what GP2.EXE holds; an unknown member, a member given twice and nesting deeper "
         "than 32 levels are refused.",
         2,
         {},
         {"--force"},
         {},
         runSetOptions},
        {"zlt-info",
         "zlt-info FILE.zlt [--json]",
         "print a layout file's author block, picture size and layout",
         "--json prints {\"version\", \"name\", \"email\", \"date\", \"pictureName\", "
         "\"comment\", \"pictureSize\"} and the layout as show-layout --json does.",
         1,
         {},
         {"--json"},
         {},
         runZltInfo},
        {"zlt-extract",
         "zlt-extract FILE.zlt OUT.pcx",
         "write the picture stored in a layout file",
         "OUT.pcx may be - for standard output.",
         2,
         {},
         {},
         {},
         runZltExtract},
        {"zlt-create",
         "zlt-create OUT.zlt --picture P.pcx (--layout LAYOUT.json | --from-exe GP2.EXE --res "
         "svga|vga) [--name N] [--email E] [--date D] [--comment C]",
         "make a layout file",
         "--layout may be - for standard input; it reads what write-layout reads. A text "
         "longer than its field (name and e-mail 99 characters, date 10, comment 150, picture "
         "name 61) is cut, and a character the file cannot hold becomes ?: each is warned "
         "about on standard error.",
         1,
         {"--picture", "--layout", "--from-exe", "--res", "--name", "--email", "--date",
          "--comment"},
         {},
         {"--picture"},
         runZltCreate},
        {"thumbnail",
         "thumbnail FILE.zlt OUT.png [--size N]",
         "write the picture of a layout file as a PNG at most N pixels wide and high "
         "(default 256), for file managers",
         "The layout file is checked as zlt-info checks it; nothing but OUT.png is written. "
         "OUT.png may be - for standard output. N is from 1 to 1024.",
         2,
         {"--size"},
         {},
         {},
         runThumbnail},
        {"direct-patch",
         "direct-patch FILE.zlt GP2.EXE [--picture] [--backup] [--force]",
         "write a layout file's layout into GP2.EXE in the file's resolution; --picture puts "
         "its picture in place of the game's (--backup keeps the old one as .bak unless an "
         "earlier backup is there), --force patches a GP2.EXE that does not look like the "
         "game's and installs a picture that does not decode",
         "",
         2,
         {},
         {"--picture", "--backup", "--force"},
         {},
         runDirectPatch},
        {"make-demo",
         "make-demo DIR",
         "make a folder that stands in for a game installation (not the game), for trying the "
         "program",
         "",
         1,
         {},
         {},
         {},
         runMakeDemo},
    };
    // The span only views the static vector; the table is never copied.
    return table;
}

// A linear search that returns the first pair with this name, or null when the option was not
// given. Since parseArguments stores each name at most once, the first pair is the only one. The
// pointer points into options.
const std::string* Arguments::option(std::string_view name) const {
    for (const auto& [key, value] : options)
        if (key == name) return &value;
    return nullptr;
}

// True when the flag appears at least once. parseArguments does not refuse a flag given twice and
// keeps both copies.
bool Arguments::flag(std::string_view name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

// Words are read from left to right. Plain names are collected in order, each value option is
// stored once, flags are recorded, and any other word starting with - is refused. The counts and
// the required options are checked only after the last word, so the first problem met among the
// words is the one reported.
Arguments parseArguments(const Verb& verb, const std::vector<std::string>& words) {
    // A word must equal one of the names exactly: no prefix and no case folding.
    auto listed = [](const std::vector<std::string_view>& names, std::string_view word) {
        return std::find(names.begin(), names.end(), word) != names.end();
    };
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A word is a plain name after --, when it does not start with -, or when it is - alone,
        // which the verbs take for standard input or output.
        if (optionsEnded || !word.starts_with("-") || word == "-") {
            // An empty word would name no file, so it is refused wherever it stands, even after
            // --.
            if (word.empty()) throw BadUsage("an empty name");
            parsed.positional.push_back(word);
            continue;
        }
        // -- itself is dropped, and every later word, even one like --size, becomes a plain name.
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // --opt=value is the same as --opt value.
        const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
        // Only a word starting with -- is split at its first =. So --size=64 gives the name --size
        // and the value 64, while -s=64 keeps the whole word as its name and is refused below as
        // unknown.
        const std::string name = word.substr(0, equals);
        if (listed(verb.valueOptions, name)) {
            // With no =, the value is the next word, whatever it starts with, so --layout - and
            // --comment --x are both accepted. A value option that is the last word has no value.
            if (equals == std::string::npos && i + 1 >= words.size())
                throw BadUsage(name + " needs a value");
            // Checked before storing, so a second --res is refused even when both values agree.
            if (parsed.option(name)) throw BadUsage(name + " given twice");
            // ++i consumes the value word, so the loop does not read it again as a name or an
            // option.
            parsed.options.emplace_back(
                name, equals == std::string::npos ? words[++i] : word.substr(equals + 1));
        } else if (listed(verb.flags, name)) {
            // A flag written as --dither=1 is refused rather than having its value quietly
            // dropped.
            if (equals != std::string::npos) throw BadUsage(name + " takes no value");
            parsed.flags.push_back(name);
        } else {
            // Single-dash words such as -x land here, as do options that only another verb
            // accepts.
            throw BadUsage("unknown option " + name);
        }
    }
    // Example: with positionalCount 3, two names give "too few names" and four give "too many
    // names".
    if (parsed.positional.size() != verb.positionalCount)
        throw BadUsage(parsed.positional.size() < verb.positionalCount ? "too few names"
                                                                       : "too many names");
    // Only a value option found in options meets the requirement; a flag of the same name would
    // not.
    for (const std::string_view required : verb.requiredOptions)
        if (!parsed.option(required)) throw BadUsage(std::string(required) + " is needed");
    return parsed;
}

// The scan stops at --, so a --help after it is a plain name. It runs before parsing, so VERB
// --help prints help even when the other words would be a usage error; a value that reads --help,
// as in --name --help, also asks for help.
bool asksForHelp(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (word == "--") return false;
        if (word == "--help" || word == "-h") return true;
    }
    return false;
}

namespace {

// The text broken between words into lines of at most 78 characters.
void printWrapped(std::string_view text) {
    // A word longer than 78 characters is printed alone on its own line and is never cut.
    constexpr std::size_t width = 78;
    std::string line;
    while (!text.empty()) {
        // find returns npos when no space is left, and min turns that into the rest of the text,
        // the last word.
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        // Example: with a 75-character line, a 3-character word needs 75 + 1 + 3 = 79 > 78, so the
        // line is printed first and the word starts the next one.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            std::printf("%s\n", line.c_str());
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        // Skips the word and the one space after it; min keeps the last word from stepping past
        // the end.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    if (!line.empty()) std::printf("%s\n", line.c_str());
}

}  // namespace

// usage is a string_view that need not end in a zero byte, so %.*s prints exactly its size.
void printVerbHelp(const Verb& verb) {
    std::printf("Usage: pitwright-cli %.*s\n\n", static_cast<int>(verb.usage.size()),
                verb.usage.data());
    printWrapped(verb.summary);
    // Verbs whose details are empty, like make-demo, get no blank line and no second paragraph.
    if (!verb.details.empty()) {
        std::printf("\n");
        printWrapped(verb.details);
    }
    // These numbers are the ExitCode values that runVerb returns.
    std::printf("\nExit status: 0 done, 1 failed (the reason on standard error), 2 usage error.\n");
}

// Called after help and after every verb, so output lost to a full disk or a closed pipe becomes
// exit status 1.
void checkStandardOutput() {
    // errno is cleared first so that a value left over from earlier calls is not reported as the
    // reason; when nothing sets it, the message carries no reason.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    // ferror also catches a write that failed before this flush, even when the flush itself now
    // succeeds.
    if (flushed && !std::ferror(stdout)) return;
    const int error = errno;
    throw Failed(std::string("cannot write standard output") +
                 (error ? std::string(": ") + std::strerror(error) : std::string()));
}

// Works byte by byte. Tab, newline and carriage return become backslash escapes; the other bytes
// below 0x20 and 0x7F become a backslash-x escape with two hex digits; the UTF-8 pair for
// U+0080..U+009F becomes a backslash-u escape; every other byte, printable ASCII or other UTF-8,
// is copied as it is.
std::string escapedForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // 0 stands for "no next byte" and is never in 0x80..0x9F, so a lone 0xC2 at the end of the
        // text is copied unchanged.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        char escape[8];
        if (byte == '\n' || byte == '\r' || byte == '\t') {
            out += byte == '\n' ? "\\n" : byte == '\r' ? "\\r" : "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Example: ESC, byte 0x1B, becomes the four characters \x1B; the 8-byte buffer holds
            // these and the closing zero byte.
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

// Every outcome ends as an exit code. Help, or a finished verb, returns 0 or the verb's own
// result; BadUsage gives 2; any other std::exception gives 1 after one line on standard error.
int runVerb(const Verb& verb, const std::vector<std::string>& words) {
    // name is copied into a std::string so the report lambda can use c_str, which a string_view
    // lacks.
    const std::string name(verb.name);
    auto report = [&name](std::string_view message) {
        std::fprintf(stderr, "pitwright-cli %s: %s\n", name.c_str(),
                     escapedForTerminal(message).c_str());
    };
    try {
        if (asksForHelp(words)) {
            printVerbHelp(verb);
            checkStandardOutput();
            return Success;
        }
        // parseArguments raises BadUsage before run starts, so a verb never sees counts or options
        // that its table entry does not allow.
        const int result = verb.run(parseArguments(verb, words));
        // A script must learn that what it reads is cut short (a full disk,
        // a closed pipe), even when the work itself was done.
        checkStandardOutput();
        return result;
    } catch (const BadUsage& usage) {
        // BadUsage derives from std::runtime_error, so this handler must come before the
        // std::exception one; otherwise a usage error would exit with 1 instead of 2.
        report(std::string(usage.what()) + "; usage: pitwright-cli " + std::string(verb.usage));
        return UsageError;
    } catch (const std::bad_alloc&) {
        // Caught apart from std::exception so that the message is plain words rather than the
        // library's what() text.
        report("not enough memory");
    } catch (const std::exception& error) {
        // This includes Failed from run and from checkStandardOutput. The message goes through
        // escapedForTerminal because it can contain names read from files.
        report(error.what());
    }
    // Reached only from the two handlers above, which do not return themselves.
    return Failure;
}

}  // namespace Pitwright::Cli
