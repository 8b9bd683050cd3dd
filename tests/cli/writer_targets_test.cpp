// SPDX-License-Identifier: GPL-3.0-or-later
// Every writing verb against every kind of target: what is written goes where
// the user expects, and a refusal leaves the target byte for byte as it was
// and names it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "core/pcx_writer.h"
#include "core/zlt_file.h"
#include "support/gp2_exe_standin.h"
#include "support/pcx_fixtures.h"
#include "support/write_targets.h"

namespace Pitwright {
namespace {

namespace fs = std::filesystem;
using Testing::TargetKind;
using Bytes = std::vector<std::uint8_t>;

// The inputs every verb reads, made afresh in each folder.
struct Inputs {
    explicit Inputs(const Testing::ScratchFolder& folder)
        : pcx(folder / "in.pcx"),
          zlt(folder / "in.zlt"),
          json(folder / "layout.json"),
          options(folder / "options.json"),
          exe(folder / "GP2.EXE") {
        // The same encoded bytes feed both in.pcx and the ZLT, so both describe one picture.
        const Bytes picture = encodePcx(Testing::pcxPatternPicture(8, 1, 7, 3));
        Testing::writeWholeFile(pcx, picture);
        Testing::writeWholeFile(zlt, composeZltImage(CockpitResolution::SVGA, {}, picture));
        // Builds LayoutValueCount numbers: 300 first, then five times each later index. That gives
        // 300, 5, 10, 15 and so on up to 5 × (LayoutValueCount − 1).
        std::string values = "[300";
        for (int index = 1; index < LayoutValueCount; ++index)
            values += ", " + std::to_string(index * 5);
        const std::string text = "{\"resolution\": \"SVGA\", \"values\": " + values + "]}";
        Testing::writeWholeFile(json, Bytes(text.begin(), text.end()));
        // Names all five levels, a fuel flag, four rev LEDs each with a colour and an rpm, and
        // four warning LED colours. Every rpm lies within 6154 to 38921, the range the cockpit
        // options tests accept.
        const std::string optionsText =
            R"({"levels": {"Rookie": ["Auto Brakes"], "Amateur": [], "Semi-Pro": [], "Pro": [],)"
            R"( "Ace": []}, "fuel": true, "revLeds": [{"colour": "red", "rpm": 9000},)"
            R"( {"colour": "amber", "rpm": 8000}, {"colour": "green", "rpm": 7000},)"
            R"( {"colour": "off", "rpm": 6154}], "warningLeds": ["red", "amber", "green", "off"]})";
        Testing::writeWholeFile(options, Bytes(optionsText.begin(), optionsText.end()));
        Testing::writeGp2ExeStandin(exe, Testing::gp2ExeFullSize(), Testing::StandinFill::Pattern);
    }
    fs::path pcx, zlt, json, options, exe;
};

// One writing verb under test. args builds its command line with the target string in the place
// the verb writes to. input picks which of the Inputs the verb reads, and that file is handed to
// makeTarget together with the target kind.
struct VerbCase {
    const char* name;
    bool patchesInPlace;  // write-layout and set-options change bytes of an existing GP2.EXE
    std::vector<std::string> (*args)(const Inputs&, const std::string& target);
    fs::path (*input)(const Inputs&);
};

// Seven verbs in all. Every lambda captures nothing, so it converts to the plain function pointers
// VerbCase holds.
const VerbCase Verbs[] = {
    {"decode-pcx", false,
     [](const Inputs& in, const std::string& target) {
         return std::vector<std::string>{"decode-pcx", in.pcx.string(), target};
     },
     [](const Inputs& in) { return in.pcx; }},
    {"import-picture", false,
     [](const Inputs& in, const std::string& target) {
         return std::vector<std::string>{
             "import-picture", in.pcx.string(), target,     "--palette-from", in.pcx.string(),
             "--res",          "vga",           "--resize", "sharp"};
     },
     [](const Inputs& in) { return in.pcx; }},
    {"zlt-extract", false,
     [](const Inputs& in, const std::string& target) {
         return std::vector<std::string>{"zlt-extract", in.zlt.string(), target};
     },
     [](const Inputs& in) { return in.zlt; }},
    {"zlt-create --layout", false,
     [](const Inputs& in, const std::string& target) {
         // zlt-create takes its output first and the picture and layout as options.
         return std::vector<std::string>{"zlt-create",    target,     "--picture",
                                         in.pcx.string(), "--layout", in.json.string()};
     },
     [](const Inputs& in) { return in.pcx; }},
    {"zlt-create --from-exe", false,
     [](const Inputs& in, const std::string& target) {
         return std::vector<std::string>{"zlt-create",    target,       "--picture",
                                         in.pcx.string(), "--from-exe", in.exe.string(),
                                         "--res",         "svga"};
     },
     [](const Inputs& in) { return in.exe; }},
    {"write-layout", true,
     [](const Inputs& in, const std::string& target) {
         // Here the target is the GP2.EXE being patched, and the file read is the layout JSON.
         return std::vector<std::string>{"write-layout", target, "--res", "svga", in.json.string()};
     },
     [](const Inputs& in) { return in.json; }},
    {"set-options", true,
     [](const Inputs& in, const std::string& target) {
         return std::vector<std::string>{"set-options", target, in.options.string()};
     },
     [](const Inputs& in) { return in.options; }},
};

// verb points into the static Verbs array, which lives for the whole run, so the pointer never
// dangles.
struct TargetCase {
    const VerbCase* verb;
    TargetKind kind;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name each parameter
// in test names and failure output.
void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.verb->name << " to a " << Testing::targetKindName(c.kind);
}

class WriterTargets : public testing::TestWithParam<TargetCase> {};

// First runs the verb into a plain file to learn the right bytes. Then it runs the verb against
// the chosen kind of target and checks one of three outcomes: the link is replaced, the target is
// refused and left alone, or the bytes are written through.
TEST_P(WriterTargets, WriteWhereExpectedOrRefuseAndKeepTheTarget) {
    const auto& [verb, kind] = GetParam();
    Testing::ScratchFolder folder;
    const Inputs inputs(folder);
    // What the verb writes into a plain new file (or a fresh copy of GP2.EXE).
    const fs::path reference = folder / "reference";
    if (verb->patchesInPlace) fs::copy_file(inputs.exe, reference);
    // Whatever lands in the reference is what every accepted target must end up holding. A failure
    // here stops the case before any target is built.
    const Testing::CliResult made = Testing::runCli(folder, verb->args(inputs, reference.string()));
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const Bytes expected = Testing::readWholeFile(reference);

    // The patching verbs get GP2.EXE's own bytes so they meet a file they can patch. Every other
    // verb gets the three bytes "old", which differ from any expected output, so an untouched
    // target cannot pass for a written one.
    const Bytes old =
        verb->patchesInPlace ? Testing::readWholeFile(inputs.exe) : Bytes{'o', 'l', 'd'};
    const fs::path target = Testing::makeTarget(folder.path(), kind, old, verb->input(inputs));
    const Testing::TargetState before = Testing::targetState(target);
    // The symlink kinds point at folder / "real", as the Symlink branch below reads. Its state is
    // taken for every kind, so a stray write there is caught.
    const Testing::TargetState realBefore = Testing::targetState(folder / "real");
    std::optional<Testing::FifoDrain> fifo;
    // The drain must read the pipe before the verb opens it. AtomicFileWriter refuses a pipe that
    // nothing reads.
    if (kind == TargetKind::Fifo) fifo.emplace(target);

    const Testing::CliResult result = Testing::runCli(folder, verb->args(inputs, target.string()));
    // For a pipe this is everything the verb sent through it; for other kinds it stays empty.
    const Bytes piped = fifo ? fifo->finish() : Bytes{};
    // Every verb that writes a whole file replaces a link in the target's
    // place; only the patches of GP2.EXE follow it to the game's file.
    const bool replacesLink = !verb->patchesInPlace && (kind == TargetKind::Symlink ||
                                                        kind == TargetKind::SymlinkToReadOnly);
    if (replacesLink) {
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // symlink_status does not follow links, so a regular file here means the link itself was
        // swapped for a file. Merely writing through the link would leave it a symlink.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_EQ(Testing::readWholeFile(target), expected);
        EXPECT_TRUE(Testing::targetState(folder / "real") == realBefore);
        return;
    }
    // Besides the kinds refused for every verb, a patching verb cannot change bytes in place in a
    // pipe or in DevNull.
    const bool refused =
        Testing::isRefusedTarget(kind) ||
        (verb->patchesInPlace && (kind == TargetKind::Fifo || kind == TargetKind::DevNull));
    if (refused) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(target.string()), std::string::npos) << result.err;
        // Exactly one newline means the refusal is a single-line message.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // The whole recorded state must match, not just the bytes.
        EXPECT_TRUE(Testing::targetState(target) == before);
        EXPECT_TRUE(Testing::targetState(folder / "real") == realBefore);
        EXPECT_TRUE(piped.empty());
        return;
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Accepted targets keep their kind: a link stays a link and a pipe stays a pipe.
    EXPECT_EQ(fs::symlink_status(target).type(), before.type);
    switch (kind) {
        case TargetKind::Regular:
            EXPECT_EQ(Testing::readWholeFile(target), expected);
            break;
        // Only patching verbs reach here, because whole-file verbs took the replacesLink branch.
        // The link must still point at the same place, and the patch must land in the real file.
        case TargetKind::Symlink:
            EXPECT_EQ(fs::read_symlink(target), before.linkTo);
            EXPECT_EQ(Testing::readWholeFile(folder / "real"), expected);
            break;
        // Only whole-file verbs reach here, because patching verbs are refused on a pipe.
        case TargetKind::Fifo:
            EXPECT_EQ(piped, expected);
            break;
        // Any other accepted kind, such as DevNull for a whole-file verb, is checked only by exit
        // code and type.
        default:
            break;
    }
}

// Every verb paired with every kind: 7 × 8 = 56 cases. &verb stays valid because Verbs is a static
// array.
std::vector<TargetCase> allCases() {
    std::vector<TargetCase> cases;
    for (const VerbCase& verb : Verbs)
        for (const TargetKind kind :
             {TargetKind::Regular, TargetKind::ReadOnly, TargetKind::Symlink,
              TargetKind::SymlinkToReadOnly, TargetKind::Fifo, TargetKind::DevNull,
              TargetKind::Folder, TargetKind::Input})
            cases.push_back({&verb, kind});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryVerb, WriterTargets, testing::ValuesIn(allCases()));

}  // namespace
}  // namespace Pitwright
