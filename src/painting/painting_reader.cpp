// SPDX-License-Identifier: GPL-3.0-or-later
#include "painting/painting_reader.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h: the message codes.
#include <jerror.h>
#include <stb/stb_image.h>
#include <tiffio.h>

#include "core/pcx.h"
#include "core/whole_file_read.h"
#include "painting/bmp_reader.h"
#include "painting/openraster.h"
#include "painting/png_codec.h"

namespace Pitwright {

namespace {

void checkSize(std::uint64_t width, std::uint64_t height, const std::string& name) {
    if (const std::string problem = pictureSizeProblem(width, height); !problem.empty())
        throw PictureReadError(name + " " + problem);
}

// Laid over black: each channel times its opacity, rounded.
std::uint8_t overBlack(std::uint8_t colour, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((colour * alpha + 127) / 255);
}

RgbPicture composited(int width, int height, const std::uint8_t* rgba) {
    RgbPicture picture{width, height, {}};
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    picture.rgb.resize(3 * pixels);
    std::uint8_t* out = picture.rgb.data();
    for (std::size_t at = 0; at < pixels; ++at, rgba += 4, out += 3) {
        out[0] = overBlack(rgba[0], rgba[3]);
        out[1] = overBlack(rgba[1], rgba[3]);
        out[2] = overBlack(rgba[2], rgba[3]);
    }
    return picture;
}

RgbPicture decodePcx(std::span<const std::uint8_t> file, const std::string& name) {
    // The size the header claims, checked before the decoder allocates for it.
    if (const auto claimed = pcxClaimedSize(file)) checkSize(claimed->first, claimed->second, name);
    PcxPalette table{};
    PcxDecoder decoder(table);
    const auto bitmap = decoder.LoadFromMemory(file);
    if (!bitmap)
        throw PictureReadError("cannot decode " + name + ": PcxError " + std::to_string(decoder.PcxError) + " (" +
                               pcxErrorMeaning(decoder.PcxError) + ")");
    checkSize(static_cast<std::uint64_t>(bitmap->width), static_cast<std::uint64_t>(bitmap->height), name);
    RgbPicture picture{bitmap->width, bitmap->height, {}};
    picture.rgb.resize(3 * static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height));
    std::uint8_t* out = picture.rgb.data();
    for (int y = 0; y < bitmap->height; ++y) {
        const std::uint8_t* row = bitmap->topDownRow(y);
        for (int x = 0; x < bitmap->width; ++x, out += 3) {
            if (bitmap->bitCount == 24) {
                out[0] = row[3 * x + 2];
                out[1] = row[3 * x + 1];
                out[2] = row[3 * x];
                continue;
            }
            int index = 0;
            switch (bitmap->bitCount) {
                case 8: index = row[x]; break;
                case 4: index = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F; break;
                default: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
            }
            const std::uint8_t* entry = bitmap->colourTable.data() + 4 * index;
            out[0] = entry[2];
            out[1] = entry[1];
            out[2] = entry[0];
        }
    }
    return picture;
}

// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back to decodeJpeg, past libjpeg's own (C) frames only.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void jpegFailed(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->manager.format_message(info, errors->message);
    std::longjmp(errors->back, 1);
}

void jpegSaysNothing(j_common_ptr) {}

// Warnings pass silently, but for a file that ends early: libjpeg would fill
// the rest with grey, and a picture cut short is a broken picture here.
void jpegWarning(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        std::snprintf(errors->message, sizeof errors->message, "the file ends before the picture does");
        std::longjmp(errors->back, 1);
    }
}

// The rows of a started decompression into the picture (made RGB from CMYK).
void jpegRows(jpeg_decompress_struct& info, RgbPicture& picture, bool cmyk, bool inverted) {
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    const std::size_t width = info.output_width;
    picture.rgb.resize(3 * width * info.output_height);
    std::vector<std::uint8_t> line(cmyk ? 4 * width : 0);
    while (info.output_scanline < info.output_height) {
        std::uint8_t* out = picture.rgb.data() + 3 * width * info.output_scanline;
        JSAMPROW row = cmyk ? line.data() : out;
        jpeg_read_scanlines(&info, &row, 1);
        if (!cmyk) continue;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* ink = line.data() + 4 * x;
            // Each of R, G, B: what is left of the light after its ink and the black.
            for (int channel = 0; channel < 3; ++channel) {
                const int colour = inverted ? ink[channel] : 255 - ink[channel];
                const int black = inverted ? ink[3] : 255 - ink[3];
                out[3 * x + channel] = static_cast<std::uint8_t>((colour * black + 127) / 255);
            }
        }
    }
}

// JPEG goes through libjpeg-turbo and PNG through libpng: stb_image's JPEG
// reader, as Debian ships it, writes past a table on a crafted Huffman
// header, and its PNG reader copies to a null pointer on an empty first
// data chunk.
RgbPicture decodeJpeg(std::span<const std::uint8_t> file, const std::string& name) {
    RgbPicture picture;
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.output_message = jpegSaysNothing;
    errors.manager.emit_message = jpegWarning;
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        throw PictureReadError("cannot decode " + name + ": " + errors.message);
    }
    jpeg_create_decompress(&info);
    // Larger than any picture within the limits needs; a crafted file asking
    // for more fails instead of taking the machine's memory.
    info.mem->max_memory_to_use = 1024L * 1024 * 1024;
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    try {
        checkSize(info.image_width, info.image_height, name);
    } catch (const PictureReadError& error) {
        jpeg_destroy_decompress(&info);
        throw;
    }
    // CMYK (and YCCK, which libjpeg-turbo makes CMYK) is read as CMYK and
    // made RGB here; Photoshop's files (an Adobe marker) store it inverted.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool inverted = cmyk && info.saw_Adobe_marker;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != (cmyk ? 4 : 3)) {
        std::snprintf(errors.message, sizeof errors.message, "not a colour, grey or CMYK picture");
        std::longjmp(errors.back, 1);
    }
    jpegRows(info, picture, cmyk, inverted);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

// libtiff reads the bytes in memory through these: reads and seeks bounded by
// what is there, nothing mapped, nothing written.
struct TiffBytes {
    std::span<const std::uint8_t> file;
    std::uint64_t at = 0;
    std::string error;  // libtiff's first complaint
};

tmsize_t tiffRead(thandle_t handle, void* buffer, tmsize_t size) {
    auto* bytes = static_cast<TiffBytes*>(handle);
    if (size <= 0 || bytes->at >= bytes->file.size()) return 0;
    const auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(size), bytes->file.size() - bytes->at);
    std::memcpy(buffer, bytes->file.data() + bytes->at, count);
    bytes->at += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* bytes = static_cast<TiffBytes*>(handle);
    const std::uint64_t base = whence == SEEK_CUR ? bytes->at : whence == SEEK_END ? bytes->file.size() : 0;
    // Offsets are unsigned; one that wraps past the end is refused.
    if (offset > std::numeric_limits<std::uint64_t>::max() - base) return static_cast<toff_t>(-1);
    bytes->at = base + offset;
    return bytes->at;
}

int tiffClose(thandle_t) { return 0; }

toff_t tiffSize(thandle_t handle) { return static_cast<TiffBytes*>(handle)->file.size(); }

int tiffMapNothing(thandle_t, void**, toff_t*) { return 0; }

void tiffUnmapNothing(thandle_t, void*, toff_t) {}

int tiffError(TIFF*, void* handle, const char* module, const char* format, va_list arguments) {
    auto* bytes = static_cast<TiffBytes*>(handle);
    if (bytes->error.empty()) {
        char message[512];
        std::vsnprintf(message, sizeof message, format, arguments);
        bytes->error = module && *module ? std::string(module) + ": " + message : message;
    }
    return 1;
}

int tiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

bool isTiff(std::span<const std::uint8_t> file) {
    if (file.size() < 4) return false;
    const bool intel = file[0] == 'I' && file[1] == 'I' && file[3] == 0 && (file[2] == 42 || file[2] == 43);
    const bool motorola = file[0] == 'M' && file[1] == 'M' && file[2] == 0 && (file[3] == 42 || file[3] == 43);
    return intel || motorola;
}

// TIFF through libtiff: its first picture, turned upright and made RGB by
// libtiff whatever the layout, the size checked as soon as the directory
// has been read. A file cut short is a broken picture, as for JPEG.
RgbPicture decodeTiff(std::span<const std::uint8_t> file, const std::string& name) {
    // Messages that come before a file has its own handlers are dropped.
    static const bool quiet = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)quiet;
    TiffBytes bytes{file, 0, {}};
    const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
    if (!options) throw PictureReadError("cannot decode " + name + ": out of memory");
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), tiffError, &bytes);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), tiffWarning, &bytes);
    // No single allocation of libtiff's (a strip, a table) beyond what the
    // largest picture allowed here could need.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(4 * maxPicturePixels));
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(
        TIFFClientOpenExt(name.c_str(), "rm", &bytes, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                          tiffMapNothing, tiffUnmapNothing, options.get()),
        TIFFClose);
    const auto failed = [&](const std::string& why) {
        return PictureReadError("cannot decode " + name + ": " + (bytes.error.empty() ? why : bytes.error));
    };
    if (!tiff) throw failed("not a TIFF picture libtiff reads");
    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
        throw failed("no picture size");
    checkSize(width, height, name);
    char why[1024] = "";
    if (!TIFFRGBAImageOK(tiff.get(), why)) throw PictureReadError("cannot decode " + name + ": " + why);
    // Zeroed pages as they are touched: a file that claims a large picture
    // and fails at its first strip costs no more than that strip.
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    const std::unique_ptr<std::uint32_t, void (*)(void*)> raster(
        static_cast<std::uint32_t*>(std::calloc(pixels, sizeof(std::uint32_t))), std::free);
    if (!raster) throw PictureReadError("cannot decode " + name + ": out of memory");
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.get(), ORIENTATION_TOPLEFT, 1))
        throw failed("the picture's data are broken or cut short");
    RgbPicture picture{static_cast<int>(width), static_cast<int>(height), {}};
    picture.rgb.resize(3 * pixels);
    std::uint8_t* out = picture.rgb.data();
    // libtiff hands over associated (premultiplied) alpha, whatever the file
    // stores: laid over black, that is the colour itself.
    for (const std::uint32_t pixel : std::span(raster.get(), pixels)) {
        *out++ = static_cast<std::uint8_t>(TIFFGetR(pixel));
        *out++ = static_cast<std::uint8_t>(TIFFGetG(pixel));
        *out++ = static_cast<std::uint8_t>(TIFFGetB(pixel));
    }
    return picture;
}

}  // namespace

RgbPicture decodePicture(std::span<const std::uint8_t> file, const std::string& name) {
    if (!file.empty() && file[0] == 10) return decodePcx(file, name);
    if (isOpenRaster(file)) {
        try {
            const RgbaPicture pixels = decodeOpenRaster(
                file,
                [&](std::uint64_t width, std::uint64_t height) { checkSize(width, height, name); });
            return composited(pixels.width, pixels.height, pixels.rgba.data());
        } catch (const OpenRasterError& error) {
            throw PictureReadError("cannot read " + name + ": " + error.what());
        }
    }
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return decodeJpeg(file, name);
    if (isTiff(file)) return decodeTiff(file, name);
    if (file.size() > INT_MAX) throw PictureReadError(name + " is too large");
    static constexpr std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() >= 8 && std::equal(std::begin(pngSignature), std::end(pngSignature), file.begin())) {
        // The size its header claims, told even when the rest is missing.
        static constexpr std::uint8_t header[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        if (file.size() >= 24 && std::equal(std::begin(header), std::end(header), file.begin() + 8)) {
            const auto word = [&](std::size_t at) {
                return std::uint64_t{file[at]} << 24 | std::uint64_t{file[at + 1]} << 16 |
                       std::uint64_t{file[at + 2]} << 8 | file[at + 3];
            };
            checkSize(word(16), word(20), name);
        }
        try {
            const RgbaPicture pixels = decodePng(file, [&](std::uint32_t width, std::uint32_t height) {
                checkSize(width, height, name);
            });
            return composited(pixels.width, pixels.height, pixels.rgba.data());
        } catch (const PngError& error) {
            throw PictureReadError("cannot decode " + name + ": " + error.what());
        }
    }
    if (isBmp(file)) {
        try {
            const RgbaPicture pixels = decodeBmp(file, [&](std::uint64_t width, std::uint64_t height) {
                checkSize(width, height, name);
            });
            return composited(pixels.width, pixels.height, pixels.rgba.data());
        } catch (const BmpError& error) {
            throw PictureReadError("cannot decode " + name + ": " + error.what());
        }
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.data());
    const int length = static_cast<int>(file.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
        throw PictureReadError(name + " is not a picture this tool reads (PNG, JPEG, BMP, GIF, TIFF or PCX): " +
                               stbi_failure_reason());
    checkSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), name);
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes, length, &width, &height, &channels, 4), stbi_image_free);
    if (!pixels) throw PictureReadError("cannot decode " + name + ": " + stbi_failure_reason());
    // Whatever the header said, the decoded size is the one that counts.
    checkSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), name);
    return composited(width, height, pixels.get());
}

RgbPicture readPictureFile(const std::filesystem::path& path) {
    return readPictureFile(path, path.string());
}

RgbPicture readPictureFile(const std::filesystem::path& path, const std::string& name) {
    std::vector<std::uint8_t> file;
    try {
        file = readFileBytes(path, maxPictureFileBytes);
    } catch (const FileTooLargeError&) {
        throw PictureReadError(name + " is larger than " + std::to_string(maxPictureFileBytes) +
                               " bytes, more than any picture the import takes");
    } catch (const FileReadError& error) {
        throw PictureReadError("cannot read " + name + ": " + error.what());
    }
    if (file.empty()) throw PictureReadError(name + " is empty");
    return decodePicture(file, name);
}

}  // namespace Pitwright
