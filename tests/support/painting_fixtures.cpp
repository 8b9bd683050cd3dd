// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/painting_fixtures.h"

#include <jpeglib.h>
#include <png.h>
#include <stdio.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace Pitwright::Testing {

namespace {

using Bytes = std::vector<std::uint8_t>;

// libpng's write callback: it appends each chunk of output to the Bytes vector that
// png_set_write_fn registered as the io pointer, so the whole PNG builds up in memory.
void pngWriteBytes(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}
// The flush callback has nothing to do, because the output is an in-memory vector.
void pngFlushNothing(png_structp) {}

// Rescales a 16-bit channel to `bits` bits, rounding to nearest. For 8 bits, 0xFFFF gives
// (65535*255+32767)/65535 = 255 and 0x8000 gives (32768*255+32767)/65535 = 128. For 16 bits the
// value comes back unchanged. The unsigned product stays below 2^32 even at 65535*65535.
std::uint16_t scaledDown(std::uint16_t value, int bits) {
    return static_cast<std::uint16_t>((value * ((1u << bits) - 1) + 32767) / 65535);
}

// Stores sample number `index` (not a byte offset) in a row: 16-bit samples take two bytes, high
// byte first, and 8-bit samples take one byte. Narrower depths are packed from each byte's high
// bits down and ORed in, so the row must start zeroed. Example: bits 2, index 5 gives bit 10, byte
// 1, shift 8-2-2 = 4.
void putSample(Bytes& row, std::size_t index, int bits, std::uint16_t value) {
    if (bits == 16) {
        row[2 * index] = static_cast<std::uint8_t>(value >> 8);
        row[2 * index + 1] = static_cast<std::uint8_t>(value);
    } else if (bits == 8) {
        row[index] = static_cast<std::uint8_t>(value);
    } else {
        const std::size_t bit = index * static_cast<std::size_t>(bits);
        row[bit / 8] |= static_cast<std::uint8_t>(value << (8 - bits - bit % 8));
    }
}

}  // namespace

Bytes pngPainting(int width, int height, const PaintingColour& colour, const PngPainting& how) {
    Bytes out;
    // No error callbacks are given, so libpng reports errors by jumping back to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Any libpng failure from here on lands here: the structs are destroyed and the failure
    // becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the fixture");
    }
    png_set_write_fn(png, &out, pngWriteBytes, pngFlushNothing);
    // Rgb is the default, so its case only breaks. `channels` counts samples per pixel for the row
    // size and sample positions; a palette pixel is one index sample.
    int type = PNG_COLOR_TYPE_RGB, channels = 3;
    switch (how.layout) {
        case PngLayout::Grey:
            type = PNG_COLOR_TYPE_GRAY, channels = 1;
            break;
        case PngLayout::GreyAlpha:
            type = PNG_COLOR_TYPE_GRAY_ALPHA, channels = 2;
            break;
        case PngLayout::Rgb:
            break;
        case PngLayout::RgbAlpha:
            type = PNG_COLOR_TYPE_RGB_ALPHA, channels = 4;
            break;
        case PngLayout::Palette:
            type = PNG_COLOR_TYPE_PALETTE, channels = 1;
            break;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 how.bits, type, how.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::map<std::uint32_t, int> indexOf;
    std::vector<png_color> palette;
    // Scans pixels in row order and gives each new 8-bit RGB colour the next index, stopping at
    // 256 entries; colours first met after that have no entry.
    if (how.layout == PngLayout::Palette) {
        for (int y = 0; y < height && palette.size() < 256; ++y)
            for (int x = 0; x < width && palette.size() < 256; ++x) {
                const Rgba16 c = colour(x, y);
                // The key packs the top 8 bits of each channel as 0xRRGGBB: red 0xFF00, green
                // 0x8000 and blue 0 give 0xFF8000.
                const std::uint32_t key = (c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8);
                // emplace inserts only an unseen key, so .second is true just once per colour, and
                // the palette grows at exactly the index recorded.
                if (indexOf.emplace(key, static_cast<int>(palette.size())).second)
                    palette.push_back({static_cast<png_byte>(c.red >> 8),
                                       static_cast<png_byte>(c.green >> 8),
                                       static_cast<png_byte>(c.blue >> 8)});
            }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (how.transparency) {
        // For a palette, tRNS holds one alpha of 0, which makes entry 0 (the first colour met)
        // fully transparent.
        if (how.layout == PngLayout::Palette) {
            png_byte alpha[1] = {0};
            png_set_tRNS(png, info, alpha, 1, nullptr);
        } else {
            // Otherwise the colour at (0, 0), scaled to the bit depth, is the transparent key;
            // grey takes red, as the grey pixels below do.
            const Rgba16 key = colour(0, 0);
            png_color_16 value{};
            value.gray = scaledDown(key.red, how.bits);
            value.red = scaledDown(key.red, how.bits);
            value.green = scaledDown(key.green, how.bits);
            value.blue = scaledDown(key.blue, how.bits);
            png_set_tRNS(png, info, nullptr, 0, &value);
        }
    }
    // A gamma of 0 means no gAMA chunk is written.
    if (how.gamma != 0) png_set_gAMA(png, info, how.gamma);
    // The header chunks, including PLTE, tRNS and gAMA, must be set before this call writes them
    // ahead of the image data.
    png_write_info(png, info);
    // Bits per row, rounded up to whole bytes: width 5, grey, 2 bits gives 10 bits, so 2 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * channels * how.bits + 7) / 8;
    // Rows start zeroed because putSample ORs sub-byte samples into place.
    std::vector<Bytes> rows(static_cast<std::size_t>(height), Bytes(rowBytes, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba16 c = colour(x, y);
            // `at` is a sample index (pixel times channels); putSample turns it into a byte or bit
            // position.
            const std::size_t at = static_cast<std::size_t>(x) * channels;
            Bytes& row = rows[static_cast<std::size_t>(y)];
            switch (how.layout) {
                case PngLayout::Palette: {
                    const std::uint32_t key =
                        (c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8);
                    const auto found = indexOf.find(key);
                    // A colour that missed the 256-entry palette is written as index 0.
                    putSample(row, at, how.bits, found == indexOf.end() ? 0 : found->second);
                    break;
                }
                // Writes alpha as the second sample, then falls through so the grey case writes
                // the first.
                case PngLayout::GreyAlpha:
                    putSample(row, at + 1, how.bits, scaledDown(c.alpha, how.bits));
                    [[fallthrough]];
                case PngLayout::Grey:
                    putSample(row, at, how.bits, scaledDown(c.red, how.bits));
                    break;
                // Writes alpha as the fourth sample, then falls through to write red, green and
                // blue.
                case PngLayout::RgbAlpha:
                    putSample(row, at + 3, how.bits, scaledDown(c.alpha, how.bits));
                    [[fallthrough]];
                case PngLayout::Rgb:
                    putSample(row, at, how.bits, scaledDown(c.red, how.bits));
                    putSample(row, at + 1, how.bits, scaledDown(c.green, how.bits));
                    putSample(row, at + 2, how.bits, scaledDown(c.blue, how.bits));
                    break;
            }
        }
    // png_write_image takes one pointer per full row and does the Adam7 passes itself when
    // interlacing is set.
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    // Writes the closing chunks after the image data.
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

// Compresses an image in memory with libjpeg: `pixel` fills `components` bytes for each (x, y),
// one scanline at a time. Errors go through jpeg_std_error's default handler, which ends the
// process rather than throwing.
Bytes jpeg(int width, int height, int components, J_COLOR_SPACE space, bool adobeMarker,
           int quality, const std::function<void(int x, int y, std::uint8_t* out)>& pixel) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates `buffer` and sets `size` as it writes; the buffer is freed after the copy
    // below.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    // in_color_space must be set before jpeg_set_defaults, which reads it. jpeg_set_colorspace
    // then stores the image in that same space, so CMYK goes in without conversion.
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, space);
    // Set after jpeg_set_colorspace, because that call sets the Adobe marker itself (on for CMYK)
    // and would override this choice.
    info.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    // TRUE keeps the quantisation tables within baseline JPEG's 8-bit limit.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row buffer is reused for every scanline.
    Bytes row(static_cast<std::size_t>(width) * components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixel(x, y, row.data() + static_cast<std::size_t>(x) * components);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied out before libjpeg's buffer is freed.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace

Bytes cmykJpeg(int width, int height, const PaintingColour& colour, bool adobeInverted) {
    return jpeg(width, height, 4, JCS_CMYK, adobeInverted, 100,
                [&](int x, int y, std::uint8_t* out) {
                    const Rgba16 c = colour(x, y);
                    // All the darkness in the black ink, the rest in the colours.
                    const int r = c.red >> 8, g = c.green >> 8, b = c.blue >> 8;
                    // Example: r=200, g=100, b=50 gives k=55 and light=200. The inks are
                    // C=(200-200)*255/200=0, M=(200-100)*255/200=127 and Y=(200-50)*255/200=191.
                    const int k = 255 - std::max({r, g, b});
                    const int light = 255 - k;
                    // A light of 0 means pure black: the colour inks are 0, which also avoids
                    // dividing by zero, and k is 255.
                    const int inks[4] = {light ? (light - r) * 255 / light : 0,
                                         light ? (light - g) * 255 / light : 0,
                                         light ? (light - b) * 255 / light : 0, k};
                    // With the Adobe marker every ink is stored as 255 minus itself, so k 55 is
                    // stored as 200.
                    for (int i = 0; i < 4; ++i)
                        out[i] = static_cast<std::uint8_t>(adobeInverted ? 255 - inks[i] : inks[i]);
                });
}

Bytes rgbJpeg(int width, int height, const PaintingColour& colour, double keep) {
    Bytes file = jpeg(width, height, 3, JCS_RGB, false, 90, [&](int x, int y, std::uint8_t* out) {
        const Rgba16 c = colour(x, y);
        out[0] = static_cast<std::uint8_t>(c.red >> 8);
        out[1] = static_cast<std::uint8_t>(c.green >> 8);
        out[2] = static_cast<std::uint8_t>(c.blue >> 8);
    });
    // Cuts the file to `keep` of its length, rounding down: 1000 bytes with keep 0.5 leaves 500,
    // and 1.0 leaves it whole. A keep above 1 pads it with zero bytes.
    file.resize(static_cast<std::size_t>(static_cast<double>(file.size()) * keep));
    return file;
}

namespace {

// Little-endian, low byte first; only the low 16 bits are kept.
void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Builds the 14-byte file header and the 40-byte info header. Pixel data starts after them and
// after 4 bytes per palette colour, so 3 colours give offset 66.
Bytes bmpHeaders(int width, int height, int bits, std::uint32_t compression, std::uint32_t colours,
                 std::uint32_t dataSize) {
    Bytes out{'B', 'M'};
    const std::uint32_t offset = 14 + 40 + 4 * colours;
    // The file size is the data offset plus the pixel data.
    put32(out, offset + dataSize);
    // The two reserved 16-bit fields are written as one zero word.
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    // A negative height, passed for top-down, is stored as its two's complement.
    put32(out, static_cast<std::uint32_t>(height));
    // One plane, then the bits per pixel.
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bits));
    put32(out, compression);
    put32(out, dataSize);
    // Horizontal and vertical resolution in pixels per metre.
    put32(out, 2835);
    put32(out, 2835);
    // The number of palette colours used, then 0 for important colours.
    put32(out, colours);
    put32(out, 0);
    return out;
}

}  // namespace

Bytes bmp24(int width, int height, const PaintingColour& colour, bool topDown) {
    // Each row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, padded to 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    Bytes out = bmpHeaders(width, topDown ? -height : height, 24, 0, 0,
                           static_cast<std::uint32_t>(stride * height));
    // `stored` is the position in the file; bottom-up files store the last picture row first.
    for (int stored = 0; stored < height; ++stored) {
        const int y = topDown ? stored : height - 1 - stored;
        Bytes row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const Rgba16 c = colour(x, y);
            // BMP stores blue, green, red.
            row[3 * x] = static_cast<std::uint8_t>(c.blue >> 8);
            row[3 * x + 1] = static_cast<std::uint8_t>(c.green >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(c.red >> 8);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes bmpRle8(int width, int height, const PaintingColour& colour) {
    std::map<std::uint32_t, int> indexOf;
    std::vector<std::uint32_t> palette;
    std::vector<std::vector<int>> indices(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba16 c = colour(x, y);
            const std::uint32_t key = (c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8);
            // A new colour gets the palette's current size as its index even once the palette is
            // full, so colours past 256 all get index 256 and are written as 0.
            auto [at, made] = indexOf.emplace(key, static_cast<int>(palette.size()));
            if (made && palette.size() < 256) palette.push_back(key);
            indices[static_cast<std::size_t>(y)].push_back(at->second < 256 ? at->second : 0);
        }
    Bytes data;
    for (int stored = 0; stored < height; ++stored) {
        // RLE8 rows are stored bottom-up.
        const auto& row = indices[static_cast<std::size_t>(height - 1 - stored)];
        // Encoded runs: a count byte, then the index. The count is capped at 255 to fit a byte, so
        // the row 3,3,3,7 becomes 03 03 01 07.
        for (std::size_t x = 0; x < row.size();) {
            std::size_t run = 1;
            while (x + run < row.size() && run < 255 && row[x + run] == row[x]) ++run;
            data.push_back(static_cast<std::uint8_t>(run));
            data.push_back(static_cast<std::uint8_t>(row[x]));
            x += run;
        }
        // 0,0 ends each line; the 0,1 after the last line ends the bitmap.
        data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    // Compression 1 marks RLE8, and the data size is the compressed length.
    Bytes out = bmpHeaders(width, height, 8, 1, static_cast<std::uint32_t>(palette.size()),
                           static_cast<std::uint32_t>(data.size()));
    // Each 0x00RRGGBB key, written little-endian, gives the bytes blue, green, red, 0 that a BMP
    // palette entry needs.
    for (const std::uint32_t key : palette) put32(out, key);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace Pitwright::Testing
