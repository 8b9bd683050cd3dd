// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/cockpit_options.h"

namespace Pitwright::Cli {

// The options as show-options --json prints them and set-options reads them:
// {"levels": {"Rookie": ["Auto Brakes", ...], ...}, "fuel": true,
//  "revLeds": [{"colour": "red", "rpm": 12000}, ... rows 1 to 4],
//  "warningLeds": ["red", ... LEDs 1 to 4]}. A value the file holds that
// the game does not know is null.
std::string cockpitOptionsJson(const CockpitOptions& options);

// Puts the members of the JSON text into `edit`: a member left out or null
// leaves its option out of the edit. Names, colours and engine speeds are checked here; a
// member nobody knows is refused, so a misspelt one is not silently ignored.
// `source` names the text in messages. Raises Failed.
void applyCockpitOptionsJson(std::string_view text, const std::string& source,
                             CockpitOptionsEdit& options);

}  // namespace Pitwright::Cli
