// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace Pitwright {

// Layout files hold their texts in the Windows ANSI code page (Windows-1252),
// one byte per character. These convert to and from UTF-8.
std::string ansiToUtf8(std::string_view ansi);
// Characters Windows-1252 has no byte for become '?'; broken UTF-8 bytes too.
std::string utf8ToAnsi(std::string_view utf8);

}  // namespace Pitwright
