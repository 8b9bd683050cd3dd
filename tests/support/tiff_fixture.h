// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace Pitwright::Testing {

// An uncompressed TIFF of one strip in either byte order ("MM" when
// `bigEndian`): `samples` 1 (grey) or 3 (RGB) a pixel, 8 bits each. The size
// in its directory may claim more than the pixels given.
inline std::vector<std::uint8_t> uncompressedTiff(const std::vector<std::uint8_t>& pixels,
                                                  std::uint32_t width, std::uint32_t height,
                                                  std::uint32_t samples = 3,
                                                  bool bigEndian = false) {
    std::vector<std::uint8_t> out;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(
                static_cast<std::uint8_t>(value >> (8 * (bigEndian ? bytes - 1 - i : i))));
    };
    out.push_back(bigEndian ? 'M' : 'I');
    out.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    put(8, 4);
    const std::uint32_t entries = 10, bitsAt = 8 + 2 + entries * 12 + 4, dataAt = bitsAt + 6;
    put(entries, 2);
    // Tag, type (3 short, 4 long), count, value: a short sits in the field's first two bytes.
    const auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t count,
                           std::uint32_t value) {
        put(tag, 2);
        put(type, 2);
        put(count, 4);
        if (type == 3 && count == 1) {
            put(value, 2);
            put(0, 2);
        } else {
            put(value, 4);
        }
    };
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, samples, samples == 1 ? 8 : bitsAt);
    entry(259, 3, 1, 1);                     // no compression
    entry(262, 3, 1, samples == 1 ? 1 : 2);  // black is zero, or RGB
    entry(273, 4, 1, dataAt);
    entry(277, 3, 1, samples);
    entry(278, 4, 1, height);
    entry(279, 4, 1, width * height * samples);
    entry(284, 3, 1, 1);  // samples side by side
    put(0, 4);
    for (int i = 0; i < 3; ++i) put(8, 2);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

}  // namespace Pitwright::Testing
