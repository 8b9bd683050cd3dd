// SPDX-License-Identifier: GPL-3.0-or-later
#include "painting/png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>

namespace Pitwright {

namespace {

// libpng reports errors by a long jump back into readPng: nothing there has
// a destructor, everything it fills belongs to the caller.
struct PngRead {
    std::span<const std::uint8_t> file;
    std::size_t at = 0;
    char message[256] = "";
};

void pngFailed(png_structp png, png_const_charp message) {
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(read->message, sizeof read->message, "%s", message);
    png_longjmp(png, 1);
}

void pngSaysNothing(png_structp, png_const_charp) {}

void pngReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (count > read->file.size() - read->at) png_error(png, "the file ends before the picture does");
    std::memcpy(out, read->file.data() + read->at, count);
    read->at += count;
}

// The header, then (once the caller has seen the size) the pixels.
enum class PngStep { Header, Pixels };

bool readPng(png_structp png, png_infop info, PngRead& read, PngStep step, RgbaPicture* picture,
             std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (step == PngStep::Header) {
        png_set_read_fn(png, &read, pngReadBytes);
        // The pictures' own limit is checked by the caller; libpng's own
        // (1,000,000 a side) stays out of its way.
        png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
        png_read_info(png, info);
        // Every layout into RGBA of 8 bits: palettes and small greys
        // expanded, tRNS made alpha, 16 bits scaled (not cut), grey made RGB,
        // an opaque alpha added where there is none. No gamma transform.
        png_set_expand(png);
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        picture->width = static_cast<int>(png_get_image_width(png, info));
        picture->height = static_cast<int>(png_get_image_height(png, info));
        return true;
    }
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

RgbaPicture decodePng(std::span<const std::uint8_t> file,
                      const std::function<void(std::uint32_t width, std::uint32_t height)>& checkSize) {
    PngRead read{file};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, pngFailed, pngSaysNothing);
    if (!png) throw PngError("out of memory");
    png_infop info = png_create_info_struct(png);
    struct Release {
        png_structp* png;
        png_infop* info;
        ~Release() { png_destroy_read_struct(png, info, nullptr); }
    } release{&png, &info};
    if (!info) throw PngError("out of memory");
    RgbaPicture picture;
    if (!readPng(png, info, read, PngStep::Header, &picture, nullptr))
        throw PngError(std::string("not a PNG libpng reads: ") + read.message);
    checkSize(static_cast<std::uint32_t>(picture.width), static_cast<std::uint32_t>(picture.height));
    const std::size_t lineBytes = 4 * static_cast<std::size_t>(picture.width);
    if (png_get_rowbytes(png, info) != lineBytes) throw PngError("a layout libpng cannot make RGBA");
    picture.rgba.resize(lineBytes * static_cast<std::size_t>(picture.height));
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = picture.rgba.data() + y * lineBytes;
    if (!readPng(png, info, read, PngStep::Pixels, &picture, &rows))
        throw PngError(std::string("the PNG does not decode: ") + read.message);
    return picture;
}

namespace {

// Compresses once, into room for the largest PNG the picture can make:
// asking libpng for the size first would compress the whole picture twice.
// The room is left as the heap gives it, so only the pages the PNG fills are
// ever touched.
std::vector<std::uint8_t> writtenPng(png_image& image, const void* pixels, const void* colourMap) {
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::unique_ptr<std::uint8_t[]> room(new std::uint8_t[size]);
    const png_alloc_size_t roomSize = size;
    if (!png_image_write_to_memory(&image, room.get(), &size, 0, pixels, 0, colourMap)) {
        // Only when the bound was too small, which libpng promises it is not.
        if (size <= roomSize) throw PngError(std::string("cannot make the PNG: ") + image.message);
        room.reset(new std::uint8_t[size]);
        image.warning_or_error = 0;
        if (!png_image_write_to_memory(&image, room.get(), &size, 0, pixels, 0, colourMap))
            throw PngError(std::string("cannot make the PNG: ") + image.message);
    }
    return std::vector<std::uint8_t>(room.get(), room.get() + size);
}

}  // namespace

std::vector<std::uint8_t> encodePng(const RgbPicture& picture) {
    // libpng's simplified interface: no setjmp across this function's objects.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    return writtenPng(image, picture.rgb.data(), nullptr);
}

std::vector<std::uint8_t> encodePng(const RgbaPicture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, picture.rgba.data(), 0, nullptr))
        throw PngError(std::string("cannot make the PNG: ") + image.message);
    std::vector<std::uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, picture.rgba.data(), 0, nullptr))
        throw PngError(std::string("cannot make the PNG: ") + image.message);
    png.resize(size);
    return png;
}

std::vector<std::uint8_t> encodeIndexedPng(int width, int height, const std::vector<std::uint8_t>& indices,
                                           const PcxPalette& palette) {
    // The simplified interface writes a colour-mapped picture with its
    // colour map as PLTE, all 256 entries kept in order.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    return writtenPng(image, indices.data(), palette.data());
}

}  // namespace Pitwright
