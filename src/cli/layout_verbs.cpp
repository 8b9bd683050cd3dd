// The layout verbs: the game's layout table in GP2.EXE and the layout file.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cli/layout_json.h"
#include "cli/verbs.h"
#include "core/ansi_text.h"
#include "core/atomic_file.h"
#include "core/game_exe.h"
#include "core/layout_patch.h"
#include "core/zlt_file.h"

namespace Pitwright::Cli {

namespace {

CockpitResolution resolutionFromWord(std::string word) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "svga") return CockpitResolution::SVGA;
    if (word == "vga") return CockpitResolution::VGA;
    throw BadUsage("--res must be svga or vga, not '" + word + "'");
}

std::optional<CockpitResolution> resolutionOption(const Arguments& args) {
    const std::string* word = args.option("--res");
    return word ? std::optional(resolutionFromWord(*word)) : std::nullopt;
}

std::string readTextFile(const std::filesystem::path& path, std::uintmax_t limit) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw Failed("cannot read " + path.string() + ": " + ec.message());
    if (size > limit)
        throw Failed(path.string() + " is too large (" + std::to_string(size) + " bytes, at most " +
                     std::to_string(limit) + ")");
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw Failed("cannot read " + path.string());
    return text;
}

LayoutFromJson readLayoutJson(const std::string& path) {
    return parseLayoutJson(readTextFile(path, 1 << 20), path);
}

Failed resolutionDisagrees(const std::string& source, CockpitResolution stored,
                           CockpitResolution asked) {
    return Failed(source + " holds a " + std::string(resolutionName(stored)) + " layout, not " +
                  std::string(resolutionName(asked)));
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
        throw Failed("cannot read the layout from " + exe.string() + ": " + error.what());
    }
    return layout;
}

}  // namespace

int runShowLayout(const Arguments& args) {
    const CockpitResolution resolution = *resolutionOption(args);
    const CockpitLayout layout = readGameExeLayout(args.positional[0], resolution);
    if (args.flag("--json"))
        std::printf("{\n  %s\n}\n", layoutJsonMembers(resolution, layout).c_str());
    else
        printLayoutTable(layout);
    return Success;
}

int runWriteLayout(const Arguments& args) {
    const CockpitResolution resolution = *resolutionOption(args);
    const std::filesystem::path exe = args.positional[0];
    const LayoutFromJson input = readLayoutJson(args.positional[1]);
    if (input.resolution && input.resolution != resolution)
        throw resolutionDisagrees(args.positional[1], *input.resolution, resolution);
    if (const auto problem = checkLayoutForGameExe(exe, resolution, input.layout))
        throw Failed(problem->message);
    if (const auto failed = writeLayoutToGameExe(exe, resolution, input.layout))
        throw Failed("writing " + valueName(*failed) + " into " + exe.string() +
                     " failed; the values before it were written");
    return Success;
}

int runZltInfo(const Arguments& args) {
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
            layoutJsonMembers(contents.resolution, layout).c_str());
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

int runZltExtract(const Arguments& args) {
    const ZltContents contents = readZltFile(args.positional[0]);
    writeFileAtomically(args.positional[1], contents.picture);
    return Success;
}

int runZltCreate(const Arguments& args) {
    const std::string& picturePath = *args.option("--picture");
    const std::string* layoutPath = args.option("--layout");
    const std::string* exePath = args.option("--from-exe");
    auto resolution = resolutionOption(args);
    if ((layoutPath != nullptr) == (exePath != nullptr))
        throw BadUsage("give either --layout or --from-exe");
    if (exePath && !resolution) throw BadUsage("--from-exe needs --res");

    ZltFileContents file;
    if (layoutPath) {
        const LayoutFromJson input = readLayoutJson(*layoutPath);
        if (input.resolution && resolution && input.resolution != resolution)
            throw resolutionDisagrees(*layoutPath, *input.resolution, *resolution);
        if (!input.resolution && !resolution)
            throw BadUsage(*layoutPath + " names no resolution: give --res");
        resolution = resolution ? resolution : input.resolution;
        file.layout = input.layout;
    } else {
        file.layout = readGameExeLayout(*exePath, *resolution);
    }
    file.resolution = *resolution;
    if (const auto problem = checkLayoutForZlt(file.resolution, file.layout))
        throw Failed(problem->message);

    const std::string picture = readTextFile(picturePath, Zlt::PictureCapacity);
    file.picture.assign(picture.begin(), picture.end());
    auto text = [&args](std::string_view option) {
        const std::string* value = args.option(option);
        return value ? utf8ToAnsi(*value) : std::string();
    };
    file.author = {text("--name"), text("--email"), text("--date"),
                   utf8ToAnsi(std::filesystem::path(picturePath).filename().string()),
                   text("--comment")};
    writeZltFile(args.positional[0], file);
    return Success;
}

}  // namespace Pitwright::Cli
