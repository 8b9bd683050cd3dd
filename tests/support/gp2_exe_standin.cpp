// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gp2_exe_standin.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "core/game_exe_table.h"
#include "core/layout_value_text.h"

namespace Pitwright {
// Googletest finds PrintTo in the type's own namespace, so it sits in Pitwright, not Testing; the
// kind prints as its number.
void PrintTo(const GameExeProblem& problem, std::ostream* out) {
    *out << "problem " << static_cast<int>(problem.kind) << ": " << problem.message;
}
}  // namespace Pitwright

namespace Pitwright::Testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Up to 100 random names; create_directory returns false when the name is taken, so a
        // clash tries again, and if every try clashes this throws.
        path_ = fs::temp_directory_path() / ("pitwright-test-" + std::to_string(random()));
        if (fs::create_directory(path_)) return;
    }
    throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder() {
    // The error_code overloads keep the destructor from throwing; a failed step is passed over.
    std::error_code ec;
    // Tests make files read-only; give write back so they can be removed.
    for (const auto& entry : fs::recursive_directory_iterator(path_, ec))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// The larger of the sizes the two resolutions need, so one file serves either layout.
std::size_t gp2ExeFullSize() {
    return static_cast<std::size_t>(
        std::max(GameExeLayoutTable::sizeNeededForLayout(CockpitResolution::SVGA),
                 GameExeLayoutTable::sizeNeededForLayout(CockpitResolution::VGA)));
}

std::uint8_t standinPatternByte(std::size_t offset) {
    // Neighbouring offsets differ by 7 or 8 mod 256, so no byte equals its neighbour; e.g. offset
    // 0 gives 13, 1 gives 20, 251 gives (1757 + 1 + 13) & 255 = 235.
    return static_cast<std::uint8_t>((offset * 7 + offset / 251 + 13) & 0xFF);
}

fs::path writeGp2ExeStandin(const fs::path& path, std::size_t size, StandinFill fill,
                            StandinIdentity identity) {
    std::vector<std::uint8_t> bytes(size, 0);
    if (fill == StandinFill::Pattern)
        for (std::size_t i = 0; i < size; ++i) bytes[i] = standinPatternByte(i);
    // As the game's executable holds them: 4-byte little-endian 0x800 at
    // 1280140, 0x1000 at 1280156, 0x400 at 1282424, 0x1500 at 1282428.
    if (identity == StandinIdentity::Game && size >= 1282432) {
        const std::pair<std::size_t, std::array<std::uint8_t, 4>> values[] = {
            {1280140, {0x00, 0x08, 0x00, 0x00}},
            {1280156, {0x00, 0x10, 0x00, 0x00}},
            {1282424, {0x00, 0x04, 0x00, 0x00}},
            {1282428, {0x00, 0x15, 0x00, 0x00}}};
        for (const auto& [offset, value] : values)
            std::copy(value.begin(), value.end(),
                      bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    // writeWholeFile truncates, so an existing file is replaced whole.
    writeWholeFile(path, bytes);
    return path;
}

std::vector<std::uint8_t> readWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // Reads to the end of the stream; an empty file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeWholeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Checked once after the write; an open that failed leaves the stream failed, so it throws
    // here too.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeText(const fs::path& path, const std::string& text) {
    writeWholeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// No bounds check: the map gains offset to offset + 3, low byte first, e.g. 0x1500 at 10 puts 0x00
// at 10, 0x15 at 11, 0 at 12 and 13.
void putLong(GameExeBytes& bytes, std::uint32_t offset, std::uint32_t value) {
    for (std::uint32_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void putLong(std::vector<std::uint8_t>& bytes, std::uint32_t offset, std::uint32_t value) {
    // at() throws std::out_of_range when the vector is shorter than offset + 4.
    for (std::uint32_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::filesystem::path writeGp2ExeStandinWith(const std::filesystem::path& path,
                                             const GameExeBytes& bytes, StandinIdentity identity) {
    // The full patterned file is written first, then each listed byte replaces the pattern; an
    // offset past the full size throws from at(), leaving only the pattern on disk.
    writeGp2ExeStandin(path, gp2ExeFullSize(), StandinFill::Pattern, identity);
    std::vector<std::uint8_t> image = readWholeFile(path);
    for (const auto& [offset, byte] : bytes) image.at(offset) = byte;
    writeWholeFile(path, image);
    return path;
}

GameExeChange gameExeValueChange(CockpitResolution resolution, int index, LayoutValue value) {
    const std::string name = layoutValueName(index);
    // The value's name serves as the change's name and as its one entry's, beside the index and
    // the bytes bytesToWrite gives for this resolution, index and value.
    return {name, {{name, index, GameExeLayoutTable::bytesToWrite(resolution, index, value)}}};
}

CockpitLayout layoutFrom(int base, int lcdY, int step) {
    CockpitLayout layout;
    // Index 0 is skipped here and takes lcdY; e.g. base 100, step 3 gives 103 at index 1, 106 at
    // index 2.
    for (int index = 1; index < LayoutValueCount; ++index) layout[index] = base + step * index;
    layout[0] = lcdY;
    return layout;
}

}  // namespace Pitwright::Testing
