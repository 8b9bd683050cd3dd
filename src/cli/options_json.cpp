// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options_json.h"

#include <algorithm>
#include <array>

#include "cli/json_reader.h"
#include "cli/verbs.h"

namespace Pitwright::Cli {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Turns an int counter into a container index; callers pass only zero-based loop counters or
// offsets into a name table, never a negative value.
std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// An unknown colour becomes JSON null; a known one is its name, found in LedStateNames at the
// enum's numeric value.
OrderedJson colourJson(const std::optional<LedState>& state) {
    if (!state) return nullptr;
    return std::string(LedStateNames[static_cast<std::size_t>(*state)]);
}

// Names a place in the text for messages: levels.Pro, revLeds[2].rpm.
class Reader {
public:
    // Keeps a reference, not a copy, so the source string must outlive the reader;
    // applyCockpitOptionsJson creates both in the same call.
    Reader(const std::string& source) : source_(source) {}

    // Every message starts with the source, then the place, then the complaint, for example
    // "standard input: revLeds[2].rpm must be a whole number from ...".
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw Failed(source_ + ": " + where + " " + what);
    }

    // Throws at the first key that is not listed. At the top level `where` is empty, so the key
    // itself, written as JSON, names the place; below it the key follows `where` and a dot.
    void onlyKnownMembers(const Json& object, const std::string& where,
                          std::initializer_list<std::string_view> known) const {
        for (const auto& [key, value] : object.items())
            if (std::find(known.begin(), known.end(), key) == known.end())
                fail(where.empty() ? jsonForMessage(Json(key)) : where + "." + nameForMessage(key),
                     "is not an option this tool knows");
    }

    // The match is exact and case-sensitive, and a name's position in LedStateNames is its enum
    // value. A non-string or an unknown name falls through to fail, which never returns.
    std::optional<LedState> colour(const Json& value, const std::string& where) const {
        if (value.is_string()) {
            const auto found =
                std::find(LedStateNames.begin(), LedStateNames.end(), value.get<std::string>());
            if (found != LedStateNames.end())
                return static_cast<LedState>(found - LedStateNames.begin());
        }
        fail(where, "must be " + ledStateChoiceText("\""));
    }

    // Parsed non-negative integers are stored unsigned and negative ones signed, so both kinds are
    // tried. The range check runs on the 64-bit value before the cast to int, so 2^40 is refused
    // rather than wrapped.
    int engineSpeed(const Json& value, const std::string& where) const {
        // Whole numbers only: 1e4 or 7000.5 are refused before any conversion.
        if (value.is_number_unsigned()) {
            const auto speed = value.get<std::uint64_t>();
            if (speed >= MinimumEngineSpeed && speed <= MaximumEngineSpeed)
                return static_cast<int>(speed);
        } else if (value.is_number_integer()) {
            const auto speed = value.get<std::int64_t>();
            if (speed >= MinimumEngineSpeed && speed <= MaximumEngineSpeed)
                return static_cast<int>(speed);
        }
        fail(where, "must be a whole number from " + engineSpeedRangeText());
    }

    // Each key must name a level even when its value is null. A list replaces the level's whole
    // set of aids: {"Pro": ["Auto Gears"]} turns Auto Gears on and every other aid off for Pro, an
    // empty list turns all of them off, and a repeated aid changes nothing.
    void levels(const Json& levels, CockpitOptionsEdit& options) const {
        if (!levels.is_object()) fail("\"levels\"", "must be an object of levels");
        for (const auto& [name, aids] : levels.items()) {
            const auto level = std::find(DriverLevelNames.begin(), DriverLevelNames.end(), name);
            if (level == DriverLevelNames.end())
                fail("levels." + nameForMessage(name),
                     "is not a level (Rookie, Amateur, Semi-Pro, Pro, Ace)");
            const std::string where = "levels." + name;
            if (aids.is_null()) continue;
            if (!aids.is_array()) fail(where, "must be a list of driver aids");
            DriverAids on{};
            for (const Json& aid : aids) {
                const auto found = aid.is_string()
                                       ? std::find(DriverAidNames.begin(), DriverAidNames.end(),
                                                   aid.get<std::string>())
                                       : DriverAidNames.end();
                if (found == DriverAidNames.end())
                    fail(where,
                         "names " + jsonForMessage(aid) +
                             ", which is not a driver aid (Auto Brakes, Auto Gears, Spin Control, "
                             "Indestructible, Ideal Line, Sug. Gear, Throttle Aid)");
                on[at(static_cast<int>(found - DriverAidNames.begin()))] = true;
            }
            options.driverAids[at(static_cast<int>(level - DriverLevelNames.begin()))] = on;
        }
    }

    // Callers reach this only after finding the member present and non-null. Exactly four entries
    // are required even though each may be null, so a short list is refused rather than padded.
    const Json& fourItems(const Json& root, const char* name) const {
        const Json& list = root.at(name);
        if (!list.is_array() || list.size() != 4)
            fail("\"" + std::string(name) + "\"", "must be a list of four");
        return list;
    }

    // A null row is skipped. In an object, colour and rpm are each optional, so {"rpm": 11500} in
    // row 2 changes only revLedSpeeds[2] and leaves that row's colour out of the edit.
    void revLeds(const Json& root, CockpitOptionsEdit& options) const {
        const Json& leds = fourItems(root, "revLeds");
        for (int row = 0; row < RevLedCount; ++row) {
            const Json& led = leds[at(row)];
            const std::string where = "revLeds[" + std::to_string(row) + "]";
            if (led.is_null()) continue;
            if (!led.is_object()) fail(where, "must be {\"colour\": ..., \"rpm\": ...}");
            onlyKnownMembers(led, where, {"colour", "rpm"});
            if (const auto colour = led.find("colour"); colour != led.end() && !colour->is_null())
                options.revLeds[at(row)] = this->colour(*colour, where + ".colour");
            if (const auto rpm = led.find("rpm"); rpm != led.end() && !rpm->is_null())
                options.revLedSpeeds[at(row)] = engineSpeed(*rpm, where + ".rpm");
        }
    }

    // Each of the four entries is a colour name or null; a null entry leaves that LED out of the
    // edit.
    void warningLeds(const Json& root, CockpitOptionsEdit& options) const {
        const Json& leds = fourItems(root, "warningLeds");
        for (int led = 0; led < WarningLedCount; ++led)
            if (!leds[at(led)].is_null())
                options.warningLeds[at(led)] =
                    colour(leds[at(led)], "warningLeds[" + std::to_string(led) + "]");
    }

private:
    const std::string& source_;
};

}  // namespace

// ordered_json keeps insertion order, so levels follow DriverLevelNames and each row lists colour
// before rpm. Every level, row and LED is written, and a level with no aid on becomes an empty
// list.
std::string cockpitOptionsJson(const CockpitOptions& options) {
    OrderedJson levels = OrderedJson::object();
    for (int level = 0; level < DriverLevelCount; ++level) {
        OrderedJson aids = OrderedJson::array();
        for (int aid = 0; aid < DriverAidCount; ++aid)
            if (options.driverAids[at(level)][at(aid)])
                aids.push_back(std::string(DriverAidNames[at(aid)]));
        levels[std::string(DriverLevelNames[at(level)])] = aids;
    }
    OrderedJson revLeds = OrderedJson::array();
    for (int row = 0; row < RevLedCount; ++row)
        revLeds.push_back(OrderedJson{{"colour", colourJson(options.revLeds[at(row)])},
                                      {"rpm", options.revLedSpeeds[at(row)]}});
    OrderedJson warningLeds = OrderedJson::array();
    for (int led = 0; led < WarningLedCount; ++led)
        warningLeds.push_back(colourJson(options.warningLeds[at(led)]));
    OrderedJson root;
    root["levels"] = levels;
    root["fuel"] = options.alwaysShowFuelLoad ? OrderedJson(*options.alwaysShowFuelLoad)
                                              : OrderedJson(nullptr);
    root["revLeds"] = revLeds;
    root["warningLeds"] = warningLeds;
    return root.dump(2);
}

// Unknown top-level members are refused before anything goes into `options`. The remaining members
// are then checked and applied in turn, so a later failure leaves earlier members already applied.
void applyCockpitOptionsJson(std::string_view text, const std::string& source,
                             CockpitOptionsEdit& options) {
    const Json root = parseJsonObject(text, source);
    const Reader reader(source);
    reader.onlyKnownMembers(root, "", {"levels", "fuel", "revLeds", "warningLeds"});
    if (root.contains("levels") && !root["levels"].is_null())
        reader.levels(root["levels"], options);
    if (root.contains("fuel") && !root["fuel"].is_null()) {
        // Only a JSON boolean is accepted: 1, 0 and "true" are all refused.
        if (!root["fuel"].is_boolean()) reader.fail("\"fuel\"", "must be true or false");
        options.alwaysShowFuelLoad = root["fuel"].get<bool>();
    }
    if (root.contains("revLeds") && !root["revLeds"].is_null()) reader.revLeds(root, options);
    if (root.contains("warningLeds") && !root["warningLeds"].is_null())
        reader.warningLeds(root, options);
}

}  // namespace Pitwright::Cli
