// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace Pitwright {

// The game's names and the settings file's keys compare without regard to the
// case of A..Z only: a byte of another code page is never folded, so a name
// in Windows-1252 or UTF-8 stays what it is.
constexpr char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char asciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string asciiLowerCase(std::string_view text);
std::string asciiUpperCase(std::string_view text);
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace Pitwright
