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

// Shrinks a picture line by line as it is decoded. Every picture pixel adds
// to the thumbnail pixel it falls in; the sums are divided by the count at the
// end (64 bits: a picture of 2^31 pixels may add up to 2^39 in one sum). The
// picture lines of one thumbnail line follow each other, so only that line's
// sums are kept, and the picture itself never is: on a short run the memory
// first touched costs more than the arithmetic.
class PictureShrinker final : public PcxLineSink {
public:
    explicit PictureShrinker(int size) : size_(std::clamp(size, 1, MaxThumbnailSize)) {}

    bool begin(const DecodedBitmap& picture) override {
        picture_.width = picture.width;
        picture_.height = picture.height;
        picture_.bitCount = picture.bitCount;
        picture_.stride = picture.stride;
        picture_.colourTable = picture.colourTable;
        const auto width = static_cast<std::uint64_t>(picture.width);
        const auto height = static_cast<std::uint64_t>(picture.height);
        const auto size = static_cast<std::uint64_t>(size_);
        if (width <= size && height <= size) {
            out_.width = picture.width;
            out_.height = picture.height;
        } else if (width >= height) {
            out_.width = size_;
            out_.height = static_cast<int>(std::max<std::uint64_t>(1, height * size / width));
        } else {
            out_.height = size_;
            out_.width = static_cast<int>(std::max<std::uint64_t>(1, width * size / height));
        }
        const std::size_t outWidth = static_cast<std::size_t>(out_.width);
        sums_.assign(3 * outWidth, 0);
        columnCounts_.assign(outWidth, 0);
        column_.resize(static_cast<std::size_t>(picture.width));
        for (std::size_t x = 0; x < column_.size(); ++x) {
            column_[x] = static_cast<std::size_t>(static_cast<std::uint64_t>(x) * outWidth / width);
            ++columnCounts_[column_[x]];
        }
        out_.rgb.resize(3 * outWidth * static_cast<std::size_t>(out_.height));
        return true;
    }

    bool line(int y, const std::uint8_t* row) override {
        const auto line = static_cast<std::size_t>(static_cast<std::uint64_t>(y) *
                                                   static_cast<std::uint64_t>(out_.height) /
                                                   static_cast<std::uint64_t>(picture_.height));
        while (line_ < line) finishLine();
        for (int x = 0; x < picture_.width; ++x) {
            std::uint64_t* sum = &sums_[3 * column_[static_cast<std::size_t>(x)]];
            std::uint32_t rgb[3] = {0, 0, 0};
            pixelColour(picture_, row, x, rgb);
            sum[0] += rgb[0];
            sum[1] += rgb[1];
            sum[2] += rgb[2];
        }
        ++rows_;
        return true;
    }

    // After the last line.
    ThumbnailPixels finish() {
        while (line_ < static_cast<std::size_t>(out_.height)) finishLine();
        return std::move(out_);
    }

private:
    void finishLine() {
        std::uint8_t* target = out_.rgb.data() + sums_.size() * line_;
        for (std::size_t cell = 0; cell < columnCounts_.size(); ++cell) {
            const std::uint64_t count = std::max<std::uint64_t>(1, rows_ * columnCounts_[cell]);
            for (std::size_t channel = 0; channel < 3; ++channel)
                target[3 * cell + channel] =
                    static_cast<std::uint8_t>((sums_[3 * cell + channel] + count / 2) / count);
        }
        std::fill(sums_.begin(), sums_.end(), std::uint64_t{0});
        rows_ = 0;
        ++line_;
    }

    int size_;
    DecodedBitmap picture_;  // all but the pixels
    ThumbnailPixels out_;
    std::vector<std::uint64_t> sums_;          // red, green, blue of one thumbnail line
    std::vector<std::uint64_t> columnCounts_;  // picture columns per thumbnail column
    std::vector<std::size_t> column_;          // thumbnail column of each picture column
    std::size_t line_ = 0;                     // the thumbnail line being summed
    std::uint64_t rows_ = 0;                   // picture lines in it so far
};

}  // namespace

ThumbnailPixels shrinkPicture(const DecodedBitmap& picture, int size) {
    PictureShrinker shrinker(size);
    shrinker.begin(picture);
    for (int y = 0; y < picture.height; ++y) shrinker.line(y, picture.topDownRow(y));
    return shrinker.finish();
}

std::vector<std::uint8_t> pcxThumbnailPng(std::span<const std::uint8_t> pcx, int size) {
    // A table of its own: the program-wide one keeps colours between decodes.
    PcxPalette table{};
    PcxDecoder decoder(table);
    PictureShrinker shrinker(size);
    if (!decoder.StreamFromMemory(pcx, shrinker))
        throw ThumbnailError("its picture does not decode: PcxError " +
                             std::to_string(decoder.PcxError) + " (" +
                             pcxErrorMeaning(decoder.PcxError) + ")");
    try {
        return encodePng(shrinker.finish());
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
