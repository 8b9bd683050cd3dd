// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Pitwright {

// 256 red, green, blue triples.
using PcxPalette = std::array<std::uint8_t, 768>;

// The one colour table every decode of the program writes into and takes its
// colours from. It starts black; whatever a decode does not overwrite keeps the
// colours of the decode before (an 8-bit file without its palette shows the
// colours of the last 8-bit file that had one).
PcxPalette& PcxPaletteTable();

// An allocator whose new elements are left as the heap hands them out. The
// decoder writes every byte of a picture itself; zeroing megabytes first only
// to overwrite them would cost a pass over memory. resize(n, 0) still zeroes.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A device-independent bitmap: rows bottom-up (the first row in memory is the
// bottom line of the picture), each `stride` bytes long, padded to 32 bits.
// Within a byte the leftmost pixel sits in the most significant bits.
struct DecodedBitmap {
    int width = 0;
    int height = 0;
    int bitCount = 0;  // 1, 4, 8 or 24
    int stride = 0;
    // 2, 16 or 256 entries of 4 bytes (blue, green, red, 0); empty for 24 bits.
    std::vector<std::uint8_t> colourTable;
    // stride * height bytes; 24-bit pixels are stored blue, green, red.
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> pixels;

    int colourCount() const { return static_cast<int>(colourTable.size() / 4); }
    // Start of the row that shows picture line y (0 = top line).
    const std::uint8_t* topDownRow(int y) const {
        return pixels.data() +
               static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(stride);
    }
    // The 40-byte bitmap-information header that goes with these pixels:
    // size 40, width, height (positive, so bottom-up), 1 plane, bitCount, no
    // compression, image size stride * height, colours used 0; little-endian.
    std::array<std::uint8_t, 40> infoHeader() const;
};

// Takes a picture line by line as PcxDecoder::StreamFromFile decodes it, top line
// first, so that a tool can pass it on without holding the whole bitmap.
class PcxLineSink {
public:
    virtual ~PcxLineSink() = default;
    // Everything about the picture but its pixels (left empty), before the
    // first line. Returning false stops the decode.
    virtual bool begin(const DecodedBitmap& picture) = 0;
    // Picture line y (0 = top line) laid out as a bitmap row: stride bytes,
    // padding zero. Returning false stops the decode.
    virtual bool line(int y, const std::uint8_t* row) = 0;
};

// TPCX: reads one ZSoft PCX picture. Accepts one plane of 1, 4, 8 or 24 bits, four
// 1-bit planes and three 8-bit planes (red, green, blue).
class PcxDecoder {
public:
    enum Error : std::uint8_t { None = 0, ReadOrFormat = 1, OutOfMemory = 2, Unsupported = 3 };

    // Decodes with the program-wide PcxPaletteTable().
    PcxDecoder();
    // Decodes with a table of the caller's own (tests, tools that must not
    // disturb the program's colours).
    explicit PcxDecoder(PcxPalette& paletteTable);

    // Empty on failure, with PcxError telling why; never throws. A file that
    // cannot be opened or read is error 1 as well.
    std::optional<DecodedBitmap> LoadFromFile(const std::filesystem::path& fileName);
    // The same decode, handed out one line at a time. False on failure, with
    // PcxError telling why, or 0 when the sink stopped it. A failure can come
    // after some lines have been handed out.
    bool StreamFromFile(const std::filesystem::path& fileName, PcxLineSink& sink);
    // The same decode on a file that is already in memory.
    std::optional<DecodedBitmap> LoadFromMemory(std::span<const std::uint8_t> file);
    // The same, handed out one line at a time as StreamFromFile does.
    bool StreamFromMemory(std::span<const std::uint8_t> file, PcxLineSink& sink);

    // 0 none, 1 read or format error, 2 out of memory, 3 unsupported layout.
    std::uint8_t PcxError = 0;

private:
    PcxPalette* paletteTable_;
};

// The name the rest of the program and its documents know the decoder by.
using TPCX = PcxDecoder;

// What a PcxError value means, in a few words ("read or format error").
const char* pcxErrorMeaning(std::uint8_t pcxError);

// The largest output block a decode will allocate.
inline constexpr std::uint64_t maxPcxOutputBytes = 256ull * 1024 * 1024;

}  // namespace Pitwright
