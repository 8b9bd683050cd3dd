// SPDX-License-Identifier: GPL-3.0-or-later
#include "painting/bmp_reader.h"

#include <array>
#include <bit>
#include <string>
#include <vector>

namespace Pitwright {

namespace {

constexpr char CutShort[] = "the file ends before the picture does";

struct Bytes {
    std::span<const std::uint8_t> file;
    std::uint32_t u16(std::size_t at) const {
        need(at, 2);
        // Little-endian reads. need() throws before any byte past the end is touched.
        return file[at] | file[at + 1] << 8;
    }
    std::uint32_t u32(std::size_t at) const {
        need(at, 4);
        return file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
               static_cast<std::uint32_t>(file[at + 3]) << 24;
    }
    void need(std::size_t at, std::size_t count) const {
        // Compares count with the bytes left after at rather than computing at + count, so a huge
        // offset cannot wrap around and pass the check.
        if (at > file.size() || count > file.size() - at) throw BmpError(CutShort);
    }
};

// One bit field: where it lies and how its values scale to 0..255.
struct Field {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;
    explicit Field(std::uint32_t m = 0) : mask(m) {
        if (!mask) return;
        shift = std::countr_zero(mask);
        // For example, mask 0x03E0 gives shift 5 and maximum 31.
        maximum = mask >> shift;
    }
    std::uint8_t of(std::uint32_t pixel, std::uint8_t missing = 0) const {
        if (!mask) return missing;
        const std::uint32_t value = (pixel & mask) >> shift;
        // Scales with rounding to 0..255. For mask 0x03E0, a field value of 31 gives
        // (31*255+15)/31 = 255, and 16 gives (4080+15)/31 = 132. A field with no mask returns
        // `missing`.
        return static_cast<std::uint8_t>((std::uint64_t{value} * 255 + maximum / 2) / maximum);
    }
};

enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

}  // namespace

bool isBmp(std::span<const std::uint8_t> file) {
    return file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
}

RgbaPicture decodeBmp(
    std::span<const std::uint8_t> file,
    const std::function<void(std::uint64_t width, std::uint64_t height)>& checkSize) {
    const Bytes in{file};
    // The file header is 14 bytes and holds the pixel data offset at byte 10. The info header
    // starts at byte 14 and begins with its own size.
    const std::uint32_t pixelsAt = in.u32(10);
    const std::uint32_t headerSize = in.u32(14);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = Rgb, colours = 0;
    std::size_t paletteEntry = 4;
    // The OS/2 header stores width, height and bit count as 16-bit values, and its palette entries
    // are 3 bytes each instead of 4.
    if (headerSize == 12) {  // OS/2 1.x
        width = in.u16(18);
        height = in.u16(20);
        bits = in.u16(24);
        paletteEntry = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
               headerSize == 124) {
        // Read as signed 32-bit values. A negative height marks rows stored top-down.
        width = static_cast<std::int32_t>(in.u32(18));
        height = static_cast<std::int32_t>(in.u32(22));
        bits = in.u16(28);
        compression = in.u32(30);
        // The number of palette colours used; 0 means the full table for the bit depth.
        colours = in.u32(46);
    } else {
        throw BmpError("a BMP header of " + std::to_string(headerSize) +
                       " bytes, which no reader here knows");
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0) throw BmpError("the picture has no pixels");
    // Called with the dimensions before any pixel buffer is allocated.
    checkSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));

    Field red, green, blue, alpha;
    if (compression == BitFields || compression == AlphaBitFields) {
        if (bits != 16 && bits != 32)
            throw BmpError("bit fields on a picture that is not 16 or 32 bits");
        // The masks follow a 40-byte header, or are part of a longer one.
        const std::size_t masks = 14 + 40;
        // The masks always start at byte 54, either right after a 40-byte header or inside a
        // longer one.
        red = Field(in.u32(masks));
        green = Field(in.u32(masks + 4));
        blue = Field(in.u32(masks + 8));
        // Alpha comes from a fourth mask with compression 6 or a header of 56 bytes or more.
        // Otherwise alpha has no mask and reads as opaque.
        if (compression == AlphaBitFields || headerSize >= 56) alpha = Field(in.u32(masks + 12));
    } else if (compression == Rgb && bits == 16) {
        // Uncompressed 16-bit pixels use 5 bits each for red, green and blue, with the top bit
        // unused.
        red = Field(0x7C00), green = Field(0x03E0), blue = Field(0x001F);
    } else if (compression == Rgb && bits == 32) {
        red = Field(0xFF0000), green = Field(0xFF00), blue = Field(0xFF);
    } else if (compression == Rle8   ? bits != 8
               : compression == Rle4 ? bits != 4
                                     : compression != Rgb) {
        // Besides the unknown codes, this rejects RLE8 unless the pixels are 8 bits and RLE4
        // unless they are 4 bits.
        throw BmpError(compression == 4 || compression == 5
                           ? std::string("a BMP that holds a JPEG or PNG, which is not read here")
                           : "a BMP compression (" + std::to_string(compression) +
                                 ") that is not read here");
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw BmpError(std::to_string(bits) + " bits a pixel, which is no BMP layout");

    // The colour table of 1, 4 and 8 bits, after the header and any masks.
    std::array<std::array<std::uint8_t, 4>, 256> palette{};
    if (bits <= 8) {
        const std::size_t most = std::size_t{1} << bits;
        const std::size_t count = colours == 0 || colours > most ? most : colours;
        // The colour table follows the header. A 40-byte header with bit fields is first followed
        // by three 4-byte masks, hence the extra 12 bytes.
        std::size_t at = 14 + headerSize + (compression == BitFields && headerSize == 40 ? 12 : 0);
        for (std::size_t i = 0; i < count; ++i, at += paletteEntry) {
            // Reading stops at the first entry that would run into the pixel data.
            if (at + 3 > pixelsAt) break;  // a short table leaves the rest black
            in.need(at, 3);
            palette[i] = {file[at + 2], file[at + 1], file[at], 0xFF};
        }
        // Table slots past `count` are opaque black, so a pixel index outside the table reads as
        // black.
        for (std::size_t i = count; i < 256; ++i) palette[i] = {0, 0, 0, 0xFF};
    }

    RgbaPicture picture{static_cast<int>(width), static_cast<int>(height), {}};
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    picture.rgba.assign(4 * w * h, 0);
    // Every pixel starts as opaque black, which pixels left unwritten by RLE skips and early ends
    // keep.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 0xFF;
    auto rowOut = [&](std::size_t stored) {
        // Bottom-up files store the bottom row first: with h = 10, stored row 0 lands in output
        // row 9.
        return picture.rgba.data() + 4 * w * (topDown ? stored : h - 1 - stored);
    };
    auto put = [&](std::uint8_t* out, std::size_t index) {
        const auto& entry = palette[index];
        std::copy(entry.begin(), entry.end(), out);
    };

    if (compression == Rle8 || compression == Rle4) {
        std::size_t at = pixelsAt, x = 0, y = 0;
        auto pixel = [&](std::size_t index) {
            // A pixel outside the picture is dropped, but x still advances.
            if (x < w && y < h) put(rowOut(y) + 4 * x, index);
            ++x;
        };
        // The loop ends only at the end-of-picture marker, or when need() throws at the end of the
        // file.
        while (true) {
            in.need(at, 2);
            // A count above 0 repeats `value`. A zero count begins an escape: 0 ends a line, 1
            // ends the picture, 2 is a delta move, and 3 or more starts an absolute run of that
            // many pixels.
            const std::uint8_t count = file[at], value = file[at + 1];
            at += 2;
            if (count > 0) {
                for (int i = 0; i < count; ++i)
                    pixel(compression == Rle8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
            } else if (value == 0) {
                x = 0, ++y;  // end of line
            } else if (value == 1) {
                break;  // end of picture
            } else if (value == 2) {
                in.need(at, 2);
                x += file[at], y += file[at + 1];
                at += 2;
            } else {
                const std::size_t bytes = compression == Rle8 ? value : (value + 1) / 2;
                in.need(at, bytes);
                for (int i = 0; i < value; ++i)
                    pixel(compression == Rle8
                              ? file[at + i]
                              : (i % 2 == 0 ? file[at + i / 2] >> 4 : file[at + i / 2] & 0x0F));
                // An absolute run is padded to an even number of bytes. For example, 5 RLE4 pixels
                // take 3 bytes, so `at` advances 4.
                at += (bytes + 1) & ~std::size_t{1};
            }
        }
        return picture;
    }

    // Rows are padded to 4 bytes: a width of 3 at 24 bits gives (72+31)/32*4 = 12 bytes.
    const std::size_t stride = (w * bits + 31) / 32 * 4;
    // The whole pixel area is checked once, so the row reads below need no checks.
    in.need(pixelsAt, stride * h);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = file.data() + pixelsAt + stride * y;
        std::uint8_t* out = rowOut(y);
        for (std::size_t x = 0; x < w; ++x, out += 4) {
            switch (bits) {
                case 1:
                    // At 1 bit, the most significant bit of each byte is the leftmost pixel.
                    put(out, (row[x / 8] >> (7 - x % 8)) & 1);
                    break;
                case 4:
                    put(out, x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
                    break;
                case 8:
                    put(out, row[x]);
                    break;
                case 24:
                    // 24-bit pixels are stored blue, green, red, so the bytes are swapped into
                    // RGBA order.
                    out[0] = row[3 * x + 2], out[1] = row[3 * x + 1], out[2] = row[3 * x];
                    break;
                default: {
                    const std::uint32_t value =
                        bits == 16 ? std::uint32_t{row[2 * x]} | row[2 * x + 1] << 8
                                   : row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16 |
                                         static_cast<std::uint32_t>(row[4 * x + 3]) << 24;
                    // Only 16- and 32-bit pixels get here, and both always have red, green and
                    // blue masks. A missing alpha mask gives 0xFF.
                    out[0] = red.of(value), out[1] = green.of(value), out[2] = blue.of(value);
                    out[3] = alpha.of(value, 0xFF);
                }
            }
        }
    }
    return picture;
}

}  // namespace Pitwright
