// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace Pitwright {

// A name read out of a file (a layout file's picture name) made fit to name a
// file inside a folder the program chooses: the folder part is dropped (both
// / and \ count), control characters and ':' go, runs of dots shrink to one
// and blanks at either end are trimmed. A name left empty or all dots gives
// the fallback.
std::string safeFileName(std::string_view name, std::string_view fallback = "cockpit.pcx");

}  // namespace Pitwright
