#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace Pitwright {

// 256 red, green, blue triples.
using PcxPalette = std::array<std::uint8_t, 768>;

// The one colour table every decode of the program writes into and takes its
// colours from. It starts black; whatever a decode does not overwrite keeps the
// colours of the decode before (an 8-bit file without its palette shows the
// colours of the last 8-bit file that had one).
PcxPalette& PcxPaletteTable();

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
    std::vector<std::uint8_t> pixels;

    int colourCount() const { return static_cast<int>(colourTable.size() / 4); }
    // Start of the row that shows picture line y (0 = top line).
    const std::uint8_t* topDownRow(int y) const {
        return pixels.data() + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(stride);
    }
    // The 40-byte bitmap-information header that goes with these pixels:
    // size 40, width, height (positive, so bottom-up), 1 plane, bitCount, no
    // compression, image size stride * height, colours used 0; little-endian.
    std::array<std::uint8_t, 40> infoHeader() const;
};

// Reads one ZSoft PCX picture. Accepts one plane of 1, 4, 8 or 24 bits, four
// 1-bit planes and three 8-bit planes (red, green, blue).
class TPCX {
public:
    enum Error : std::uint8_t { None = 0, ReadOrFormat = 1, OutOfMemory = 2, Unsupported = 3 };

    // Decodes with the program-wide PcxPaletteTable().
    TPCX();
    // Decodes with a table of the caller's own (tests, tools that must not
    // disturb the program's colours).
    explicit TPCX(PcxPalette& paletteTable);

    // Empty on failure, with PcxError telling why; never throws. A file that
    // cannot be opened or read is error 1 as well.
    std::optional<DecodedBitmap> LoadFromFile(const std::filesystem::path& fileName);
    // The same decode on a file that is already in memory.
    std::optional<DecodedBitmap> LoadFromMemory(std::span<const std::uint8_t> file);

    // 0 none, 1 read or format error, 2 out of memory, 3 unsupported layout.
    std::uint8_t PcxError = 0;

private:
    PcxPalette* paletteTable_;
};

// What a PcxError value means, in a few words ("read or format error").
const char* pcxErrorMeaning(std::uint8_t pcxError);

// The largest output block a decode will allocate.
inline constexpr std::uint64_t maxPcxOutputBytes = 256ull * 1024 * 1024;

}  // namespace Pitwright
