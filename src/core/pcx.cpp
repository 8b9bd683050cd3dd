// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pcx.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <system_error>

#include "core/input_file.h"

namespace Pitwright {

namespace {

constexpr std::size_t headerSize = 128;
constexpr std::size_t paletteTrailerSize = 769;  // marker byte 12, then 768 bytes
constexpr std::uint8_t paletteMarker = 12;

// Version 3 files carry no colours; pictures of 2 to 4 bits then take the
// standard VGA order.
constexpr std::array<std::uint8_t, 48> defaultSixteenColours{
    0, 0,   0,   128, 0,   0,   0,   128, 0,   128, 128, 0,   0,   0,   128, 128,
    0, 128, 0,   128, 128, 192, 192, 192, 128, 128, 128, 255, 0,   0,   0,   255,
    0, 255, 255, 0,   0,   0,   255, 255, 0,   255, 0,   255, 255, 255, 255, 255,
};

std::uint16_t word(const std::uint8_t* bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Walks the run-length data. A run left over at the end of one plane line goes
// on into the next, so its state lives here rather than in the line loop. The
// bytes come either from memory, all at once, or from a file through a buffer
// that is topped up whenever fewer than fastInput bytes are left in it.
class RunReader {
public:
    RunReader(const std::uint8_t* begin, const std::uint8_t* end) : p_(begin), end_(end) {}
    // The buffer holds bytes already read from [begin, end); `file` (null once
    // it has all been read) gives the rest.
    RunReader(std::FILE* file, std::uint8_t* buffer, std::size_t bufferSize,
              const std::uint8_t* begin, const std::uint8_t* end)
        : p_(begin), end_(end), file_(file), buffer_(buffer), bufferSize_(bufferSize) {}

    // Stores the next n decoded bytes at out; false when the data ends first.
    bool fill(std::uint8_t* out, std::size_t n) {
        while (n > 0) {
            if (runLeft_ > 0) {
                const std::size_t take = std::min<std::size_t>(runLeft_, n);
                std::memset(out, runValue_, take);
                out += take;
                n -= take;
                runLeft_ -= static_cast<unsigned>(take);
                continue;
            }
            if (end_ - p_ < fastInput) refill();
            if constexpr (std::endian::native == std::endian::little) {
                fillFast(out, n);
                if (n == 0) break;
            }
            // Token by token, near the end of the line or of the data.
            const std::size_t available =
                std::min<std::size_t>(n, static_cast<std::size_t>(end_ - p_));
            std::size_t literals = 0;
            while (literals < available && p_[literals] < 0xC0) {
                out[literals] = p_[literals];
                ++literals;
            }
            p_ += literals;
            out += literals;
            n -= literals;
            if (n > 0 && literals == 0 && !startRun()) return false;
        }
        return true;
    }

    // Reads past the next n decoded bytes without storing them.
    bool skip(std::size_t n) {
        while (n > 0) {
            if (runLeft_ > 0) {
                const std::size_t take = std::min<std::size_t>(runLeft_, n);
                n -= take;
                runLeft_ -= static_cast<unsigned>(take);
                continue;
            }
            if (end_ - p_ < 2) refill();
            if (p_ == end_) return false;
            if (*p_ < 0xC0) {
                ++p_;
                --n;
            } else if (!startRun()) {
                return false;
            }
        }
        return true;
    }

private:
    // What one block of the fast path may look at: 64 bytes of tokens, the
    // value byte of a run that starts at the last of them, and the 32 bytes a
    // literal copy reads at once.
    static constexpr std::ptrdiff_t fastInput = 64 + 32;

    // Bit i set where byte i of the 64 at p has its two top bits set: a run
    // byte, unless it is the value of the run before it.
    static std::uint64_t highBytes(const std::uint8_t* p) {
        std::uint64_t mask = 0;
        for (int i = 0; i < 8; ++i) {
            std::uint64_t word;
            std::memcpy(&word, p + 8 * i, 8);
            // Bit 7 of each byte that is 0xC0 or more, then those eight bits
            // gathered into the top byte by one multiplication.
            const std::uint64_t high = (word & (word << 1) & 0x8080808080808080ull) >> 7;
            mask |= ((high * 0x0102040810204080ull) >> 56) << (8 * i);
        }
        return mask;
    }

    // Which of the high bytes start a run, for a block that starts at a token.
    // In a row of high bytes the first starts a run, the second is its value,
    // the third starts a run again, and so on: the run bytes are those an even
    // distance from the start of their row.
    static std::uint64_t runStarts(std::uint64_t high) {
        constexpr std::uint64_t even = 0x5555555555555555ull;
        const std::uint64_t rowStarts = high & ~(high << 1);
        // Adding a row's first bit carries through the whole row and clears it.
        const std::uint64_t inEvenRows = high & ~(high + (rowStarts & even));
        return (inEvenRows & even) | (high & ~inEvenRows & ~even);
    }

    // The bulk of a line, 64 input bytes at a time. The run bytes of a block
    // are found for all of it at once, so a block of noise costs one
    // unpredictable branch (the end of its run loop) rather than one per token.
    // Literals go out 32 at a time and runs 16 bytes at a time, so every store
    // is checked to stay inside the line; near its end fill() goes on token by
    // token. Stops at a token boundary, with no run left over.
    void fillFast(std::uint8_t*& out, std::size_t& n) {
        // Locals, so that stores through o (which may alias anything) do not
        // send the reader's position back to memory on every token.
        const std::uint8_t* p = p_;
        const std::uint8_t* const end = end_;
        std::uint8_t* o = out;
        std::uint8_t* const outEnd = out + n;
        while (end - p >= fastInput) {
            std::uint64_t runs = runStarts(highBytes(p));
            if (runs == 0) {
                if (outEnd - o < 64) break;
                std::memcpy(o, p, 64);
                o += 64;
                p += 64;
                continue;
            }
            std::size_t pos = 0;
            bool roomLeft = true;
            do {
                const std::size_t at = static_cast<std::size_t>(std::countr_zero(runs));
                const std::size_t literals = at - pos;
                const std::size_t count = p[at] & 0x3Fu;
                if (static_cast<std::size_t>(outEnd - o) < literals + count + 32) {
                    roomLeft = false;
                    break;
                }
                if (literals <= 32) {
                    std::memcpy(o, p + pos, 32);
                } else {
                    std::memcpy(o, p + pos, literals);
                }
                o += literals;
                const std::uint8_t value = p[at + 1];
                const std::uint64_t repeated = value * 0x0101010101010101ull;
                std::memcpy(o, &repeated, 8);
                std::memcpy(o + 8, &repeated, 8);
                if (count > 16) std::memset(o + 16, value, count - 16);
                o += count;
                pos = at + 2;
                runs &= runs - 1;
            } while (runs != 0);
            p += pos;
            if (!roomLeft) break;
        }
        p_ = p;
        out = o;
        n = static_cast<std::size_t>(outEnd - o);
    }

    // At a run byte, or at the end of the data.
    bool startRun() {
        if (end_ - p_ < 2) return false;
        runLeft_ = p_[0] & 0x3Fu;
        runValue_ = p_[1];
        p_ += 2;
        return true;
    }

    // Moves what is left to the front of the buffer and reads on behind it.
    void refill() {
        if (file_ == nullptr) return;
        const std::size_t left = static_cast<std::size_t>(end_ - p_);
        std::memmove(buffer_, p_, left);
        const std::size_t wanted = bufferSize_ - left;
        const std::size_t got = std::fread(buffer_ + left, 1, wanted, file_);
        p_ = buffer_;
        end_ = buffer_ + left + got;
        if (got < wanted) file_ = nullptr;
    }

    const std::uint8_t* p_;
    const std::uint8_t* end_;
    unsigned runLeft_ = 0;
    std::uint8_t runValue_ = 0;
    std::FILE* file_ = nullptr;
    std::uint8_t* buffer_ = nullptr;
    std::size_t bufferSize_ = 0;
};

// For one plane byte: the four output bytes of its eight pixels, each pixel's
// bit 0 set where the plane byte has its bit, two pixels a byte, high nibble
// first. Shifted left by the plane number, the bytes never carry into each other.
struct PlaneSpread {
    std::array<std::uint32_t, 256> table{};
    PlaneSpread() {
        for (unsigned b = 0; b < 256; ++b) {
            std::array<std::uint8_t, 4> bytes{};
            for (unsigned j = 0; j < 4; ++j) {
                bytes[j] = static_cast<std::uint8_t>((((b >> (7 - 2 * j)) & 1u) << 4) |
                                                     ((b >> (6 - 2 * j)) & 1u));
            }
            std::memcpy(&table[b], bytes.data(), 4);
        }
    }
};

struct Layout {
    int bitCount;
    int planes;
};

constexpr std::array<Layout, 6> acceptedLayouts{{{1, 1}, {4, 1}, {4, 4}, {8, 1}, {24, 1}, {24, 3}}};

// What the line loop needs beyond the bitmap's own fields.
struct Geometry {
    int planes = 0;
    std::size_t lineBytes = 0;  // of one plane line in the file
};

// Reads the header into the bitmap's fields and the palette table, and the
// 256 colours at the end of an 8-bit file when `trailer` holds them (the last
// 769 bytes of a longer file). Returns the error, or None.
std::uint8_t prepare(const std::uint8_t* header, std::span<const std::uint8_t> trailer,
                     PcxPalette& palette, DecodedBitmap& bitmap, Geometry& geometry) {
    const int version = header[1];
    const int bitsPerPixel = header[3];
    const int planes = header[65];
    const std::uint32_t bytesPerLine = word(header, 66);
    const int bitCount = (bitsPerPixel * planes) & 0xFF;
    const int colourCount = bitCount <= 8 ? 1 << bitCount : 0;
    const int width = word(header, 8) - word(header, 4) + 1;
    const int height = word(header, 10) - word(header, 6) + 1;

    if (colourCount > 0 && colourCount <= 16) {
        if (version == 3 && bitCount == 1) {
            std::fill_n(palette.begin(), 3, std::uint8_t{0});
            std::fill_n(palette.begin() + 3, 3, std::uint8_t{255});
        } else if (version == 3) {
            std::copy_n(defaultSixteenColours.begin(), 3 * colourCount, palette.begin());
        } else {
            std::copy_n(header + 16, 3 * colourCount, palette.begin());
        }
    }

    const bool accepted = std::any_of(
        acceptedLayouts.begin(), acceptedLayouts.end(),
        [&](Layout layout) { return layout.bitCount == bitCount && layout.planes == planes; });
    if (!accepted) return PcxDecoder::Unsupported;
    // One plane of a scan line must hold the whole width, or the decoded rows
    // would show bytes the file never supplied.
    const std::uint64_t bitsPerPlane = static_cast<std::uint64_t>(bitCount / planes);
    if (width < 1 || height < 1 ||
        std::uint64_t{bytesPerLine} * 8 < static_cast<std::uint64_t>(width) * bitsPerPlane) {
        return PcxDecoder::ReadOrFormat;
    }

    if (bitCount == 8 && trailer.size() == paletteTrailerSize && trailer[0] == paletteMarker) {
        std::memcpy(palette.data(), trailer.data() + 1, 768);
    }

    const std::uint64_t stride =
        ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31) &
         ~std::uint64_t{31}) /
        8;
    const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(height);
    if (40 + 4 * static_cast<std::uint64_t>(colourCount) + pixelBytes > maxPcxOutputBytes)
        return PcxDecoder::OutOfMemory;

    try {
        bitmap.colourTable.resize(4 * static_cast<std::size_t>(colourCount));
    } catch (const std::bad_alloc&) {
        return PcxDecoder::OutOfMemory;
    }
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitCount = bitCount;
    bitmap.stride = static_cast<int>(stride);
    for (int i = 0; i < colourCount; ++i) {
        bitmap.colourTable[4 * i] = palette[3 * i + 2];
        bitmap.colourTable[4 * i + 1] = palette[3 * i + 1];
        bitmap.colourTable[4 * i + 2] = palette[3 * i];
    }
    geometry.planes = planes;
    geometry.lineBytes = bytesPerLine;
    return PcxDecoder::None;
}

enum class Outcome { Complete, DataEnded, Stopped };

// Decodes the lines top line first: each into rowAt(y) (stride bytes, the
// padding past the pixels set to zero), then rowDone(y), which may stop the
// decode by returning false.
template <class RowAt, class RowDone>
Outcome decodeLines(RunReader& reader, const DecodedBitmap& bitmap, const Geometry& geometry,
                    RowAt rowAt, RowDone rowDone) {
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.stride);
    const std::size_t lineBytes = geometry.lineBytes;
    const std::size_t width = static_cast<std::size_t>(bitmap.width);
    std::vector<std::uint8_t> planeLines;
    if (geometry.planes > 1)
        planeLines.resize(lineBytes * static_cast<std::size_t>(geometry.planes));

    if (geometry.planes == 1) {
        const std::size_t kept = std::min(lineBytes, rowBytes);
        for (int y = 0; y < bitmap.height; ++y) {
            std::uint8_t* row = rowAt(y);
            if (!reader.fill(row, kept) || !reader.skip(lineBytes - kept))
                return Outcome::DataEnded;
            std::memset(row + kept, 0, rowBytes - kept);
            if (!rowDone(y)) return Outcome::Stopped;
        }
    } else if (geometry.planes == 3) {
        for (int y = 0; y < bitmap.height; ++y) {
            if (!reader.fill(planeLines.data(), planeLines.size())) return Outcome::DataEnded;
            const std::uint8_t* red = planeLines.data();
            const std::uint8_t* green = red + lineBytes;
            const std::uint8_t* blue = green + lineBytes;
            std::uint8_t* row = rowAt(y);
            for (std::size_t i = 0; i < width; ++i) {
                row[3 * i] = blue[i];
                row[3 * i + 1] = green[i];
                row[3 * i + 2] = red[i];
            }
            std::memset(row + 3 * width, 0, rowBytes - 3 * width);
            if (!rowDone(y)) return Outcome::Stopped;
        }
    } else {
        static const PlaneSpread spread;
        const std::size_t groups = std::min(lineBytes, (rowBytes + 3) / 4);
        const std::size_t written = std::min(4 * groups, rowBytes);
        for (int y = 0; y < bitmap.height; ++y) {
            if (!reader.fill(planeLines.data(), planeLines.size())) return Outcome::DataEnded;
            const std::uint8_t* plane = planeLines.data();
            std::uint8_t* row = rowAt(y);
            for (std::size_t i = 0; i < groups; ++i) {
                const std::uint32_t bits = spread.table[plane[i]] |
                                           (spread.table[plane[i + lineBytes]] << 1) |
                                           (spread.table[plane[i + 2 * lineBytes]] << 2) |
                                           (spread.table[plane[i + 3 * lineBytes]] << 3);
                std::memcpy(row + 4 * i, &bits, std::min<std::size_t>(4, rowBytes - 4 * i));
            }
            std::memset(row + written, 0, rowBytes - written);
            if (!rowDone(y)) return Outcome::Stopped;
        }
    }
    return Outcome::Complete;
}

// Bytes read from a file at a time: small enough to stay in the cache while
// they are decoded, large enough that reading costs few calls.
constexpr std::size_t fileBufferSize = 128 * 1024;

// An open file whose header has been read into a bitmap's fields, and the
// first of its bytes.
struct OpenedFile {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t buffered = 0;  // bytes read into the buffer
    bool wholeFile = false;    // the buffer holds all of it
    DecodedBitmap bitmap;
    Geometry geometry;

    RunReader reader() {
        return RunReader(wholeFile ? nullptr : file.get(), buffer.get(), fileBufferSize,
                         buffer.get() + headerSize, buffer.get() + buffered);
    }
};

// Raises std::bad_alloc.
std::uint8_t openFile(const std::filesystem::path& fileName, PcxPalette& palette,
                      OpenedFile& opened) {
    // The one way in: a regular file only (the type seen on the open file, a
    // FIFO never waited on); the picture is streamed, so no limit.
    std::uint64_t fileSize = 0;
    try {
        InputFile input(fileName, std::numeric_limits<std::size_t>::max(), InputKinds::Files);
        fileSize = input.fileSize();
        opened.file.reset(input.releaseAsStream());
    } catch (const FileReadError&) {
        return PcxDecoder::ReadOrFormat;
    }
    std::FILE* file = opened.file.get();
    // Reads go straight into our own buffer.
    std::setvbuf(file, nullptr, _IONBF, 0);
    opened.buffer.reset(new std::uint8_t[fileBufferSize]);
    const std::uint8_t* header = opened.buffer.get();
    opened.buffered = std::fread(opened.buffer.get(), 1, fileBufferSize, file);
    opened.wholeFile = opened.buffered < fileBufferSize;
    if (std::ferror(file) || opened.buffered < headerSize || header[0] != 10)
        return PcxDecoder::ReadOrFormat;
    // The 256 colours of an 8-bit picture sit at the very end, after the pixels.
    std::array<std::uint8_t, paletteTrailerSize> trailer{};
    std::span<const std::uint8_t> trailerBytes;
    if ((header[3] * header[65] & 0xFF) == 8 && fileSize > paletteTrailerSize) {
        if (opened.wholeFile) {
            if (opened.buffered > paletteTrailerSize) {
                trailerBytes = {opened.buffer.get() + opened.buffered - paletteTrailerSize,
                                paletteTrailerSize};
            }
        } else {
            if (std::fseek(file, -static_cast<long>(paletteTrailerSize), SEEK_END) != 0)
                return PcxDecoder::ReadOrFormat;
            trailerBytes = {trailer.data(),
                            std::fread(trailer.data(), 1, paletteTrailerSize, file)};
            if (std::fseek(file, static_cast<long>(opened.buffered), SEEK_SET) != 0 ||
                std::ferror(file)) {
                return PcxDecoder::ReadOrFormat;
            }
        }
    }
    return prepare(header, trailerBytes, palette, opened.bitmap, opened.geometry);
}

}  // namespace

PcxPalette& PcxPaletteTable() {
    static PcxPalette table{};
    return table;
}

std::array<std::uint8_t, 40> DecodedBitmap::infoHeader() const {
    std::array<std::uint8_t, 40> header{};
    auto put32 = [&header](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            header[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    header[12] = 1;
    header[14] = static_cast<std::uint8_t>(bitCount);
    put32(20, static_cast<std::uint32_t>(pixels.size()));
    return header;
}

const char* pcxErrorMeaning(std::uint8_t pcxError) {
    switch (pcxError) {
        case PcxDecoder::None:
            return "no error";
        case PcxDecoder::ReadOrFormat:
            return "read or format error";
        case PcxDecoder::OutOfMemory:
            return "out of memory";
        case PcxDecoder::Unsupported:
            return "unsupported layout";
        default:
            return "unknown error";
    }
}

PcxDecoder::PcxDecoder() : paletteTable_(&PcxPaletteTable()) {}

PcxDecoder::PcxDecoder(PcxPalette& paletteTable) : paletteTable_(&paletteTable) {}

std::optional<DecodedBitmap> PcxDecoder::LoadFromFile(const std::filesystem::path& fileName) {
    PcxError = None;
    OpenedFile opened;
    Outcome outcome = Outcome::DataEnded;
    try {
        PcxError = openFile(fileName, *paletteTable_, opened);
        if (PcxError != None) return std::nullopt;
        DecodedBitmap& bitmap = opened.bitmap;
        const std::size_t rowBytes = static_cast<std::size_t>(bitmap.stride);
        bitmap.pixels.resize(rowBytes * static_cast<std::size_t>(bitmap.height));
        RunReader reader = opened.reader();
        std::uint8_t* const lastRow =
            bitmap.pixels.data() + rowBytes * static_cast<std::size_t>(bitmap.height - 1);
        outcome = decodeLines(
            reader, bitmap, opened.geometry,
            [&](int y) { return lastRow - rowBytes * static_cast<std::size_t>(y); },
            [](int) { return true; });
    } catch (const std::bad_alloc&) {
        PcxError = OutOfMemory;
        return std::nullopt;
    }
    if (outcome != Outcome::Complete || std::ferror(opened.file.get())) {
        PcxError = ReadOrFormat;
        return std::nullopt;
    }
    return std::move(opened.bitmap);
}

bool PcxDecoder::StreamFromFile(const std::filesystem::path& fileName, PcxLineSink& sink) {
    PcxError = None;
    OpenedFile opened;
    Outcome outcome = Outcome::DataEnded;
    try {
        PcxError = openFile(fileName, *paletteTable_, opened);
        if (PcxError != None) return false;
        std::vector<std::uint8_t> row(static_cast<std::size_t>(opened.bitmap.stride));
        if (!sink.begin(opened.bitmap)) return false;
        RunReader reader = opened.reader();
        outcome = decodeLines(
            reader, opened.bitmap, opened.geometry, [&](int) { return row.data(); },
            [&](int y) { return sink.line(y, row.data()); });
    } catch (const std::bad_alloc&) {
        PcxError = OutOfMemory;
        return false;
    }
    if (outcome == Outcome::Stopped) return false;
    if (outcome != Outcome::Complete || std::ferror(opened.file.get())) {
        PcxError = ReadOrFormat;
        return false;
    }
    return true;
}

namespace {

// The header of a file in memory into the bitmap's fields; the error or None.
std::uint8_t prepareInMemory(std::span<const std::uint8_t> file, PcxPalette& palette,
                             DecodedBitmap& bitmap, Geometry& geometry) {
    if (file.size() < headerSize || file[0] != 10) return PcxDecoder::ReadOrFormat;
    std::span<const std::uint8_t> trailer;
    if (file.size() > paletteTrailerSize) trailer = file.last(paletteTrailerSize);
    return prepare(file.data(), trailer, palette, bitmap, geometry);
}

}  // namespace

bool PcxDecoder::StreamFromMemory(std::span<const std::uint8_t> file, PcxLineSink& sink) {
    PcxError = None;
    DecodedBitmap bitmap;
    Geometry geometry;
    Outcome outcome = Outcome::DataEnded;
    try {
        PcxError = prepareInMemory(file, *paletteTable_, bitmap, geometry);
        if (PcxError != None) return false;
        std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.stride));
        if (!sink.begin(bitmap)) return false;
        RunReader reader(file.data() + headerSize, file.data() + file.size());
        outcome = decodeLines(
            reader, bitmap, geometry, [&](int) { return row.data(); },
            [&](int y) { return sink.line(y, row.data()); });
    } catch (const std::bad_alloc&) {
        PcxError = OutOfMemory;
        return false;
    }
    if (outcome == Outcome::Stopped) return false;
    if (outcome != Outcome::Complete) {
        PcxError = ReadOrFormat;
        return false;
    }
    return true;
}

std::optional<DecodedBitmap> PcxDecoder::LoadFromMemory(std::span<const std::uint8_t> file) {
    PcxError = None;
    DecodedBitmap bitmap;
    Geometry geometry;
    Outcome outcome = Outcome::DataEnded;
    try {
        PcxError = prepareInMemory(file, *paletteTable_, bitmap, geometry);
        if (PcxError != None) return std::nullopt;
        const std::size_t rowBytes = static_cast<std::size_t>(bitmap.stride);
        bitmap.pixels.resize(rowBytes * static_cast<std::size_t>(bitmap.height));
        RunReader reader(file.data() + headerSize, file.data() + file.size());
        std::uint8_t* const lastRow =
            bitmap.pixels.data() + rowBytes * static_cast<std::size_t>(bitmap.height - 1);
        outcome = decodeLines(
            reader, bitmap, geometry,
            [&](int y) { return lastRow - rowBytes * static_cast<std::size_t>(y); },
            [](int) { return true; });
    } catch (const std::bad_alloc&) {
        PcxError = OutOfMemory;
        return std::nullopt;
    }
    if (outcome != Outcome::Complete) {
        PcxError = ReadOrFormat;
        return std::nullopt;
    }
    return bitmap;
}

}  // namespace Pitwright
