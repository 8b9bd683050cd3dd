// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ansi_text.h"

#include <array>
#include <cstdint>

#include "core/utf8.h"

namespace Pitwright {

namespace {

// Bytes 0x80..0x9F; the five bytes the code page leaves free keep their C1 code.
constexpr std::array<char32_t, 32> HighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ansiByteFor(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < HighControls.size(); ++i)
        if (HighControls[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

std::string ansiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (const char byte : ansi) {
        const auto b = static_cast<std::uint8_t>(byte);
        // Only bytes 0x80..0x9F go through the table, indexed from 0; every other byte is its own
        // code point, so each input byte yields exactly one character.
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? HighControls[b - 0x80] : char32_t{b});
    }
    return out;
}

std::string utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = utf8SequenceAt(utf8, i, c);
        // A length of 0 marks a byte that starts no valid sequence. It becomes one '?', and the
        // scan moves on by a single byte.
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        out += ansiByteFor(c);
        i += length;
    }
    return out;
}

}  // namespace Pitwright
