// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/game_picture.h"

#include <system_error>

#include "core/atomic_file.h"
#include "core/whole_file_read.h"
#include "core/game_files.h"
#include "core/pcx.h"

namespace Pitwright {

namespace {

// A cockpit picture is far below this; anything larger is not one.
constexpr std::size_t PictureReadLimit = 64u << 20;

std::string sizeText(PixelSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace

GamePicturePaths gamePicturePaths(const std::filesystem::path& gameExe,
                                  CockpitResolution resolution) {
    const std::string gameFolder = folderPart(gameExe.string());
    // The folder in whatever case it has, then the files inside it, so that a
    // missing backup is named inside BITMAPS/ and not in a new bitmaps/.
    const std::string bitmaps = findGameFile(gameFolder, "bitmaps");
    const std::string_view file = resolutionInfo(resolution).pictureFile;  // bitmaps\cpithi.pcx
    const std::string name(file.substr(file.find_last_of("\\/") + 1));
    const std::string stem = name.substr(0, name.rfind('.'));
    return {findGameFile(bitmaps, stem + ".pcx"), findGameFile(bitmaps, stem + ".bak")};
}

std::optional<PixelSize> decodedPictureSize(std::span<const std::uint8_t> pcx) {
    PcxPalette palette{};
    TPCX decoder(palette);
    const std::optional<DecodedBitmap> bitmap = decoder.LoadFromMemory(pcx);
    if (!bitmap) return std::nullopt;
    return PixelSize{bitmap->width, bitmap->height};
}

std::string pictureMismatchNote(std::span<const std::uint8_t> pcx, CockpitResolution resolution) {
    const PixelSize wanted = resolutionInfo(resolution).pictureSize;
    const std::string game = "the game's " + std::string(resolutionName(resolution)) +
                             " cockpit is " + sizeText(wanted) + ".";
    const std::optional<PixelSize> size = decodedPictureSize(pcx);
    if (!size) return "The picture of this layout file cannot be decoded; " + game;
    if (*size == wanted) return {};
    return "The picture of this layout file is " + sizeText(*size) + "; " + game;
}

void copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    const std::string failure = "Unable to copy " + from.string() + " to " + to.string() + ": ";
    std::vector<std::uint8_t> bytes;
    try {
        bytes = readFileBytes(from, PictureReadLimit);
    } catch (const FileReadError& error) {
        throw FileWriteError(failure + error.what());
    }
    try {
        writeFileAtomically(to, bytes, std::span(&from, 1));
    } catch (const FileWriteError& error) {
        throw FileWriteError(failure + error.what());
    }
}

bool backUpGamePicture(const GamePicturePaths& paths) {
    std::error_code ec;
    if (!std::filesystem::exists(paths.picture, ec)) return false;
    copyFileAtomically(paths.picture, paths.backup);
    return true;
}

void installGamePicture(const GamePicturePaths& paths, std::span<const std::uint8_t> pcx) {
    try {
        writeFileAtomically(paths.picture, pcx);
    } catch (const FileWriteError& error) {
        throw FileWriteError("Unable to replace " + paths.picture.string() + ": " + error.what());
    }
}

}  // namespace Pitwright
