// SPDX-License-Identifier: GPL-3.0-or-later
// The layout verbs: the game's layout table in GP2.EXE and the layout file.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/game_exe_problem.h"
#include "cli/input.h"
#include "cli/layout_json.h"
#include "cli/verbs.h"
#include "core/ansi_text.h"
#include "core/ascii_case.h"
#include "core/atomic_file.h"
#include "core/game_exe_reader.h"
#include "core/layout_patch.h"
#include "core/layout_value_text.h"
#include "core/zlt_file.h"

namespace Pitwright::Cli {

namespace {

// Lowercasing first means SVGA, Svga and svga are all accepted; the message echoes the lowercased
// word.
CockpitResolution resolutionFromWord(std::string word) {
    word = asciiLowerCase(word);
    if (word == "svga") return CockpitResolution::SVGA;
    if (word == "vga") return CockpitResolution::VGA;
    throw BadUsage("--res must be svga or vga, not '" + word + "'");
}

// A missing --res gives nullopt; a --res with a bad word raises BadUsage rather than being
// ignored.
std::optional<CockpitResolution> resolutionOption(const Arguments& args) {
    const std::string* word = args.option("--res");
    return word ? std::optional(resolutionFromWord(*word)) : std::nullopt;
}

LayoutFromJson readLayoutJson(const std::string& path) {
    // The input is read with a cap of 1 << 20 bytes (1 MiB). The name from inputName is what
    // messages show for it.
    return parseLayoutJson(readInput(path, 1 << 20), inputName(path));
}

// Returns the error instead of throwing it, so each caller writes throw and the control flow stays
// visible there.
Failed resolutionDisagrees(const std::string& source, CockpitResolution stored,
                           CockpitResolution asked) {
    return Failed(source + " holds a " + std::string(resolutionName(stored)) + " layout, not " +
                  std::string(resolutionName(asked)));
}

void warn(const std::string& message) {
    // The prefix names zlt-create, the only verb whose path reaches storedText. The message is
    // escaped because it can carry option text.
    std::fprintf(stderr, "pitwright-cli zlt-create: warning: %s\n",
                 escapedForTerminal(message).c_str());
}

// The text in the file's code page. What the file cannot keep as given is
// told on stderr, since the file itself would keep quiet about it: characters
// without a byte in the code page (stored as ?) and text past the field's end
// (cut when the file is made; a comment's line breaks take two characters).
std::string storedText(const std::string& utf8, const std::string& field, Zlt::TextField capacity) {
    std::string ansi = utf8ToAnsi(utf8);
    // A round trip through the code page that changes the text shows that some character had no
    // byte and became ?.
    if (ansiToUtf8(ansi) != utf8)
        warn(field + " holds characters a layout file cannot hold; they are stored as ?");
    // The comment field is measured after line breaks become CR LF, so "a\nb" counts 4, not 3. The
    // comment field is recognised by its lengthOffset.
    const std::size_t length = capacity.lengthOffset == Zlt::CommentField.lengthOffset
                                   ? withCrLfLineBreaks(ansi).size()
                                   : ansi.size();
    if (length > capacity.capacity)
        warn(field + " is " + std::to_string(length) + " characters long; a layout file keeps " +
             std::to_string(capacity.capacity) + " of them");
    // The text is returned uncut; only the warning is given here.
    return ansi;
}

void printLayoutTable(const CockpitLayout& layout) {
    for (int index = 0; index < LayoutValueCount; ++index) {
        const LayoutIndexInfo info = layoutIndexInfo(index);
        // The %.*s form prints the string_view by length, since it need not end in a null byte.
        std::printf(
            "%2d  %-15.*s %c  %d\n", index, static_cast<int>(info.instrument->shapeName.size()),
            info.instrument->shapeName.data(), info.axis == Axis::X ? 'X' : 'Y', layout[index]);
    }
}

// The whole layout from one open under the shared lock: never half of a
// patch that another program is writing now.
CockpitLayout layoutFromGameExe(const std::filesystem::path& exe, CockpitResolution resolution) {
    try {
        return readGameExeLayout(exe, resolution);
    } catch (const GameExeError& error) {
        // The library error becomes Failed with the executable's path in front, giving one line on
        // stderr.
        throw Failed("cannot read the layout from " + exe.string() + ": " + error.what());
    }
}

}  // namespace

int runShowLayout(const Arguments& args) {
    // Dereferenced without a check: --res must already be present when this verb runs.
    const CockpitResolution resolution = *resolutionOption(args);
    const CockpitLayout layout = layoutFromGameExe(args.positional[0], resolution);
    // The members are wrapped in braces to make a complete object that parseLayoutJson reads back.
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
    // A file without "resolution" is taken as being for --res; a file that names a resolution must
    // name the same one.
    if (input.resolution && input.resolution != resolution)
        throw resolutionDisagrees(args.positional[1], *input.resolution, resolution);
    // Every check comes before the first byte; a file that is not the game's
    // is written only when the user says so.
    if (const auto problem =
            writeLayoutToGameExe(exe, resolution, input.layout, args.flag("--force")))
        throw Failed(gameExeProblemText(*problem));
    return Success;
}

int runZltInfo(const Arguments& args) {
    const std::filesystem::path path = args.positional[0];
    // One read: a pipe (<(cat design.zlt)) can be read only once.
    const ZltContents contents = readZltFile(path);
    const CockpitLayout& layout = contents.layout;
    const ZltAuthorInfo& author = contents.author;
    if (args.flag("--json")) {
        // Each text is converted from the code page to UTF-8 and quoted by jsonString, so the
        // output is valid JSON whatever the file holds.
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
    // Texts from the file are shown with their control characters escaped, so
    // that a crafted file can neither forge lines nor command the terminal;
    // the comment's own line breaks start indented lines.
    auto shown = [](const std::string& ansi) { return escapedForTerminal(ansiToUtf8(ansi)); };
    // Every break first becomes CR LF, and then the LF is dropped, leaving a lone CR as the split
    // point: "a\nb" becomes "a\r\nb", then "a\rb".
    std::string comment;
    for (const char c : withCrLfLineBreaks(author.AuthorComment))
        if (c != '\n') comment += c;
    std::string commentLines = "  ";
    for (std::size_t start = 0;;) {
        const std::size_t end = comment.find('\r', start);
        // Each piece is escaped on its own, so the "\n  " inserted between pieces stays a real
        // line break. When end is npos, substr takes the rest and the loop stops.
        commentLines += shown(comment.substr(start, end - start));
        if (end == std::string::npos) break;
        commentLines += "\n  ";
        start = end + 1;
    }
    // The version is printed as 1. followed by the stored number.
    std::printf(
        "Version:      1.%d\nResolution:   %s\nName:         %s\nE-mail:       %s\nDate:         "
        "%s\n"
        "Picture:      %s (%zu bytes)\nComment:\n%s\n\n",
        contents.version, std::string(resolutionName(contents.resolution)).c_str(),
        shown(author.AuthorName).c_str(), shown(author.AuthorEmail).c_str(),
        shown(author.BuildDate).c_str(), shown(author.PictureName).c_str(), contents.picture.size(),
        commentLines.c_str());
    printLayoutTable(layout);
    return Success;
}

int runZltExtract(const Arguments& args) {
    const std::filesystem::path input = args.positional[0];
    const ZltContents contents = readZltFile(input);
    // A target of "-" sends the picture to standard output through the same writer, finished by
    // commit.
    if (args.positional[1] == "-") {
        AtomicFileWriter out(AtomicFileWriter::StandardOutput{});
        out.write(contents.picture);
        out.commit();
    } else {
        writeFileAtomically(args.positional[1], contents.picture, std::span(&input, 1));
    }
    return Success;
}

int runZltCreate(const Arguments& args) {
    // Dereferenced without a check: --picture must be present.
    const std::string& picturePath = *args.option("--picture");
    const std::string* layoutPath = args.option("--layout");
    const std::string* exePath = args.option("--from-exe");
    auto resolution = resolutionOption(args);
    // Exactly one layout source is allowed; both together and neither are refused alike.
    if ((layoutPath != nullptr) == (exePath != nullptr))
        throw BadUsage("give either --layout or --from-exe");
    // An executable holds a layout for each resolution, so one must be chosen. A layout file can
    // name its own resolution.
    if (exePath && !resolution) throw BadUsage("--from-exe needs --res");
    if (picturePath == "-")
        throw BadUsage("--picture needs a file: its name goes into the layout file");

    ZltFileContents file;
    if (layoutPath) {
        const LayoutFromJson input = readLayoutJson(*layoutPath);
        if (input.resolution && resolution && input.resolution != resolution)
            throw resolutionDisagrees(*layoutPath, *input.resolution, *resolution);
        if (!input.resolution && !resolution)
            throw BadUsage(*layoutPath + " names no resolution: give --res");
        // Both may be set only if they agree; otherwise whichever one exists is used. By now at
        // least one exists.
        resolution = resolution ? resolution : input.resolution;
        file.layout = input.layout;
    } else {
        file.layout = layoutFromGameExe(*exePath, *resolution);
    }
    file.resolution = *resolution;
    // A value the file cannot hold is refused before the picture is read.
    for (int index = 0; index < LayoutValueCount; ++index)
        if (!Zlt::valueFits(file.resolution, index, file.layout[index]))
            throw Failed(valueOutOfRangeMessage(file.resolution, index, file.layout[index]));

    // The picture is read with a cap of Zlt::PictureCapacity bytes.
    const std::string picture = readInput(picturePath, Zlt::PictureCapacity);
    file.picture.assign(picture.begin(), picture.end());
    // Only the file name goes into the layout file; the directory is dropped.
    const std::string pictureName = std::filesystem::path(picturePath).filename().string();
    // A missing option becomes an empty text, which still passes through storedText.
    auto text = [&args](std::string_view option) {
        const std::string* value = args.option(option);
        return value ? *value : std::string();
    };
    // The texts are checked in the order name, e-mail, date, picture name, comment, so any
    // warnings appear in that order.
    file.author = {storedText(text("--name"), "--name", Zlt::NameField),
                   storedText(text("--email"), "--email", Zlt::EmailField),
                   storedText(text("--date"), "--date", Zlt::DateField),
                   storedText(pictureName, "the picture's file name", Zlt::PictureNameField),
                   storedText(text("--comment"), "--comment", Zlt::CommentField)};
    // The list holds every file that was read, including the executable when the layout came from
    // it.
    std::vector<std::filesystem::path> inputs{picturePath};
    if (layoutPath) inputs.emplace_back(*layoutPath);
    if (exePath) inputs.emplace_back(*exePath);
    writeZltFile(args.positional[0], file, inputs);
    return Success;
}

}  // namespace Pitwright::Cli
