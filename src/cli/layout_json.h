// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/catalogue.h"

namespace Pitwright::Cli {

// A layout as the tool reads it: {"resolution": "SVGA"|"VGA" (optional),
// "values": [59 integers], "instruments": {"gear1": {"x": 1, "y": 2}, ...}}
// with "values", "instruments" or both (then they must agree). Other members
// are refused.
struct LayoutFromJson {
    std::optional<CockpitResolution> resolution;
    CockpitLayout layout;
};

// Parses the text; `source` names it in messages. A value must be written as
// a whole number that an int32 holds: 1e300, 0.5, inf or 0123 are refused
// before anything is converted. Raises Failed.
LayoutFromJson parseLayoutJson(std::string_view text, const std::string& source);

// The members "resolution", "values" and "instruments" of a layout, without
// the braces around them, values on one line.
std::string layoutJsonMembers(CockpitResolution resolution, const CockpitLayout& layout);

// A JSON string of the UTF-8 text, quotes included.
std::string jsonString(std::string_view utf8);

}  // namespace Pitwright::Cli
