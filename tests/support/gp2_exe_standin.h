// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/game_exe_patch.h"

namespace Pitwright {
// So that a failed expectation on a problem shows its message.
void PrintTo(const GameExeProblem& problem, std::ostream* out);
}  // namespace Pitwright

namespace Pitwright::Testing {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Length of a stand-in that holds every layout offset of both resolutions,
// damage gauge parts and both LCD bytes included.
std::size_t gp2ExeFullSize();

enum class StandinFill {
    Zeros,
    // Every byte differs from its neighbours, so a stray or missing write shows.
    Pattern,
};

// The pattern byte at that offset (the identity values aside).
std::uint8_t standinPatternByte(std::size_t offset);

enum class StandinIdentity {
    // The four values by which the game's executable is known, where the
    // game keeps them (when the stand-in is long enough for them).
    Game,
    // Without them: another program's file, as far as the patch can tell.
    Foreign,
};

// Writes a GP2.EXE stand-in of the given length and returns its path.
std::filesystem::path writeGp2ExeStandin(const std::filesystem::path& path, std::size_t size,
                                         StandinFill fill = StandinFill::Zeros,
                                         StandinIdentity identity = StandinIdentity::Game);

// Bytes of GP2.EXE by offset, for a stand-in to hold or a test to expect.
using GameExeBytes = std::map<std::uint32_t, std::uint8_t>;

// A 4-byte little-endian value at the offset, as the game keeps its engine
// speeds.
void putLong(GameExeBytes& bytes, std::uint32_t offset, std::uint32_t value);
void putLong(std::vector<std::uint8_t>& bytes, std::uint32_t offset, std::uint32_t value);

// A patterned stand-in of the full size with these bytes in it; its path.
std::filesystem::path writeGp2ExeStandinWith(const std::filesystem::path& path,
                                             const GameExeBytes& bytes,
                                             StandinIdentity identity = StandinIdentity::Game);

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);
void writeWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void writeText(const std::filesystem::path& path, const std::string& text);

// The change that puts one layout value (one its field holds) into GP2.EXE,
// for writeGameExeChange: how tests set a single value the way every patch
// reaches the file.
GameExeChange gameExeValueChange(CockpitResolution resolution, int index, LayoutValue value);

// A layout with every value different (base + step x index) and the LCD
// unit's Y at lcdY: two of them with different bases tell a mixture apart.
CockpitLayout layoutFrom(int base, int lcdY, int step = 3);

}  // namespace Pitwright::Testing
