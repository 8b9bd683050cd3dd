// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ascii_case.h"

#include <algorithm>

namespace Pitwright {

// Works on a copy, byte by byte, so a UTF-8 name keeps its length and all its bytes outside A..Z.
std::string asciiLowerCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = asciiLower(c);
    return folded;
}

std::string asciiUpperCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = asciiUpper(c);
    return folded;
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal with three iterators reads as many bytes of
    // b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

}  // namespace Pitwright
