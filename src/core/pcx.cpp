#include "core/pcx.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

namespace Pitwright {

namespace {

constexpr std::size_t headerSize = 128;
constexpr std::size_t paletteTrailerSize = 769;  // marker byte 12, then 768 bytes
constexpr std::uint8_t paletteMarker = 12;

// Version 3 files carry no colours; pictures of 2 to 4 bits then take the
// standard VGA order.
constexpr std::array<std::uint8_t, 48> defaultSixteenColours{
    0,   0,   0,   128, 0,   0,   0,   128, 0,   128, 128, 0,   0,   0,   128, 128,
    0,   128, 0,   128, 128, 192, 192, 192, 128, 128, 128, 255, 0,   0,   0,   255,
    0,   255, 255, 0,   0,   0,   255, 255, 0,   255, 0,   255, 255, 255, 255, 255,
};

std::uint16_t word(const std::uint8_t* bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Walks the run-length data. A run left over at the end of one plane line goes
// on into the next, so its state lives here rather than in the line loop.
class RunReader {
public:
    RunReader(const std::uint8_t* begin, const std::uint8_t* end) : p_(begin), end_(end) {}

    // Stores the next n decoded bytes at out; false when the file ends first.
    bool fill(std::uint8_t* out, std::size_t n) {
        if constexpr (std::endian::native == std::endian::little) fillFast(out, n);
        while (n > 0) {
            if (runLeft_ > 0) {
                const std::size_t take = std::min<std::size_t>(runLeft_, n);
                std::memset(out, runValue_, take);
                out += take;
                n -= take;
                runLeft_ -= static_cast<unsigned>(take);
                continue;
            }
            const std::size_t available = std::min<std::size_t>(n, static_cast<std::size_t>(end_ - p_));
            std::size_t literals = 0;
            while (literals < available && p_[literals] < 0xC0) {
                out[literals] = p_[literals];
                ++literals;
            }
            p_ += literals;
            out += literals;
            n -= literals;
            if (n > 0 && !startRun()) return false;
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
    // The bulk of a line, eight input bytes at a time. Run bytes are found for
    // all eight at once (a byte is a run byte when its two top bits are set),
    // and the tokens in one word are taken from registers, so the position of
    // the next token waits on arithmetic, not on a load. Stores go up to 8
    // bytes past what is decoded, and a run is written 16 bytes at a time, so
    // this stops with room to spare before the end of the line, where fill()
    // goes on byte by byte; no run needs cutting here.
    void fillFast(std::uint8_t*& out, std::size_t& n) {
        constexpr std::ptrdiff_t slack = 8 + 64;
        constexpr std::uint64_t topBits = 0x8080808080808080ull;
        if (runLeft_ > 0) return;
        // Locals, so that stores through o (which may alias anything) do not
        // send the reader's position back to memory on every token.
        const std::uint8_t* p = p_;
        const std::uint8_t* const end = end_;
        std::uint8_t* o = out;
        std::uint8_t* const outEnd = out + n;
        while (outEnd - o >= slack && end - p >= 16) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t runs = word & (word << 1) & topBits;
            unsigned pos = 0;
            for (;;) {
                const std::uint64_t literals = word >> (8 * pos);
                const std::uint64_t runsLeft = runs >> (8 * pos);
                std::memcpy(o, &literals, 8);
                if (runsLeft == 0) {
                    o += 8 - pos;
                    pos = 8;
                    break;
                }
                const unsigned before = static_cast<unsigned>(std::countr_zero(runsLeft)) >> 3;
                o += before;
                pos += before;
                const std::size_t count = (word >> (8 * pos)) & 0x3Fu;
                const std::uint64_t repeated = p[pos + 1] * 0x0101010101010101ull;
                std::memcpy(o, &repeated, 8);
                std::memcpy(o + 8, &repeated, 8);
                if (count > 16) std::memset(o + 16, p[pos + 1], count - 16);
                o += count;
                pos += 2;
                if (pos >= 8 || outEnd - o < slack) break;
            }
            p += pos;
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

    const std::uint8_t* p_;
    const std::uint8_t* end_;
    unsigned runLeft_ = 0;
    std::uint8_t runValue_ = 0;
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
                bytes[j] = static_cast<std::uint8_t>((((b >> (7 - 2 * j)) & 1u) << 4) | ((b >> (6 - 2 * j)) & 1u));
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

}  // namespace

PcxPalette& PcxPaletteTable() {
    static PcxPalette table{};
    return table;
}

std::array<std::uint8_t, 40> DecodedBitmap::infoHeader() const {
    std::array<std::uint8_t, 40> header{};
    auto put32 = [&header](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) header[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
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
    case TPCX::None: return "no error";
    case TPCX::ReadOrFormat: return "read or format error";
    case TPCX::OutOfMemory: return "out of memory";
    case TPCX::Unsupported: return "unsupported layout";
    default: return "unknown error";
    }
}

TPCX::TPCX() : paletteTable_(&PcxPaletteTable()) {}

TPCX::TPCX(PcxPalette& paletteTable) : paletteTable_(&paletteTable) {}

std::optional<DecodedBitmap> TPCX::LoadFromFile(const std::filesystem::path& fileName) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error)) {
        PcxError = ReadOrFormat;
        return std::nullopt;
    }
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"), &std::fclose);
        const auto fileSize = std::filesystem::file_size(fileName, error);
        if (!file || error) {
            PcxError = ReadOrFormat;
            return std::nullopt;
        }
        size = static_cast<std::size_t>(fileSize);
        try {
            data.reset(new std::uint8_t[std::max<std::size_t>(size, 1)]);
        } catch (const std::bad_alloc&) {
            PcxError = OutOfMemory;
            return std::nullopt;
        }
        // A file that changed length under us is read as far as it goes.
        size = std::fread(data.get(), 1, size, file.get());
        if (std::ferror(file.get())) {
            PcxError = ReadOrFormat;
            return std::nullopt;
        }
    }
    return LoadFromMemory({data.get(), size});
}

std::optional<DecodedBitmap> TPCX::LoadFromMemory(std::span<const std::uint8_t> file) {
    PcxError = None;
    if (file.size() < headerSize || file[0] != 10) {
        PcxError = ReadOrFormat;
        return std::nullopt;
    }
    const std::uint8_t* header = file.data();
    const int version = header[1];
    const int bitsPerPixel = header[3];
    const int planes = header[65];
    const std::uint32_t bytesPerLine = word(header, 66);
    const int bitCount = (bitsPerPixel * planes) & 0xFF;
    const int colourCount = bitCount <= 8 ? 1 << bitCount : 0;
    const int width = word(header, 8) - word(header, 4) + 1;
    const int height = word(header, 10) - word(header, 6) + 1;

    PcxPalette& palette = *paletteTable_;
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

    const bool accepted = std::any_of(acceptedLayouts.begin(), acceptedLayouts.end(), [&](Layout layout) {
        return layout.bitCount == bitCount && layout.planes == planes;
    });
    if (!accepted) {
        PcxError = Unsupported;
        return std::nullopt;
    }
    // One plane of a scan line must hold the whole width, or the decoded rows
    // would show bytes the file never supplied.
    const std::uint64_t bitsPerPlane = static_cast<std::uint64_t>(bitCount / planes);
    if (width < 1 || height < 1 ||
        std::uint64_t{bytesPerLine} * 8 < static_cast<std::uint64_t>(width) * bitsPerPlane) {
        PcxError = ReadOrFormat;
        return std::nullopt;
    }

    if (bitCount == 8 && file.size() > paletteTrailerSize &&
        file[file.size() - paletteTrailerSize] == paletteMarker) {
        std::memcpy(palette.data(), file.data() + file.size() - 768, 768);
    }

    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31) & ~std::uint64_t{31}) / 8;
    const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(height);
    if (40 + 4 * static_cast<std::uint64_t>(colourCount) + pixelBytes > maxPcxOutputBytes) {
        PcxError = OutOfMemory;
        return std::nullopt;
    }

    DecodedBitmap bitmap;
    std::vector<std::uint8_t> planeLines;
    try {
        bitmap.pixels.resize(static_cast<std::size_t>(pixelBytes));
        bitmap.colourTable.resize(4 * static_cast<std::size_t>(colourCount));
        if (planes > 1) planeLines.resize(std::size_t{bytesPerLine} * static_cast<std::size_t>(planes));
    } catch (const std::bad_alloc&) {
        PcxError = OutOfMemory;
        return std::nullopt;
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

    RunReader reader(file.data() + headerSize, file.data() + file.size());
    const std::size_t rowBytes = static_cast<std::size_t>(stride);
    const std::size_t lineBytes = bytesPerLine;
    std::uint8_t* const lastRow = bitmap.pixels.data() + rowBytes * static_cast<std::size_t>(height - 1);
    bool complete = true;

    if (planes == 1) {
        const std::size_t kept = std::min(lineBytes, rowBytes);
        for (int y = 0; y < height && complete; ++y) {
            complete = reader.fill(lastRow - rowBytes * static_cast<std::size_t>(y), kept) &&
                       reader.skip(lineBytes - kept);
        }
    } else if (planes == 3) {
        const std::size_t w = static_cast<std::size_t>(width);
        for (int y = 0; y < height && complete; ++y) {
            complete = reader.fill(planeLines.data(), planeLines.size());
            const std::uint8_t* red = planeLines.data();
            const std::uint8_t* green = red + lineBytes;
            const std::uint8_t* blue = green + lineBytes;
            std::uint8_t* row = lastRow - rowBytes * static_cast<std::size_t>(y);
            for (std::size_t i = 0; i < w; ++i) {
                row[3 * i] = blue[i];
                row[3 * i + 1] = green[i];
                row[3 * i + 2] = red[i];
            }
        }
    } else {
        static const PlaneSpread spread;
        const std::size_t groups = std::min(lineBytes, (rowBytes + 3) / 4);
        for (int y = 0; y < height && complete; ++y) {
            complete = reader.fill(planeLines.data(), planeLines.size());
            const std::uint8_t* plane = planeLines.data();
            std::uint8_t* row = lastRow - rowBytes * static_cast<std::size_t>(y);
            for (std::size_t i = 0; i < groups; ++i) {
                const std::uint32_t bits = spread.table[plane[i]] | (spread.table[plane[i + lineBytes]] << 1) |
                                           (spread.table[plane[i + 2 * lineBytes]] << 2) |
                                           (spread.table[plane[i + 3 * lineBytes]] << 3);
                std::memcpy(row + 4 * i, &bits, std::min<std::size_t>(4, rowBytes - 4 * i));
            }
        }
    }
    if (!complete) {
        PcxError = ReadOrFormat;
        return std::nullopt;
    }
    return bitmap;
}

}  // namespace Pitwright
