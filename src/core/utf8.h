// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Pitwright {

// The one UTF-8 codec of the program, for texts of layout files and for file
// names that must come back as the same bytes.

// Length of the valid, shortest-form UTF-8 sequence that starts at `at` (with
// its code point), or 0 when the byte there starts none: a stray continuation
// byte, a cut sequence, an overlong form, a surrogate or a value past U+10FFFF.
std::size_t utf8SequenceAt(std::string_view bytes, std::size_t at, char32_t& codePoint);

void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace Pitwright
