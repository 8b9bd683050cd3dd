// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pcx_writer.h"

#include <algorithm>
#include <span>

#include "core/atomic_file.h"

namespace Pitwright {

namespace {

// Writes the low 16 bits of value, low byte first. A width of 0 gives value -1, which is stored as
// 0xFFFF.
void put16(std::vector<std::uint8_t>& bytes, std::size_t offset, int value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// A negative width counts as no pixels, so the pixel loops below do not run for it.
std::size_t linePixels(const PcxPicture& picture) {
    return static_cast<std::size_t>(std::max(picture.width, 0));
}

// One plane of line y, bytesPerLine long.
void packPlane(const PcxPicture& picture, int y, int plane, std::uint8_t* out,
               std::size_t bytesPerLine) {
    // Every byte starts as the filler, so each byte past the packed pixels, up to bytesPerLine,
    // keeps it.
    std::fill_n(out, bytesPerLine, picture.filler);
    const std::size_t width = linePixels(picture);
    // Both 24x1 and 8x3 take three source bytes a pixel; every other layout takes one index a
    // pixel.
    const bool trueColour = picture.bitsPerPixel * picture.planes == 24;
    const std::size_t pixelSize = trueColour ? 3 : 1;
    const std::uint8_t* line =
        picture.pixels.data() + static_cast<std::size_t>(y) * width * pixelSize;
    // Reads past bytesPerLine give 0 and writes past it are dropped. A bytesPerLine smaller than
    // the width therefore cuts the line short instead of writing past out.
    const auto at = [&](std::size_t i) -> std::uint8_t { return i < bytesPerLine ? out[i] : 0; };
    const auto set = [&](std::size_t i, std::uint8_t value) {
        if (i < bytesPerLine) out[i] = value;
    };

    // A single 24-bit plane reverses each pixel: red, green, blue (10, 20, 30) is written as 30,
    // 20, 10.
    if (trueColour && picture.planes == 1) {
        for (std::size_t x = 0; x < width; ++x) {
            set(3 * x, line[3 * x + 2]);
            set(3 * x + 1, line[3 * x + 1]);
            set(3 * x + 2, line[3 * x]);
        }
        return;
    }
    // Three 8-bit planes: plane 0 takes the red byte of each pixel, plane 1 the green and plane 2
    // the blue.
    if (trueColour) {
        for (std::size_t x = 0; x < width; ++x)
            set(x, line[3 * x + static_cast<std::size_t>(plane)]);
        return;
    }
    // Clamped so that the mask and shift stay in range for depths no layout has, which tests still
    // ask for.
    const int bits = std::clamp(picture.bitsPerPixel, 1, 8);
    if (bits == 8 && picture.planes == 1) {
        // One index a byte: the line as it is (the game's pictures, imports).
        std::copy_n(line, std::min(width, bytesPerLine), out);
        return;
    }
    // For 4 bits the mask is 0xF; for 1 bit it is 0x1.
    const unsigned mask = (1u << bits) - 1;
    // The last byte's unused bits are zero; whole bytes past the width keep the filler.
    const std::size_t usedBytes = (width * static_cast<std::size_t>(bits) + 7) / 8;
    for (std::size_t i = 0; i < usedBytes; ++i) set(i, 0);
    for (std::size_t x = 0; x < width; ++x) {
        // With four 1-bit planes, plane p takes bit p of the index: index 0b1010 gives 1 in planes
        // 1 and 3. A single plane takes the index's low bits.
        const unsigned value =
            picture.planes > 1 && bits < 8 ? (line[x] >> (plane * bits)) & mask : line[x] & mask;
        const std::size_t bit = x * static_cast<std::size_t>(bits);
        // The leftmost pixel goes in the high bits. At 4 bits, x = 0 shifts by 4 into the high
        // nibble of byte 0, and x = 1 shifts by 0 into its low nibble.
        const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
        set(bit / 8, static_cast<std::uint8_t>(at(bit / 8) | (value << shift)));
    }
}

}  // namespace

// Rounds the bits of one plane line up to whole bytes, then up to an even count. For example,
// width 5 at 4 bits is 20 bits, which is 3 bytes, which becomes 4. The long long keeps the product
// from overflowing int.
int pcxMinimumBytesPerLine(const PcxPicture& picture) {
    const long long bits =
        static_cast<long long>(std::max(picture.width, 0)) * picture.bitsPerPixel;
    const long long bytes = (bits + 7) / 8;
    return static_cast<int>(bytes + (bytes % 2));
}

// Bytes 4 to 7, the window's left and top, stay 0, so the window's right and bottom are width - 1
// and height - 1. The 16-colour palette fills bytes 16 to 63.
std::vector<std::uint8_t> pcxHeader(const PcxPicture& picture) {
    std::vector<std::uint8_t> header(128, 0);
    header[0] = 10;
    header[1] = picture.version;
    header[2] = 1;
    header[3] = static_cast<std::uint8_t>(picture.bitsPerPixel);
    put16(header, 8, picture.width - 1);
    put16(header, 10, picture.height - 1);
    put16(header, 12, 72);
    put16(header, 14, 72);
    std::copy(picture.headerPalette.begin(), picture.headerPalette.end(), header.begin() + 16);
    header[65] = static_cast<std::uint8_t>(picture.planes);
    put16(header, 66,
          picture.bytesPerLine > 0 ? picture.bytesPerLine : pcxMinimumBytesPerLine(picture));
    header[68] = 1;
    return header;
}

// The order is line by line, and within a line plane by plane, each plane line bytesPerLine long.
// A planes value below 1 still gives one plane line per line.
std::vector<std::uint8_t> pcxPlaneLines(const PcxPicture& picture) {
    const std::size_t bytesPerLine = static_cast<std::size_t>(
        picture.bytesPerLine > 0 ? picture.bytesPerLine : pcxMinimumBytesPerLine(picture));
    const std::size_t planes = static_cast<std::size_t>(std::max(picture.planes, 1));
    std::vector<std::uint8_t> lines(bytesPerLine * planes *
                                    static_cast<std::size_t>(std::max(picture.height, 0)));
    std::uint8_t* out = lines.data();
    for (int y = 0; y < picture.height; ++y) {
        for (std::size_t p = 0; p < planes; ++p, out += bytesPerLine)
            packPlane(picture, y, static_cast<int>(p), out, bytesPerLine);
    }
    return lines;
}

// The count sits in the low six bits of a byte marked 0xC0, so a run holds at most 63. A lone byte
// of 0xC0 or above needs a count of one in front, or it would be read as a count. For example, 5,
// 5, 5, 0xC8 becomes C3 05 C1 C8.
void appendPcxRuns(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t count) {
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        while (i + run < count && run < 63 && bytes[i + run] == bytes[i]) ++run;
        if (run > 1 || bytes[i] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        out.push_back(bytes[i]);
        i += run;
    }
}

std::vector<std::uint8_t> encodePcx(const PcxPicture& picture) {
    std::vector<std::uint8_t> file = pcxHeader(picture);
    const std::size_t bytesPerLine = static_cast<std::size_t>(
        picture.bytesPerLine > 0 ? picture.bytesPerLine : pcxMinimumBytesPerLine(picture));
    // An 8-bit picture of an even width is its own plane lines, as they are.
    const std::size_t pixelCount =
        linePixels(picture) * static_cast<std::size_t>(std::max(picture.height, 0));
    // When the pixels already are the plane lines (8 bits, one plane, bytesPerLine equal to the
    // width), they are encoded in place without the copy. Pixels that fall short of width * height
    // go through pcxPlaneLines instead.
    const bool asItIs = picture.bitsPerPixel == 8 && picture.planes == 1 &&
                        bytesPerLine == linePixels(picture) && picture.pixels.size() >= pixelCount;
    const std::vector<std::uint8_t> packed =
        asItIs ? std::vector<std::uint8_t>{} : pcxPlaneLines(picture);
    const std::span<const std::uint8_t> lines =
        asItIs ? std::span(picture.pixels.data(), pixelCount) : std::span(packed);
    // Runs never take more than two bytes a byte.
    file.reserve(file.size() + 2 * lines.size() + picture.trailing.size() + 769);
    if (picture.runsAcrossLines) {
        appendPcxRuns(file, lines.data(), lines.size());
    } else {
        // The bytesPerLine > 0 test keeps the loop from never advancing when the line length is 0.
        for (std::size_t offset = 0; bytesPerLine > 0 && offset < lines.size();
             offset += bytesPerLine) {
            appendPcxRuns(file, lines.data() + offset, bytesPerLine);
        }
    }
    // The trailing bytes go before the palette, so the palette stays the last 768 bytes with its
    // marker in front of them.
    file.insert(file.end(), picture.trailing.begin(), picture.trailing.end());
    if (picture.palette) {
        file.push_back(picture.paletteMarker);
        file.insert(file.end(), picture.palette->begin(), picture.palette->end());
    }
    return file;
}

// The whole file is encoded in memory first and then handed to writeFileAtomically with the owner
// the caller gave.
void writePcxFile(const std::filesystem::path& path, const PcxPicture& picture, TargetOwner owner) {
    writeFileAtomically(path, encodePcx(picture), WriteRules{.owner = owner});
}

}  // namespace Pitwright
