// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/game_picture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <system_error>
#include <vector>

#include "core/ascii_case.h"
#include "core/game_files.h"
#include "core/input_file.h"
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
    // Only the letters decide: BITMAPS gives upper case, while Bitmaps, bitmaps or a name without
    // letters give lower case.
    return hasLetters(model, true) && !hasLetters(model, false) ? asciiUpperCase(name)
                                                                : asciiLowerCase(name);
}

bool isCockpitPictureName(std::string_view name) {
    for (CockpitResolution resolution : {CockpitResolution::SVGA, CockpitResolution::VGA}) {
        const std::string_view file = resolutionInfo(resolution).pictureFile;
        // Compares with the file part of each resolution's picture path. Without a separator,
        // find_last_of gives npos, and npos + 1 is 0, the whole name.
        if (sameIgnoringAsciiCase(name, file.substr(file.find_last_of("\\/") + 1))) return true;
    }
    return false;
}

bool entryExists(const fs::path& path) {
    std::error_code ec;
    // Uses symlink_status, so a link counts as present even when what it points to is gone.
    return fs::exists(fs::symlink_status(path, ec));
}

// What is in the backup's place, when it is not a picture kept earlier: only
// a plain file (no link) that decodes counts as one.
std::optional<std::string> falseBackupReason(const fs::path& backup) {
    std::error_code ec;
    // The tests run from cheapest to dearest: the entry's kind, then a read capped at
    // CockpitPictureSizeLimit, then a full decode. The first test that fails gives the reason.
    const fs::file_status status = fs::symlink_status(backup, ec);
    if (fs::is_symlink(status)) return "it is a symbolic link, not a picture kept earlier";
    if (fs::is_directory(status)) return "it is a folder";
    if (!fs::is_regular_file(status)) return "it is not a plain file";
    std::vector<std::uint8_t> bytes;
    try {
        bytes = InputFile(backup, CockpitPictureSizeLimit, InputKinds::Files).readAll();
    } catch (const FileTooLargeError&) {
        return "it is far larger than a cockpit picture";
    } catch (const FileReadError& error) {
        return std::string(error.what());
    }
    if (const auto reason = unusablePictureReason(bytes)) return *reason;
    return std::nullopt;
}

// Copies the picture there now to the backup's free name. Never over a backup
// that appeared meanwhile (a second install at the same time): that one is
// the earlier picture.
std::function<void()>& backupGapHook() {
    // A function-local static, so it starts empty and stays so until
    // setGamePictureBackupGapHookForTesting sets it.
    static std::function<void()> hook;
    return hook;
}

GamePictureBackup keepOldPicture(const GamePicturePaths& paths, const std::string& failure) {
    // Between "there is no backup" and the backup's write: what a second
    // install at the same time may do there, tests do.
    if (const auto& hook = backupGapHook()) hook();
    // Two prefixes: `keep` for failures of the copy itself, and the caller's `failure` when a
    // backup that appeared meanwhile is no picture.
    const std::string keep =
        "Unable to keep " + paths.picture.string() + " as " + paths.backup.string() + ": ";
    std::vector<std::uint8_t> bytes;
    try {
        bytes = InputFile(paths.picture, CockpitPictureSizeLimit, InputKinds::Files).readAll();
    } catch (const FileReadError& error) {
        // A link to a picture that is gone leaves nothing to keep.
        std::error_code ec;
        // fs::exists follows links, so a dangling link at the picture's place has nothing behind
        // it to keep.
        if (!fs::exists(paths.picture, ec)) return GamePictureBackup::NothingToKeep;
        throw FileWriteError(keep + error.what() + ". Nothing was written.");
    }
    // An empty picture makes no backup.
    if (bytes.empty()) return GamePictureBackup::NothingToKeep;
    try {
        // A backup that appeared since the check surfaces as TargetAppearedError. It stands as
        // KeptEarlier only if it passes falseBackupReason.
        writeFileAtomically(
            paths.backup, bytes,
            WriteRules{
                {}, LinkHandling::Replace, TargetOwner::GameOperation, ExistingTarget::Keep});
    } catch (const TargetAppearedError&) {
        if (const auto reason = falseBackupReason(paths.backup))
            throw FileWriteError(failure + "the backup " + paths.backup.string() +
                                 " appeared meanwhile and would not keep the old picture (" +
                                 *reason + "). Nothing was written.");
        return GamePictureBackup::KeptEarlier;
    } catch (const FileWriteError& error) {
        throw FileWriteError(keep + error.what() + ". Nothing was written.");
    }
    return GamePictureBackup::Made;
}

}  // namespace

fs::path gameBitmapsFolder(const fs::path& gameExe) {
    // The folder part keeps the drive and separators of the game's path, and bitmaps is found in
    // any letter case.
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
    // Only the cockpit pictures get case matching for a missing file and a backup. Other names are
    // resolved and returned with their backup left unset.
    if (!isCockpitPictureName(name)) return paths;
    // A missing game picture takes the letter case of the folder it goes in.
    if (!entryExists(paths.picture))
        paths.picture = findGameFile(folder, inCaseOf(name, folderName));
    const std::string picture = paths.picture.filename().string();
    // On a system that splits paths only at '/', a path written with backslashes has its whole
    // text as filename, so only the part after the last backslash is taken.
    const std::string file = picture.substr(picture.find_last_of('\\') + 1);
    // CPITHI.PCX gives the stem CPITHI. A backup of any case already there is used; otherwise .bak
    // takes the case of the extension .PCX, giving CPITHI.BAK.
    const std::string stem = file.substr(0, file.rfind('.'));
    const fs::path existing = findGameFile(folder, stem + ".bak");
    paths.backup =
        entryExists(existing)
            ? existing
            : fs::path(findGameFile(folder, stem + inCaseOf(".bak", file.substr(stem.size()))));
    return paths;
}

bool isGameFileTarget(const fs::path& target, const fs::path& gameExe) {
    // Checks names alone first, then this installation's actual game files by file identity, so a
    // target reaching them under another name or through a link is caught too. A comparison that
    // fails, as for a file that does not exist, counts as different.
    if (namesGameFile(target)) return true;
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
    // Decoded only for its size; the palette is discarded.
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
    // A matching size gives an empty note.
    if (*size == wanted) return {};
    return "The picture of this layout file is " + sizeText(*size) + "; " + game;
}

std::optional<std::string> gamePictureTargetProblem(const GamePicturePaths& paths,
                                                    const GamePictureInstall& how) {
    const fs::path& target = paths.picture;
    // A bare file name is checked against the current folder.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code error;
    if (!fs::is_directory(folder, error)) return "No folder " + folder.string() + ".";
    const fs::file_status status = fs::symlink_status(target, error);
    // Links pass here; only a folder, device or other special entry is refused. Write protection
    // is read from a plain file only.
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status))
        return target.string() + " is not a plain file.";
    if (fs::is_regular_file(status) && isWriteProtected(status.permissions()))
        return target.string() + " is write-protected.";
    // Applies only when a backup is about to be made: none exists yet and something stands at the
    // picture's place. fs::status follows links, so a link to a folder is refused, while a
    // dangling link passes and later leaves nothing to keep.
    if (how.keepBackup && !paths.backup.empty() && !entryExists(paths.backup) &&
        fs::exists(status)) {
        // The picture there now becomes the backup: it must be one to read.
        const fs::file_status behind = fs::status(target, error);
        if (fs::exists(behind) && !fs::is_regular_file(behind))
            return target.string() + " leads to something that is not a plain file; its " +
                   "picture cannot be kept as " + paths.backup.string() + ".";
    }
    // A backup already there is kept as it is, so it must itself read and decode as a picture.
    if (how.keepBackup && !paths.backup.empty() && entryExists(paths.backup))
        if (const auto reason = falseBackupReason(paths.backup))
            return "The backup " + paths.backup.string() + " would not keep the old picture of " +
                   target.string() + " (" + *reason + "); move it away first.";
    return std::nullopt;
}

GamePictureBackup installGamePicture(const GamePicturePaths& paths,
                                     std::span<const std::uint8_t> pcx,
                                     const GamePictureInstall& how) {
    const std::string failure = "Unable to replace " + paths.picture.string() + ": ";
    // acceptUnusable skips only the picture check; every target check still runs.
    if (!how.acceptUnusable)
        if (const auto reason = unusablePictureReason(pcx))
            throw UnusablePictureError(
                failure + "the new picture is no picture the game can show (" + *reason + ").");
    if (const auto problem = gamePictureTargetProblem(paths, how))
        throw FileWriteError(*problem + " Nothing was written.");
    std::error_code ec;
    // Takes the status of the entry itself, so a dangling link counts as an old picture and goes
    // to keepOldPicture, which finds nothing to keep.
    const fs::file_status old = fs::symlink_status(paths.picture, ec);

    // The backup is settled before the picture is written, so a failure to keep the old picture
    // throws with nothing replaced.
    GamePictureBackup backup = GamePictureBackup::NotAsked;
    if (how.keepBackup && !paths.backup.empty()) {
        if (entryExists(paths.backup)) {
            backup = GamePictureBackup::KeptEarlier;
        } else if (!fs::exists(old)) {
            backup = GamePictureBackup::NothingToKeep;
        } else {
            backup = keepOldPicture(paths, failure);
        }
    }
    try {
        // The picture write comes last. If it fails, the error carries the caller's prefix, and
        // any backup just made stays in place.
        writeFileAtomically(paths.picture, pcx,
                            WriteRules{{}, LinkHandling::Replace, TargetOwner::GameOperation});
    } catch (const FileWriteError& error) {
        throw FileWriteError(failure + error.what() + ".");
    }
    return backup;
}

void setGamePictureBackupGapHookForTesting(std::function<void()> hook) {
    backupGapHook() = std::move(hook);
}

}  // namespace Pitwright
