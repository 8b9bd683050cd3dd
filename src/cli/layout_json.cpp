// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/layout_json.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "cli/verbs.h"

namespace Pitwright::Cli {

namespace {

using Json = nlohmann::json;

// Only number tokens without fraction or exponent count, and only when an
// int32 holds them; nothing is converted before that is known.
std::optional<LayoutValue> wholeNumber(const Json& value) {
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
    return std::nullopt;
}

}  // namespace

std::string withoutExceptionTag(const char* what) {
    std::string_view text = what;
    if (text.starts_with('[')) {
        const std::size_t end = text.find("] ");
        if (end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return std::string(text);
}

Json parseJsonObject(std::string_view text, const std::string& source) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw Failed(source + ": " + withoutExceptionTag(error.what()));
    }
    if (!root.is_object()) throw Failed(source + ": not a JSON object");
    return root;
}

LayoutFromJson parseLayoutJson(std::string_view text, const std::string& source) {
    const Json root = parseJsonObject(text, source);
    LayoutFromJson result;
    if (const auto resolution = root.find("resolution"); resolution != root.end()) {
        if (*resolution == "SVGA")
            result.resolution = CockpitResolution::SVGA;
        else if (*resolution == "VGA")
            result.resolution = CockpitResolution::VGA;
        else
            throw Failed(source + ": \"resolution\" must be \"SVGA\" or \"VGA\"");
    }
    const auto values = root.find("values");
    if (values == root.end() || !values->is_array() || values->size() != LayoutValueCount)
        throw Failed(source + ": \"values\" must be an array of 59 integers");
    for (int index = 0; index < LayoutValueCount; ++index) {
        const std::optional<LayoutValue> value =
            wholeNumber(values->at(static_cast<std::size_t>(index)));
        if (!value)
            throw Failed(source + ": value " + std::to_string(index) +
                         " is not a whole number from -2147483648 to 2147483647");
        result.layout[index] = *value;
    }
    return result;
}

std::string jsonString(std::string_view utf8) {
    return Json(std::string(utf8)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string layoutJsonMembers(CockpitResolution resolution, const CockpitLayout& layout) {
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

}  // namespace Pitwright::Cli
