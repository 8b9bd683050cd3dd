// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/safe_file_name.h"

#include <algorithm>

namespace Pitwright {

std::string safeFileName(std::string_view name, std::string_view fallback) {
    // Only the part after the last separator stays: "a/b\c.pcx" gives "c.pcx".
    const std::size_t separator = name.find_last_of("/\\");
    if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
    std::string result;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == ':') continue;
        // A dot right after a kept dot is dropped: "a...pcx" becomes "a.pcx".
        if (c == '.' && !result.empty() && result.back() == '.') continue;
        result += c;
    }
    // A name of only blanks, or one emptied by the filtering, gives the fallback.
    const std::size_t first = result.find_first_not_of(' ');
    if (first == std::string::npos) return std::string(fallback);
    result = result.substr(first, result.find_last_not_of(' ') - first + 1);
    // A name of dots alone, which the shrinking has made ".", would name a folder, not a file.
    if (std::all_of(result.begin(), result.end(), [](char c) { return c == '.'; }))
        return std::string(fallback);
    return result;
}

}  // namespace Pitwright
