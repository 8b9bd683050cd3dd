// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/game_exe_reader.h"

#include <array>
#include <string>

#include "core/byte_patch.h"

namespace Pitwright {

// The ByteFile is built in the initializer list, so if either check in the body throws, the
// already built unique_ptr member destroys it again. Any reader that exists is therefore open and
// locked.
GameExeReader::GameExeReader(const std::filesystem::path& path, std::chrono::milliseconds wait)
    : path_(path), file_(std::make_unique<ByteFile>(path, ByteFile::Mode::Read)) {
    if (!file_->isOpen()) throw GameExeError(file_->error());
    // A lock not won within `wait` reports GameExeBusyMessage rather than the file's own error
    // text.
    if (!file_->lockShared(wait)) throw GameExeError(std::string(GameExeBusyMessage));
}

GameExeReader::~GameExeReader() = default;

std::uint64_t GameExeReader::size() const {
    return file_->size();
}

std::uint8_t GameExeReader::byte(std::uint64_t offset) {
    std::uint8_t byte = 0;
    if (!file_->readByte(offset, byte)) throw GameExeError(file_->error());
    return byte;
}

void GameExeReader::read(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    if (!file_->read(offset, bytes)) throw GameExeError(file_->error());
}

LayoutValue GameExeReader::value(CockpitResolution resolution, int index) {
    const std::uint32_t at = GameExeLayoutTable::offset(resolution, index);
    if (index == 0) return GameExeLayoutTable::decodeLcdByte(resolution, byte(at));
    std::array<std::uint8_t, 2> word{};
    read(at, word);
    // Little-endian: the bytes 0x10 and 0x02 give 16 + 2 * 256 = 528.
    return word[0] + 256 * word[1];
}

void readGameExeLayout(GameExeReader& reader, CockpitResolution resolution, CockpitLayout& layout) {
    // Every value goes through the caller's one reader, so all of them come from one locked state
    // of the file.
    for (int index = 0; index < LayoutValueCount; ++index)
        layout[index] = reader.value(resolution, index);
}

CockpitLayout readGameExeLayout(const std::filesystem::path& path, CockpitResolution resolution) {
    GameExeReader reader(path);
    CockpitLayout layout{};
    readGameExeLayout(reader, resolution, layout);
    return layout;
}

}  // namespace Pitwright
