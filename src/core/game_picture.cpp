// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/game_picture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "core/ascii_case.h"
#include "core/game_files.h"
#include "core/pcx.h"
#include "core/whole_file_read.h"
#include "core/write_protection.h"

namespace Pitwright {

namespace fs = std::filesystem;

namespace {

std::string sizeText(PixelSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

bool hasLetters(std::string_view text, bool upper) {
    return std::any_of(text.begin(), text.end(), [upper](char c) {
        return upper ? (c >= 'A' && c <= 'Z') : (c >= 'a' && c <= 'z');
    });
}

// Upper case when the model is written in capitals only (BITMAPS, CPITHI.PCX).
std::string inCaseOf(std::string_view name, std::string_view model) {
    return hasLetters(model, true) && !hasLetters(model, false) ? asciiUpperCase(name)
                                                                : asciiLowerCase(name);
}

bool isCockpitPictureName(std::string_view name) {
    for (CockpitResolution resolution : {CockpitResolution::SVGA, CockpitResolution::VGA}) {
        const std::string_view file = resolutionInfo(resolution).pictureFile;
        if (sameIgnoringAsciiCase(name, file.substr(file.find_last_of("\\/") + 1))) return true;
    }
    return false;
}

bool entryExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

fs::path gameBitmapsFolder(const fs::path& gameExe) {
    return findGameFile(folderPart(gameExe.string()), "bitmaps");
}

GamePicturePaths gamePicturePaths(const fs::path& gameExe, CockpitResolution resolution) {
    const std::string_view file = resolutionInfo(resolution).pictureFile;  // bitmaps\cpithi.pcx
    return gamePicturePathsIn(gameBitmapsFolder(gameExe),
                              file.substr(file.find_last_of("\\/") + 1));
}

GamePicturePaths gamePicturePathsIn(const fs::path& bitmapsFolder, std::string_view name) {
    // Joined as the game's folder is written (a Windows path keeps its backslashes).
    const std::string folder = bitmapsFolder.string();
    const std::string folderName = folder.substr(folder.find_last_of("\\/", folder.size() - 2) + 1);
    GamePicturePaths paths;
    paths.picture = findGameFile(folder, name);
    if (!isCockpitPictureName(name)) return paths;
    // A missing game picture takes the letter case of the folder it goes in.
    if (!entryExists(paths.picture))
        paths.picture = findGameFile(folder, inCaseOf(name, folderName));
    const std::string picture = paths.picture.filename().string();
    const std::string file = picture.substr(picture.find_last_of('\\') + 1);
    const std::string stem = file.substr(0, file.rfind('.'));
    const fs::path existing = findGameFile(folder, stem + ".bak");
    paths.backup =
        entryExists(existing)
            ? existing
            : fs::path(findGameFile(folder, stem + inCaseOf(".bak", file.substr(stem.size()))));
    return paths;
}

bool isGameFileTarget(const fs::path& target, const fs::path& gameExe) {
    constexpr std::string_view gameFileNames[] = {"cpithi.pcx", "cpitlow.pcx", "cpithi.bak",
                                                  "cpitlow.bak", "gp2.exe", "gp2.exe.bak"};
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(target, ec);
    for (const fs::path& name : {target, ec ? target : resolved}) {
        const std::string file = name.filename().string();
        for (std::string_view game : gameFileNames)
            if (sameIgnoringAsciiCase(file, game)) return true;
    }
    if (gameExe.empty()) return false;
    std::vector<fs::path> gameFiles{gameExe, gameExe.string() + ".bak"};
    for (CockpitResolution resolution : {CockpitResolution::SVGA, CockpitResolution::VGA}) {
        const GamePicturePaths paths = gamePicturePaths(gameExe, resolution);
        gameFiles.push_back(paths.picture);
        gameFiles.push_back(paths.backup);
    }
    return std::any_of(gameFiles.begin(), gameFiles.end(), [&](const fs::path& file) {
        std::error_code unused;
        return !file.empty() && fs::equivalent(target, file, unused);
    });
}

std::optional<PixelSize> decodedPictureSize(std::span<const std::uint8_t> pcx) {
    PcxPalette palette{};
    TPCX decoder(palette);
    const std::optional<DecodedBitmap> bitmap = decoder.LoadFromMemory(pcx);
    if (!bitmap) return std::nullopt;
    return PixelSize{bitmap->width, bitmap->height};
}

std::optional<std::string> unusablePictureReason(std::span<const std::uint8_t> pcx) {
    if (pcx.empty()) return "it is empty";
    if (!decodedPictureSize(pcx)) return "it does not decode as a PCX picture";
    return std::nullopt;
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

GamePictureBackup installGamePicture(const GamePicturePaths& paths,
                                     std::span<const std::uint8_t> pcx,
                                     const GamePictureInstall& how) {
    const std::string failure = "Unable to replace " + paths.picture.string() + ": ";
    if (!how.acceptUnusable)
        if (const auto reason = unusablePictureReason(pcx))
            throw UnusablePictureError(
                failure + "the new picture is no picture the game can show (" + *reason + ").");
    std::error_code ec;
    const fs::file_status old = fs::symlink_status(paths.picture, ec);
    if (fs::exists(old) && !fs::is_regular_file(old) && !fs::is_symlink(old))
        throw FileWriteError(failure + "it is not a plain file.");
    if (fs::is_regular_file(old) && isWriteProtected(old.permissions()))
        throw FileWriteError(failure + "it is write-protected.");

    GamePictureBackup backup = GamePictureBackup::NotAsked;
    if (how.keepBackup && !paths.backup.empty()) {
        if (entryExists(paths.backup)) {
            backup = GamePictureBackup::KeptEarlier;
        } else if (!fs::exists(old)) {
            backup = GamePictureBackup::NothingToKeep;
        } else {
            const std::string keep =
                "Unable to keep " + paths.picture.string() + " as " + paths.backup.string() + ": ";
            std::vector<std::uint8_t> bytes;
            bool found = true;
            try {
                bytes = readFileBytes(paths.picture, CockpitPictureSizeLimit);
            } catch (const FileReadError& error) {
                // A link to a picture that is gone leaves nothing to keep.
                found = fs::exists(paths.picture, ec);
                if (found) throw FileWriteError(keep + error.what() + ".");
            }
            if (found) {
                try {
                    writeFileAtomically(paths.backup, bytes, {}, LinkHandling::Replace);
                } catch (const FileWriteError& error) {
                    throw FileWriteError(keep + error.what() + ".");
                }
            }
            backup = found ? GamePictureBackup::Made : GamePictureBackup::NothingToKeep;
        }
    }
    try {
        writeFileAtomically(paths.picture, pcx, {}, LinkHandling::Replace);
    } catch (const FileWriteError& error) {
        throw FileWriteError(failure + error.what() + ".");
    }
    return backup;
}

}  // namespace Pitwright
