// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>

#include "cli_run.h"
#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

using Testing::CliResult;
using Testing::isOneLine;
using Testing::runCli;
using Testing::ScratchFolder;
using Testing::writeText;
using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;
namespace fs = std::filesystem;

using Testing::putLong;

// The option bytes of a game whose settings every field of the JSON shows.
std::map<std::uint32_t, std::uint8_t> gameBlock() {
    std::map<std::uint32_t, std::uint8_t> bytes{
        {1224468, 65}, {1224469, 2}, {1224470, 0}, {1224471, 16}, {1224472, 127},
        {937730, 116}, {1284404, 0}, {1284408, 1}, {1284412, 2},  {1284416, 3},
        {1284420, 1},  {1284424, 2}, {1284428, 3}, {1284432, 0},
    };
    // A rev row is stored as its rpm less 6154, the lowest rpm set-options accepts, so 5846 + 6154
    // = 12000. The rows run backwards through the file four bytes apart, with row 1 at the highest
    // offset.
    putLong(bytes, 1284448, 5846);   // row 1: 12000
    putLong(bytes, 1284444, 3846);   // row 2: 10000
    putLong(bytes, 1284440, 0);      // row 3: 6154
    // 32767 is the largest stored value the accepted range admits: 32767 + 6154 = 38921, the top
    // of the range the refusal cases test.
    putLong(bytes, 1284436, 32767);  // row 4: 38921
    return bytes;
}

// Traced against the bytes above, the colour codes are off 0, green 1, amber 2 and red 3 for both
// kinds of LED. Both lists are stored last entry first, four bytes apart: revLeds[3] colour sits
// at 1284404 and warningLeds[0] at 1284432.
const char* const GameBlockJson = R"({
  "levels": {"Rookie": ["Auto Brakes", "Throttle Aid"], "Amateur": ["Auto Gears"],
             "Semi-Pro": [], "Pro": ["Ideal Line"],
             "Ace": ["Auto Brakes", "Auto Gears", "Spin Control", "Indestructible",
                     "Ideal Line", "Sug. Gear", "Throttle Aid"]},
  "fuel": false,
  "revLeds": [{"colour": "red", "rpm": 12000}, {"colour": "amber", "rpm": 10000},
              {"colour": "green", "rpm": 6154}, {"colour": "off", "rpm": 38921}],
  "warningLeds": ["off", "red", "amber", "green"]
})";

fs::path standin(const ScratchFolder& folder, const Testing::GameExeBytes& bytes,
                 Testing::StandinIdentity identity = Testing::StandinIdentity::Game) {
    return Testing::writeGp2ExeStandinWith(folder / "GP2.EXE", bytes, identity);
}

TEST(OptionsCli, ShowOptionsPrintsWhatTheGameKeeps) {
    ScratchFolder folder;
    const fs::path exe = standin(folder, gameBlock());
    // The --json output is compared as parsed JSON, so member order and whitespace do not matter,
    // only the values.
    const CliResult json = runCli(folder, {"show-options", exe.string(), "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(Json::parse(json.out), Json::parse(GameBlockJson));

    // The text form is only spot-checked for one level's aids joined by a comma and for one rpm,
    // not for its whole layout.
    const CliResult text = runCli(folder, {"show-options", exe.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Auto Brakes, Throttle Aid"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("12000"), std::string::npos);

    // Bytes the game does not know show as null.
    ScratchFolder odd;
    // 7 matches neither 116 nor 235, and 9 is none of the four colour codes, so fuel and
    // warningLeds[3] (whose byte is 1284420) must show as null rather than as the nearest setting.
    const fs::path oddExe = standin(odd, {{937730, 7}, {1284420, 9}});
    const Json shown = Json::parse(runCli(odd, {"show-options", oddExe.string(), "--json"}).out);
    EXPECT_TRUE(shown["fuel"].is_null());
    EXPECT_TRUE(shown["warningLeds"][3].is_null());
}

TEST(OptionsCli, SetOptionsWritesTheBlockAndNothingElse) {
    ScratchFolder folder;
    const fs::path exe = standin(folder, {});
    Bytes expected = Testing::readWholeFile(exe);
    const Bytes original = expected;
    for (const auto& [offset, byte] : gameBlock()) expected.at(offset) = byte;
    writeText(folder / "options.json", GameBlockJson);

    const CliResult result =
        runCli(folder, {"set-options", exe.string(), (folder / "options.json").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Testing::readWholeFile(exe), expected);
    // set-options keeps a copy of the file as it was before writing, as GP2.EXE.bak beside it.
    EXPECT_EQ(Testing::readWholeFile(folder / "GP2.EXE.bak"), original);
}

TEST(OptionsCli, WhatShowOptionsPrintsSetsTheSameBytes) {
    ScratchFolder folder;
    const fs::path exe = standin(folder, gameBlock());
    // The JSON that show-options printed is fed straight back in. Because it describes the bytes
    // already in the file, writing it must change nothing, byte for byte.
    writeText(folder / "shown.json", runCli(folder, {"show-options", exe.string(), "--json"}).out);
    const Bytes before = Testing::readWholeFile(exe);
    const CliResult result =
        runCli(folder, {"set-options", exe.string(), (folder / "shown.json").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Testing::readWholeFile(exe), before);
}

// Members absent from the JSON, and null entries in the LED arrays, leave the file's bytes alone,
// and only the members given change anything.
TEST(OptionsCli, MembersLeftOutKeepWhatTheFileHolds) {
    ScratchFolder folder;
    const fs::path exe = standin(folder, gameBlock());
    Bytes expected = Testing::readWholeFile(exe);
    // fuel true is stored as 235, the counterpart of false's 116.
    expected.at(937730) = 235;
    expected.at(1224471) = 0;  // Pro: no aid
    expected.at(1284428) = 0;  // warning LED 2 off
    std::map<std::uint32_t, std::uint8_t> speed;
    // rpm 7000 is stored as 7000 - 6154 = 846 in row 2's bytes. putLong fills a scratch map first
    // so that its bytes can be laid over expected like the single bytes above.
    putLong(speed, 1284444, 7000 - 6154);  // rev row 2
    for (const auto& [offset, byte] : speed) expected.at(offset) = byte;
    // An empty object at revLeds[2], like a null, changes neither its colour nor its rpm. {"rpm":
    // 7000} at revLeds[1] changes only that row's speed and keeps its amber colour.
    writeText(folder / "some.json",
              R"({"fuel": true, "levels": {"Pro": []}, "revLeds": [null, {"rpm": 7000}, {}, null],
                  "warningLeds": [null, "off", null, null]})");

    const CliResult result =
        runCli(folder, {"set-options", exe.string(), (folder / "some.json").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Testing::readWholeFile(exe), expected);
}

struct Refusal {
    const char* what;
    std::string json;
    int exitCode = 1;
    std::string inMessage;  // a part of the one-line message
    std::map<std::uint32_t, std::uint8_t> bytes = gameBlock();
    bool foreign = false;
    std::vector<std::string> extraArgs = {};
};

// gtest calls PrintTo to name a parameter in its messages, so each case is reported by its what
// text instead of by a dump of its members.
void PrintTo(const Refusal& c, std::ostream* out) {
    *out << c.what;
}

class SetOptionsRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(SetOptionsRefusal, LeavesTheFileAsItWasAndSaysWhyOnOneLine) {
    const Refusal& c = GetParam();
    ScratchFolder folder;
    const fs::path exe =
        standin(folder, c.bytes,
                c.foreign ? Testing::StandinIdentity::Foreign : Testing::StandinIdentity::Game);
    writeText(folder / "options.json", c.json);
    const Bytes before = Testing::readWholeFile(exe);
    std::vector<std::string> args{"set-options", exe.string(), (folder / "options.json").string()};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());

    const CliResult result = runCli(folder, args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // The error must be a single line that contains the case's inMessage.
    EXPECT_TRUE(isOneLine(result.err)) << result.err;
    EXPECT_NE(result.err.find(c.inMessage), std::string::npos) << result.err;
    EXPECT_EQ(Testing::readWholeFile(exe), before);
    // A refused run must also leave no backup behind, so the refusal has to come before
    // GP2.EXE.bak is made.
    EXPECT_FALSE(fs::exists(folder / "GP2.EXE.bak"));
}

// inMessage is usually the path to the bad member, such as levels.Expert or revLeds[3].rpm, or the
// file's name when the JSON does not parse. 6153 and 38922 lie one step outside each end of the
// range. 7000.5 lies inside it yet is refused with the range's wording, so rpm must also be a
// whole number. The last case passes a third name and expects exit 2 with usage text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetOptionsRefusal,
    testing::Values(
        Refusal{"not JSON", "{\"fuel\": ", 1, "options.json"},
        Refusal{"not an object", "[1, 2]", 1, "not a JSON object"},
        Refusal{"a misspelt member", R"({"feul": true})", 1, "feul"},
        Refusal{"an unknown level", R"({"levels": {"Expert": []}})", 1, "levels.Expert"},
        Refusal{"an unknown aid", R"({"levels": {"Pro": ["Auto Brake"]}})", 1, "Auto Brake"},
        Refusal{"rpm under 6154", R"({"revLeds": [{"rpm": 6153}, null, null, null]})", 1,
                "revLeds[0].rpm"},
        Refusal{"rpm over 38921", R"({"revLeds": [null, null, null, {"rpm": 38922}]})", 1,
                "revLeds[3].rpm"},
        Refusal{"rpm not whole", R"({"revLeds": [{"rpm": 7000.5}, null, null, null]})", 1,
                "6154 to 38921"},
        Refusal{"a colour the game lacks", R"({"warningLeds": ["blue", null, null, null]})", 1,
                "warningLeds[0] must be \"off\", \"green\", \"amber\" or \"red\""},
        Refusal{"three rev LEDs", R"({"revLeds": [null, null, null]})", 1, "four"},
        Refusal{"fuel as text", R"({"fuel": "yes"})", 1, "true or false"},
        Refusal{"another program's file", R"({"fuel": true})", 1, "--force", gameBlock(), true},
        Refusal{"a third name", R"({})", 2, "usage", gameBlock(), false, {"extra"}}));

// Bytes of options the game's own patch tools leave behind and this program
// does not understand: each must survive a change to another option.
std::map<std::uint32_t, std::uint8_t> oddBlock() {
    // Starts from gameBlock and spoils one value of each kind. None of the spoilt values is one
    // that show-options maps to a setting.
    auto bytes = gameBlock();
    bytes[1224469] = 255;                 // Amateur: bit 7 too
    bytes[937730] = 7;                    // fuel: neither on nor off
    bytes[1284420] = 9;                   // warning LED 4: no state the game knows
    putLong(bytes, 1284448, 40000);       // rev row 1: above the range
    putLong(bytes, 1284444, 0xFFFFFFFF);  // row 2: -1
    putLong(bytes, 1284440, 0x7FFFFFFF);  // row 3: far above
    return bytes;
}

// A one-option JSON and the bytes it may change. The test lays changed over a copy of the odd file
// and expects every other byte, the odd ones included, to stay as it was.
struct OneOption {
    const char* json;
    std::map<std::uint32_t, std::uint8_t> changed;  // every byte that may differ after
};

void PrintTo(const OneOption& c, std::ostream* out) {
    *out << c.json;
}

class SetOneOption : public testing::TestWithParam<OneOption> {};

TEST_P(SetOneOption, ChangesOnlyThatOptionsBytes) {
    ScratchFolder folder;
    // Because the file starts from oddBlock, the test fails if writing one option also rewrites an
    // unreadable neighbour, such as bit 7 of the Amateur byte or rev row 2's -1.
    const fs::path exe = standin(folder, oddBlock());
    Bytes expected = Testing::readWholeFile(exe);
    for (const auto& [offset, byte] : GetParam().changed) expected.at(offset) = byte;
    writeText(folder / "one.json", GetParam().json);
    const CliResult result =
        runCli(folder, {"set-options", exe.string(), (folder / "one.json").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Testing::readWholeFile(exe), expected);
}

// Builds the changed bytes for one rev row from its stored value, so that a case can give 7000 -
// 6154 in place of raw bytes.
std::map<std::uint32_t, std::uint8_t> speedBytes(std::uint32_t offset, std::uint32_t stored) {
    std::map<std::uint32_t, std::uint8_t> bytes;
    putLong(bytes, offset, stored);
    return bytes;
}

// fuel false turns the odd 7 into 116. Pro's byte goes from 16 to 2, Auto Gears alone.
// warningLeds[0] becomes red, 3, at 1284432, and revLeds[3] becomes green, 1, at 1284404. The
// empty object writes no option, so every odd byte must survive a run that changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetOneOption,
    testing::Values(OneOption{R"({"fuel": true})", {{937730, 235}}},
                    OneOption{R"({"fuel": false})", {{937730, 116}}},
                    OneOption{R"({"levels": {"Pro": ["Auto Gears"]}})", {{1224471, 2}}},
                    OneOption{R"({"warningLeds": ["red", null, null, null]})", {{1284432, 3}}},
                    OneOption{R"({"revLeds": [null, null, null, {"colour": "green"}]})",
                              {{1284404, 1}}},
                    OneOption{R"({"revLeds": [null, null, null, {"rpm": 7000}]})",
                              speedBytes(1284436, 7000 - 6154)},
                    OneOption{R"({})", {}}));

// Each of the 40 rounds starts two set-options processes at once through the shell, one changing
// fuel and the other warning LED 1, then waits for both. If one process wrote back a file it had
// read before the other's write landed, the other's change would be lost. The values alternate
// each round so that a lost change shows up as a stale byte.
TEST(OptionsCli, TwoRunsAtOnceWithDifferentOptionsLoseNoChange) {
    ScratchFolder folder;
    const fs::path exe = standin(folder, gameBlock());
    writeText(folder / "fuel-on.json", R"({"fuel": true})");
    writeText(folder / "fuel-off.json", R"({"fuel": false})");
    writeText(folder / "red.json", R"({"warningLeds": ["red", null, null, null]})");
    writeText(folder / "green.json", R"({"warningLeds": ["green", null, null, null]})");
    // Builds a subshell that runs the tool with standard error dropped and writes its exit status
    // into the file named by code, so that each run's result can be read back after wait.
    auto run = [&](const std::string& json, const std::string& code) {
        return "(" + std::string(PITWRIGHT_CLI) + " set-options '" + exe.string() + "' '" +
               (folder / json).string() + "' 2>/dev/null; echo $? >'" + (folder / code).string() +
               "')";
    };
    int lost = 0;
    for (int round = 0; round < 40; ++round) {
        const bool odd = round % 2 != 0;
        const std::string both = run(odd ? "fuel-on.json" : "fuel-off.json", "a") + " & " +
                                 run(odd ? "red.json" : "green.json", "b") + " & wait";
        // std::system returns the status of the final wait, which is 0 once both jobs end. The
        // runs' own statuses are checked from files a and b.
        ASSERT_EQ(std::system(both.c_str()), 0);
        ASSERT_EQ(Testing::textOf(folder / "a"), "0\n") << "round " << round;
        ASSERT_EQ(Testing::textOf(folder / "b"), "0\n") << "round " << round;
        const Bytes now = Testing::readWholeFile(exe);
        // Odd rounds expect fuel on (235) and red (3), and even rounds fuel off (116) and green
        // (1). A mismatch is counted instead of stopping the loop, so the final message can report
        // how many rounds lost a change.
        if (now.at(937730) != (odd ? 235 : 116) || now.at(1284432) != (odd ? 3 : 1)) ++lost;
    }
    EXPECT_EQ(lost, 0) << "of 40 rounds lost a change";
}

// Another program changes one option while set-options waits for the file:
// set-options must write its own option into the file as it finds it then.
TEST(OptionsCli, AChangeMadeWhileSetOptionsWaitsIsKept) {
    // The test holds an exclusive flock on GP2.EXE itself and, while holding it, sets warning LED
    // 1 to red. set-options, started in the meantime, must wait for the file and then read it
    // afresh, so the result holds both the LED and its own fuel change.
    ScratchFolder folder;
    const fs::path exe = standin(folder, gameBlock());
    writeText(folder / "fuel-on.json", R"({"fuel": true})");
    const int holder = ::open(exe.c_str(), O_RDWR);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    CliResult result{};
    std::thread setOptions([&] {
        result = runCli(folder, {"set-options", exe.string(), (folder / "fuel-on.json").string()});
    });
    // The sleep gives the child time to start and reach its wait before the LED byte changes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // it is waiting by now
    const std::uint8_t red = 3;
    // pwrite writes through the same descriptor that holds the lock and does not move a file
    // position. 3 is red.
    ASSERT_EQ(::pwrite(holder, &red, 1, 1284432), 1);  // warning LED 1, was off
    ::flock(holder, LOCK_UN);
    ::close(holder);
    // result is assigned on the thread, so it is read only after join.
    setOptions.join();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Bytes now = Testing::readWholeFile(exe);
    EXPECT_EQ(now.at(937730), 235);
    EXPECT_EQ(now.at(1284432), 3);
}

// With --force, set-options writes to a file that is not taken for the game. Without --force,
// write-layout is refused with a message naming --force and leaves the file unchanged.
TEST(OptionsCli, ForceWritesAFileThatIsNotTheGame) {
    ScratchFolder folder;
    const fs::path exe = standin(folder, gameBlock(), Testing::StandinIdentity::Foreign);
    writeText(folder / "options.json", R"({"fuel": true})");
    const CliResult result = runCli(
        folder, {"set-options", exe.string(), (folder / "options.json").string(), "--force"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Testing::readWholeFile(exe).at(937730), 235);

    // write-layout alike.
    std::string values = "[200";
    // values holds 59 numbers: 200 first, then 11 to 68.
    for (int index = 1; index < 59; ++index) values += ", " + std::to_string(10 + index);
    writeText(folder / "layout.json", "{\"values\": " + values + "]}");
    const Bytes before = Testing::readWholeFile(exe);
    const std::vector<std::string> write{"write-layout", exe.string(), "--res", "svga",
                                         (folder / "layout.json").string()};
    const CliResult refused = runCli(folder, write);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(Testing::readWholeFile(exe), before);
    std::vector<std::string> forced = write;
    forced.push_back("--force");
    const CliResult written = runCli(folder, forced);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // values[1], which is 11, is expected at 1285300.
    EXPECT_EQ(Testing::readWholeFile(exe).at(1285300), 11);  // gear gauge X
}

}  // namespace
}  // namespace Pitwright
