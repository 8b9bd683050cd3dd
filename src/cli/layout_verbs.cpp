// The layout verbs: the game's layout table in GP2.EXE and the layout file.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cli/json.h"
#include "cli/verbs.h"
#include "core/ansi_text.h"
#include "core/atomic_file.h"
#include "core/game_exe.h"
#include "core/layout_patch.h"
#include "core/zlt_file.h"

namespace Pitwright::Cli {

namespace {

// Bad input from a file or a failed operation: exit 1 with this message.
struct Failed {
    std::string message;
};
// A command line that makes no sense: exit 2.
struct BadUsage {
    std::string message;
};

// The command line split into positional words and --options with a value.
struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> flags;

    const std::string* option(std::string_view name) const {
        for (const auto& [key, value] : options)
            if (key == name) return &value;
        return nullptr;
    }
    bool flag(std::string_view name) const {
        return std::find(flags.begin(), flags.end(), name) != flags.end();
    }
};

Arguments parseArguments(const std::vector<std::string>& args,
                         std::initializer_list<std::string_view> withValue,
                         std::initializer_list<std::string_view> flags) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word.size() < 2 || word.compare(0, 2, "--") != 0) {
            parsed.positional.push_back(word);
        } else if (std::find(withValue.begin(), withValue.end(), word) != withValue.end()) {
            if (i + 1 >= args.size()) throw BadUsage{word + " needs a value"};
            if (parsed.option(word)) throw BadUsage{word + " given twice"};
            parsed.options.emplace_back(word, args[++i]);
        } else if (std::find(flags.begin(), flags.end(), word) != flags.end()) {
            parsed.flags.push_back(word);
        } else {
            throw BadUsage{"unknown option " + word};
        }
    }
    return parsed;
}

CockpitResolution resolutionFromWord(std::string word) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "svga") return CockpitResolution::SVGA;
    if (word == "vga") return CockpitResolution::VGA;
    throw BadUsage{"--res must be svga or vga, not '" + word + "'"};
}

std::optional<CockpitResolution> resolutionOption(const Arguments& args) {
    const std::string* word = args.option("--res");
    return word ? std::optional(resolutionFromWord(*word)) : std::nullopt;
}

std::string readTextFile(const std::filesystem::path& path, std::uintmax_t limit) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw Failed{"cannot read " + path.string() + ": " + ec.message()};
    if (size > limit)
        throw Failed{path.string() + " is too large (" + std::to_string(size) + " bytes, at most " +
                     std::to_string(limit) + ")"};
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw Failed{"cannot read " + path.string()};
    return text;
}

struct LayoutFromJson {
    std::optional<CockpitResolution> resolution;
    CockpitLayout layout;
};

LayoutFromJson readLayoutJson(const std::filesystem::path& path) {
    const JsonValue root = parseJson(readTextFile(path, 1 << 20));
    if (root.kind != JsonValue::Kind::Object) throw Failed{path.string() + ": not a JSON object"};
    LayoutFromJson result;
    if (const JsonValue* resolution = root.member("resolution")) {
        if (resolution->kind != JsonValue::Kind::String ||
            (resolution->string != "SVGA" && resolution->string != "VGA"))
            throw Failed{path.string() + ": \"resolution\" must be \"SVGA\" or \"VGA\""};
        result.resolution =
            resolution->string == "SVGA" ? CockpitResolution::SVGA : CockpitResolution::VGA;
    }
    const JsonValue* values = root.member("values");
    if (!values || values->kind != JsonValue::Kind::Array ||
        values->items.size() != LayoutValueCount)
        throw Failed{path.string() + ": \"values\" must be an array of 59 integers"};
    for (int index = 0; index < LayoutValueCount; ++index) {
        const JsonValue& value = values->items[static_cast<std::size_t>(index)];
        if (value.kind != JsonValue::Kind::Number ||
            value.number != static_cast<double>(static_cast<long long>(value.number)) ||
            value.number < -2147483648.0 || value.number > 2147483647.0)
            throw Failed{path.string() + ": value " + std::to_string(index) + " is not an integer"};
        result.layout[index] = static_cast<LayoutValue>(value.number);
    }
    return result;
}

std::string layoutJson(CockpitResolution resolution, const CockpitLayout& layout) {
    std::string out =
        "\"resolution\": " + jsonString(resolutionName(resolution)) + ",\n  \"values\": [";
    for (int index = 0; index < LayoutValueCount; ++index)
        out += (index ? ", " : "") + std::to_string(layout[index]);
    out += "],\n  \"instruments\": {";
    for (int number = 1; number <= InstrumentCount; ++number) {
        const Instrument& instrument =
            instrumentByNumber(number % InstrumentCount);  // the LCD unit last
        out += "\n    " + jsonString(instrument.shapeName) + ": {";
        if (instrument.xIndex >= 0)
            out += "\"x\": " + std::to_string(layout[instrument.xIndex]) + ", ";
        out += "\"y\": " + std::to_string(layout[instrument.yIndex]) + "}" +
               (number < InstrumentCount ? "," : "");
    }
    return out + "\n  }";
}

void printLayoutTable(const CockpitLayout& layout) {
    for (int index = 0; index < LayoutValueCount; ++index) {
        const LayoutIndexInfo info = layoutIndexInfo(index);
        std::printf(
            "%2d  %-15.*s %c  %d\n", index, static_cast<int>(info.instrument->shapeName.size()),
            info.instrument->shapeName.data(), info.axis == Axis::X ? 'X' : 'Y', layout[index]);
    }
}

std::string valueName(int index) {
    const LayoutIndexInfo info = layoutIndexInfo(index);
    return "value " + std::to_string(index) + " (" + std::string(info.instrument->shapeName) +
           (info.axis == Axis::X ? " X)" : " Y)");
}

CockpitLayout readGameExeLayout(const std::filesystem::path& exe, CockpitResolution resolution) {
    CockpitLayout layout;
    try {
        for (int index = 0; index < LayoutValueCount; ++index)
            layout[index] = ReadGameExeValue(exe, resolution, index);
    } catch (const GameExeError& error) {
        throw Failed{"cannot read the layout from " + exe.string() + ": " + error.what()};
    }
    return layout;
}

int showLayout(const std::vector<std::string>& words) {
    const Arguments args = parseArguments(words, {"--res"}, {"--json"});
    const auto resolution = resolutionOption(args);
    if (args.positional.size() != 1 || !resolution)
        throw BadUsage{"usage: show-layout GP2.EXE --res svga|vga [--json]"};
    const CockpitLayout layout = readGameExeLayout(args.positional[0], *resolution);
    if (args.flag("--json"))
        std::printf("{\n  %s\n}\n", layoutJson(*resolution, layout).c_str());
    else
        printLayoutTable(layout);
    return Success;
}

int writeLayout(const std::vector<std::string>& words) {
    const Arguments args = parseArguments(words, {"--res"}, {});
    const auto resolution = resolutionOption(args);
    if (args.positional.size() != 2 || !resolution)
        throw BadUsage{"usage: write-layout GP2.EXE --res svga|vga LAYOUT.json"};
    const std::filesystem::path exe = args.positional[0];
    const LayoutFromJson input = readLayoutJson(args.positional[1]);
    if (input.resolution && input.resolution != resolution)
        throw Failed{args.positional[1] + " holds a " +
                     std::string(resolutionName(*input.resolution)) + " layout, not " +
                     std::string(resolutionName(*resolution))};
    if (const auto problem = checkLayoutForGameExe(exe, *resolution, input.layout))
        throw Failed{problem->message};
    if (const auto problem = writeLayoutToGameExe(exe, *resolution, input.layout))
        throw Failed{problem->message};
    return Success;
}

int zltInfo(const std::vector<std::string>& words) {
    const Arguments args = parseArguments(words, {}, {"--json"});
    if (args.positional.size() != 1) throw BadUsage{"usage: zlt-info FILE.zlt [--json]"};
    const std::filesystem::path path = args.positional[0];
    const ZltContents contents = readZltFile(path);
    CockpitLayout layout;
    for (int index = 0; index < LayoutValueCount; ++index)
        layout[index] = ReadZltValue(path, index);
    const ZltAuthorInfo& author = contents.author;
    if (args.flag("--json")) {
        std::printf(
            "{\n  \"version\": %d,\n  \"name\": %s,\n  \"email\": %s,\n  \"date\": %s,\n  "
            "\"pictureName\": %s,\n"
            "  \"comment\": %s,\n  \"pictureSize\": %zu,\n  %s\n}\n",
            contents.version, jsonString(ansiToUtf8(author.AuthorName)).c_str(),
            jsonString(ansiToUtf8(author.AuthorEmail)).c_str(),
            jsonString(ansiToUtf8(author.BuildDate)).c_str(),
            jsonString(ansiToUtf8(author.PictureName)).c_str(),
            jsonString(ansiToUtf8(author.AuthorComment)).c_str(), contents.picture.size(),
            layoutJson(contents.resolution, layout).c_str());
        return Success;
    }
    std::printf(
        "Version:      1.%d\nResolution:   %s\nName:         %s\nE-mail:       %s\nDate:         "
        "%s\n"
        "Picture:      %s (%zu bytes)\nComment:\n%s\n\n",
        contents.version, std::string(resolutionName(contents.resolution)).c_str(),
        ansiToUtf8(author.AuthorName).c_str(), ansiToUtf8(author.AuthorEmail).c_str(),
        ansiToUtf8(author.BuildDate).c_str(), ansiToUtf8(author.PictureName).c_str(),
        contents.picture.size(), ansiToUtf8(author.AuthorComment).c_str());
    printLayoutTable(layout);
    return Success;
}

int zltExtract(const std::vector<std::string>& words) {
    const Arguments args = parseArguments(words, {}, {});
    if (args.positional.size() != 2) throw BadUsage{"usage: zlt-extract FILE.zlt OUT.pcx"};
    const ZltContents contents = readZltFile(args.positional[0]);
    writeFileAtomically(args.positional[1], contents.picture);
    return Success;
}

int zltCreate(const std::vector<std::string>& words) {
    const Arguments args = parseArguments(words,
                                          {"--picture", "--layout", "--from-exe", "--res", "--name",
                                           "--email", "--date", "--comment"},
                                          {});
    const std::string* picturePath = args.option("--picture");
    const std::string* layoutPath = args.option("--layout");
    const std::string* exePath = args.option("--from-exe");
    auto resolution = resolutionOption(args);
    if (args.positional.size() != 1 || !picturePath ||
        (layoutPath != nullptr) == (exePath != nullptr) || (exePath && !resolution))
        throw BadUsage{
            "usage: zlt-create OUT.zlt --picture P.pcx (--layout LAYOUT.json | --from-exe GP2.EXE "
            "--res svga|vga)"};

    CockpitLayout layout;
    if (layoutPath) {
        const LayoutFromJson input = readLayoutJson(*layoutPath);
        if (input.resolution && resolution && input.resolution != resolution)
            throw Failed{*layoutPath + " holds a " +
                         std::string(resolutionName(*input.resolution)) + " layout, not " +
                         std::string(resolutionName(*resolution))};
        if (!input.resolution && !resolution)
            throw BadUsage{*layoutPath + " names no resolution: give --res"};
        resolution = resolution ? resolution : input.resolution;
        layout = input.layout;
    } else {
        layout = readGameExeLayout(*exePath, *resolution);
    }
    if (const auto problem = checkLayoutForZlt(*resolution, layout)) throw Failed{problem->message};

    const std::string picture = readTextFile(*picturePath, Zlt::PictureCapacity);
    auto text = [&args](std::string_view option) {
        const std::string* value = args.option(option);
        return value ? utf8ToAnsi(*value) : std::string();
    };
    const ZltAuthorInfo author{text("--name"), text("--email"), text("--date"),
                               utf8ToAnsi(std::filesystem::path(*picturePath).filename().string()),
                               text("--comment")};
    const std::filesystem::path out = args.positional[0];
    writeFileAtomically(out,
                        composeZltImage(*resolution, author,
                                        std::vector<std::uint8_t>(picture.begin(), picture.end())));
    if (const auto failed = writeLayoutToZlt(out, layout))
        throw Failed{"writing " + valueName(*failed) + " into " + out.string() + " failed"};
    return Success;
}

int run(const char* verb, int (*body)(const std::vector<std::string>&),
        const std::vector<std::string>& args) {
    try {
        return body(args);
    } catch (const BadUsage& usage) {
        std::fprintf(stderr, "pitwright-cli %s: %s\n", verb, usage.message.c_str());
        return UsageError;
    } catch (const Failed& failure) {
        std::fprintf(stderr, "pitwright-cli %s: %s\n", verb, failure.message.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pitwright-cli %s: %s\n", verb, error.what());
    }
    return Failure;
}

}  // namespace

int runShowLayout(const std::vector<std::string>& args) {
    return run("show-layout", showLayout, args);
}
int runWriteLayout(const std::vector<std::string>& args) {
    return run("write-layout", writeLayout, args);
}
int runZltInfo(const std::vector<std::string>& args) {
    return run("zlt-info", zltInfo, args);
}
int runZltExtract(const std::vector<std::string>& args) {
    return run("zlt-extract", zltExtract, args);
}
int runZltCreate(const std::vector<std::string>& args) {
    return run("zlt-create", zltCreate, args);
}

}  // namespace Pitwright::Cli
