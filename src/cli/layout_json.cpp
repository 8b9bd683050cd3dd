// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/layout_json.h"

#include <cstdint>
#include <limits>

#include "cli/json_reader.h"
#include "cli/verbs.h"

namespace Pitwright::Cli {

namespace {

using Json = nlohmann::json;

// Only number tokens without fraction or exponent count, and only when an
// int32 holds them; nothing is converted before that is known.
std::optional<LayoutValue> wholeNumber(const Json& value) {
    // A non-negative integer token is stored as unsigned, so this branch needs only the upper
    // bound. 2147483648 lands here and is refused, while 7 passes. A negative token goes to the
    // signed branch below, where both bounds apply.
    constexpr auto lowest = std::numeric_limits<LayoutValue>::min();
    constexpr auto highest = std::numeric_limits<LayoutValue>::max();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(highest)) return std::nullopt;
        return static_cast<LayoutValue>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < lowest || number > highest) return std::nullopt;
        return static_cast<LayoutValue>(number);
    }
    // Fractions, exponents, floats such as 1.0, and strings, booleans and null all end here,
    // refused without conversion.
    return std::nullopt;
}

// The bounds that wholeNumber enforces, spelled out for the messages.
constexpr const char* WholeNumberRange = "a whole number from -2147483648 to 2147483647";

// The displays in the order show-layout --json prints them: the LCD unit last.
template <typename Visit>
void forEachInstrumentAsPrinted(Visit visit) {
    // The modulo turns the last step into 0, so instrument 0 comes last. With InstrumentCount 5,
    // the order would be 1, 2, 3, 4, 0. Both the checks and the printer use this order, so the
    // first failure reported is for the first display printed.
    for (int number = 1; number <= InstrumentCount; ++number)
        visit(instrumentByNumber(number % InstrumentCount));
}

CockpitLayout valuesFromJson(const Json& values, const std::string& source) {
    // A wrong length or a non-array is refused as a whole; no partial layout is returned.
    if (!values.is_array() || values.size() != LayoutValueCount)
        throw Failed(source + ": \"values\" must be an array of 59 integers");
    CockpitLayout layout;
    // Values are checked in index order, so the message names the first bad one, counted from 0.
    for (int index = 0; index < LayoutValueCount; ++index) {
        const std::optional<LayoutValue> value =
            wholeNumber(values.at(static_cast<std::size_t>(index)));
        if (!value)
            throw Failed(source + ": value " + std::to_string(index) + " is not " +
                         WholeNumberRange);
        layout[index] = *value;
    }
    return layout;
}

// Every display by its name, each with its "x" (none for the LCD unit, whose
// X is not part of the layout) and "y".
CockpitLayout instrumentsFromJson(const Json& displays, const std::string& source) {
    if (!displays.is_object())
        throw Failed(source + ": \"instruments\" must be an object of displays by name");
    // Unknown names are refused before any display is looked up, so a misspelled name is reported
    // as not a display rather than as some display missing.
    for (const auto& [name, position] : displays.items())
        if (!instrumentByShapeName(name))
            throw Failed(source + ": instruments." + nameForMessage(name) + " is not a display");
    CockpitLayout layout;
    forEachInstrumentAsPrinted([&](const Instrument& instrument) {
        const std::string name(instrument.shapeName);
        const std::string where = source + ": instruments." + name;
        const auto found = displays.find(name);
        if (found == displays.end()) throw Failed(where + " is missing");
        // A negative xIndex marks a display whose X is not stored in the layout.
        const bool hasX = instrument.xIndex >= 0;
        if (!found->is_object())
            throw Failed(where +
                         (hasX ? " must be {\"x\": ..., \"y\": ...}" : " must be {\"y\": ...}"));
        // Stray members are errors, not ignored, so an "x" on the LCD unit cannot be mistaken for
        // a setting that takes effect.
        for (const auto& [member, value] : found->items())
            if (!(member == "y" || (hasX && member == "x")))
                throw Failed(
                    where + "." + nameForMessage(member) + " is not " +
                    (hasX ? "\"x\" or \"y\"" : "\"y\" (the LCD unit's X is not in the layout)"));
        // Every display needs "y"; "x" is taken only when the display has an X index. Each value
        // lands at that display's own index in the layout.
        auto take = [&](const char* axis, int index) {
            const auto member = found->find(axis);
            if (member == found->end()) throw Failed(where + "." + axis + " is missing");
            const std::optional<LayoutValue> value = wholeNumber(*member);
            if (!value) throw Failed(where + "." + axis + " is not " + WholeNumberRange);
            layout[index] = *value;
        };
        if (hasX) take("x", instrument.xIndex);
        take("y", instrument.yIndex);
    });
    return layout;
}

}  // namespace

LayoutFromJson parseLayoutJson(std::string_view text, const std::string& source) {
    // Duplicate members, deep nesting and a non-object root are already refused here, so this loop
    // sees each key once.
    const Json root = parseJsonObject(text, source);
    for (const auto& [key, value] : root.items())
        if (key != "resolution" && key != "values" && key != "instruments")
            throw Failed(source + ": " + jsonForMessage(Json(key)) +
                         " is not a member of a layout (\"resolution\", \"values\", "
                         "\"instruments\")");
    LayoutFromJson result;
    // The value is compared as JSON with a string, so a number or an object simply fails both
    // tests and is refused. The match is case-sensitive, so "svga" is refused here, unlike --res.
    if (const auto resolution = root.find("resolution"); resolution != root.end()) {
        if (*resolution == "SVGA")
            result.resolution = CockpitResolution::SVGA;
        else if (*resolution == "VGA")
            result.resolution = CockpitResolution::VGA;
        else
            throw Failed(source + ": \"resolution\" must be \"SVGA\" or \"VGA\"");
    }
    const auto values = root.find("values");
    const auto displays = root.find("instruments");
    if (values == root.end() && displays == root.end())
        throw Failed(source + ": a layout needs \"values\" or \"instruments\"");
    // When both are given, "values" fills the result and "instruments" only checks it.
    if (values != root.end()) result.layout = valuesFromJson(*values, source);
    if (displays == root.end()) return result;
    // "instruments" is fully validated even when "values" exists, so its own errors are reported
    // before any disagreement.
    const CockpitLayout byName = instrumentsFromJson(*displays, source);
    if (values == root.end()) {
        result.layout = byName;
        return result;
    }
    // Both given: an edit made to one and not the other must not go unnoticed.
    forEachInstrumentAsPrinted([&](const Instrument& instrument) {
        // Only the indexes that a display names are compared, and a display without X compares
        // only Y. For example, values[i] = 10 against gear1.x = 12 fails and names gear1.
        const bool same = (instrument.xIndex < 0 ||
                           byName[instrument.xIndex] == result.layout[instrument.xIndex]) &&
                          byName[instrument.yIndex] == result.layout[instrument.yIndex];
        if (!same)
            throw Failed(source + ": instruments." + std::string(instrument.shapeName) +
                         " does not agree with \"values\"; give one of them, or both alike");
    });
    return result;
}

// The indent of -1 keeps it on one line. The replace handler turns invalid UTF-8 into U+FFFD
// instead of throwing.
std::string jsonString(std::string_view utf8) {
    return Json(std::string(utf8)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Writes the same shape that parseLayoutJson accepts, with "values" and "instruments" taken from
// one layout, so the output reads back without a disagreement.
std::string layoutJsonMembers(CockpitResolution resolution, const CockpitLayout& layout) {
    std::string out =
        "\"resolution\": " + jsonString(resolutionName(resolution)) + ",\n  \"values\": [";
    for (int index = 0; index < LayoutValueCount; ++index)
        out += (index ? ", " : "") + std::to_string(layout[index]);
    out += "],\n  \"instruments\": {";
    bool first = true;
    forEachInstrumentAsPrinted([&](const Instrument& instrument) {
        // The first display gets no leading comma; the flag is cleared after each one is written.
        out += std::string(first ? "" : ",") + "\n    " + jsonString(instrument.shapeName) + ": {";
        if (instrument.xIndex >= 0)
            out += "\"x\": " + std::to_string(layout[instrument.xIndex]) + ", ";
        out += "\"y\": " + std::to_string(layout[instrument.yIndex]) + "}";
        first = false;
    });
    return out + "\n  }";
}

}  // namespace Pitwright::Cli
