// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnail/zlt_thumbnail.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/atomic_file.h"
#include "core/zlt_file.h"
#include "painting/png_codec.h"

namespace Pitwright {

namespace {

// The red, green and blue of picture pixel x on a bitmap row.
void pixelColour(const DecodedBitmap& picture, const std::uint8_t* row, int x,
                 std::uint32_t rgb[3]) {
    const std::uint8_t* colour = nullptr;
    switch (picture.bitCount) {
        case 24:
            colour = row + 3 * static_cast<std::size_t>(x);
            rgb[0] += colour[2];
            rgb[1] += colour[1];
            rgb[2] += colour[0];
            return;
        case 8:
            colour = &picture.colourTable[4 * std::size_t{row[x]}];
            break;
        case 4:
            colour = &picture.colourTable[4 * std::size_t((x % 2 == 0) ? row[x / 2] >> 4
                                                                       : row[x / 2] & 0x0F)];
            break;
        default:
            colour = &picture.colourTable[4 * std::size_t((row[x / 8] >> (7 - x % 8)) & 1)];
            break;
    }
    rgb[0] += colour[2];
    rgb[1] += colour[1];
    rgb[2] += colour[0];
}

}  // namespace

ThumbnailPixels shrinkPicture(const DecodedBitmap& picture, int size) {
    size = std::clamp(size, 1, MaxThumbnailSize);
    const auto width = static_cast<std::uint64_t>(picture.width);
    const auto height = static_cast<std::uint64_t>(picture.height);
    ThumbnailPixels out;
    if (width <= static_cast<std::uint64_t>(size) && height <= static_cast<std::uint64_t>(size)) {
        out.width = picture.width;
        out.height = picture.height;
    } else if (width >= height) {
        out.width = size;
        out.height = static_cast<int>(std::max<std::uint64_t>(1, height * size / width));
    } else {
        out.height = size;
        out.width = static_cast<int>(std::max<std::uint64_t>(1, width * size / height));
    }
    // Every picture pixel adds to the thumbnail pixel it falls in; the sums
    // are divided by the count at the end (64 bits: a picture of 2^31 pixels
    // may add up to 2^39 in one sum). The picture lines of one thumbnail line
    // follow each other, so only that line's sums are kept: a few kilobytes
    // rather than megabytes for the kernel to hand out and clear.
    const std::size_t outWidth = static_cast<std::size_t>(out.width);
    std::vector<std::uint64_t> sums(3 * outWidth);
    std::vector<std::uint64_t> columnCounts(outWidth, 0);
    std::vector<int> column(static_cast<std::size_t>(picture.width));
    for (int x = 0; x < picture.width; ++x) {
        column[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(out.width) / width);
        ++columnCounts[static_cast<std::size_t>(column[static_cast<std::size_t>(x)])];
    }
    out.rgb.resize(3 * outWidth * static_cast<std::size_t>(out.height));
    int y = 0;
    for (std::size_t line = 0; line < static_cast<std::size_t>(out.height); ++line) {
        std::fill(sums.begin(), sums.end(), std::uint64_t{0});
        std::uint64_t rows = 0;
        for (; y < picture.height &&
               static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(out.height) / height ==
                   line;
             ++y, ++rows) {
            const std::uint8_t* row = picture.topDownRow(y);
            for (int x = 0; x < picture.width; ++x) {
                std::uint64_t* sum =
                    &sums[3 * static_cast<std::size_t>(column[static_cast<std::size_t>(x)])];
                std::uint32_t rgb[3] = {0, 0, 0};
                pixelColour(picture, row, x, rgb);
                sum[0] += rgb[0];
                sum[1] += rgb[1];
                sum[2] += rgb[2];
            }
        }
        std::uint8_t* target = out.rgb.data() + 3 * outWidth * line;
        for (std::size_t cell = 0; cell < outWidth; ++cell) {
            const std::uint64_t count = std::max<std::uint64_t>(1, rows * columnCounts[cell]);
            for (std::size_t channel = 0; channel < 3; ++channel)
                target[3 * cell + channel] =
                    static_cast<std::uint8_t>((sums[3 * cell + channel] + count / 2) / count);
        }
    }
    return out;
}

std::vector<std::uint8_t> pcxThumbnailPng(std::span<const std::uint8_t> pcx, int size) {
    // A table of its own: the program-wide one keeps colours between decodes.
    PcxPalette table{};
    PcxDecoder decoder(table);
    const std::optional<DecodedBitmap> picture = decoder.LoadFromMemory(pcx);
    if (!picture)
        throw ThumbnailError("its picture does not decode: PcxError " +
                             std::to_string(decoder.PcxError) + " (" +
                             pcxErrorMeaning(decoder.PcxError) + ")");
    try {
        return encodePng(shrinkPicture(*picture, size));
    } catch (const PngError& error) {
        throw ThumbnailError(error.what());
    }
}

std::optional<int> thumbnailSizeFromText(std::string_view text) {
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc() || end != text.data() + text.size() || size < 1 ||
        size > MaxThumbnailSize)
        return std::nullopt;
    return size;
}

void writeLayoutThumbnail(const std::filesystem::path& input, const std::string& output, int size) {
    const ZltContents contents = readZltFile(input);
    std::vector<std::uint8_t> png;
    try {
        png = pcxThumbnailPng(contents.picture, size);
    } catch (const ThumbnailError& error) {
        throw ThumbnailError("no thumbnail for " + input.string() + ": " + error.what());
    }
    if (output == "-") {
        AtomicFileWriter out(AtomicFileWriter::StandardOutput{});
        out.write(png);
        out.commit();
    } else {
        writeFileAtomically(output, png, std::span(&input, 1));
    }
}

}  // namespace Pitwright
