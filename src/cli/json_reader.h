// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The JSON library is included only by the files that read or write JSON, so
// the verbs compile without it.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Pitwright::Cli {

// How deep objects and lists may nest in a file the tool reads; its formats
// need three levels, and the library's printer recurses once per level.
constexpr int MaxJsonDepth = 32;

// The text as a JSON object; `source` names it in messages. Refused before
// anything is built: text that is no JSON, nesting deeper than MaxJsonDepth,
// and a member named twice in one object (the library would keep the last
// one silently). Raises Failed.
nlohmann::json parseJsonObject(std::string_view text, const std::string& source);

// A JSON value for a message: printed on one line with every control
// character escaped (a name holding \u0000 stays whole) and cut after a few
// dozen characters.
std::string jsonForMessage(const nlohmann::json& value);

// A member name for a message the same way, without its quotes: levels.Pro.
std::string nameForMessage(const std::string& name);

}  // namespace Pitwright::Cli
