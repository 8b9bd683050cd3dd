// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/game_exe_patch.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <system_error>

#include "core/ascii_case.h"
#include "core/atomic_file.h"
#include "core/byte_patch.h"
#include "core/game_files.h"

namespace Pitwright {

namespace fs = std::filesystem;

namespace {

using Kind = GameExeProblem::Kind;

// A function-local static, so it exists from its first use. It starts empty, and
// writeGameExeChange calls it only when setGameExeReadBackHookForTesting has put a function in it.
std::function<void(const fs::path&)>& readBackHook() {
    static std::function<void(const fs::path&)> hook;
    return hook;
}

// For a problem with the whole file rather than one value, no value is passed, so index stays -1
// and the name stays empty.
GameExeProblem problem(Kind kind, std::string message, const GameExeValueWrite* value = nullptr) {
    return GameExeProblem{kind, value ? value->index : -1, std::move(message),
                          value ? value->name : std::string()};
}

// Checks on the path that need no open file.
std::optional<GameExeProblem> checkPath(const fs::path& gameExe) {
    // The error_code form never throws. A missing file also sets ec, which is why the next check
    // lets no_such_file_or_directory through to the exists test.
    std::error_code ec;
    const fs::file_status status = fs::status(gameExe, ec);
    // A link to itself (or a longer loop) is no missing file: it says so.
    if (ec && ec != std::errc::no_such_file_or_directory)
        return problem(Kind::FileMissing,
                       gameExe.string() + " cannot be opened: " + ec.message() + ".");
    if (!fs::exists(status))
        return problem(Kind::FileMissing, "No game executable at " + gameExe.string() + ".");
    // A folder, FIFO or device is reported under FileMissing too, with its own message.
    if (!fs::is_regular_file(status))
        return problem(Kind::FileMissing, gameExe.string() + " is not a file.");
    if (isWriteProtected(gameExe))
        return problem(Kind::FileWriteProtected, gameExe.string() + " is write-protected.");
    return std::nullopt;
}

// The size cap is tested before the length the change needs, so an oversized file is never read
// whole for its backup. A file of exactly sizeNeeded() bytes passes, because the last byte written
// sits at sizeNeeded() - 1.
std::optional<GameExeProblem> checkSize(const fs::path& gameExe, const ByteFile& file,
                                        const GameExeChange& change) {
    if (file.size() > LargestGameExe)
        return problem(Kind::FileTooLarge,
                       gameExe.string() + " is far larger than the game's GP2.EXE (" +
                           std::to_string(file.size()) + " bytes). Nothing was written.");
    const std::uint64_t needed = change.sizeNeeded();
    if (file.size() >= needed) return std::nullopt;
    return problem(Kind::FileTooShort, gameExe.string() + " is too short for " + change.what +
                                           " (" + std::to_string(file.size()) + " bytes, " +
                                           std::to_string(needed) + " needed).");
}

// Stops at the first identity value that differs. A read that fails, as past the end of a short
// file, also counts as not the game.
bool looksLikeTheGame(ByteFile& file) {
    for (const GameExeIdentityValue& identity : GameExeIdentity) {
        std::array<std::uint8_t, 4> bytes{};
        if (!file.read(identity.offset, bytes)) return false;
        // The bytes are joined little-endian: 00 08 00 00 gives 0x800. bytes[3] is widened to
        // uint32 before the shift by 24, because a byte promoted to int and shifted into the sign
        // bit would overflow.
        const std::uint32_t value =
            bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
        if (value != identity.value) return false;
    }
    return true;
}

GameExeProblem notTheGame(const fs::path& gameExe) {
    return problem(Kind::NotTheGame,
                   gameExe.string() +
                       " does not look like the game's GP2.EXE (another program's file, or a "
                       "damaged one)");
}

// symlink_status looks at the link itself, not what it points to. Nothing there, or a regular
// file, passes. A folder or other special entry is refused.
std::optional<GameExeProblem> checkBackupPlace(const fs::path& backup) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(backup, ec);
    // A link there may lead to any file of the player's: it is no copy of
    // GP2.EXE made by us, and nothing is written through it.
    if (fs::is_symlink(status))
        return problem(Kind::BackupFailed,
                       "The backup " + backup.string() +
                           " cannot be made: a symbolic link is in its place, not a copy of "
                           "the game's GP2.EXE. Nothing was written.");
    if (!fs::exists(status) || fs::is_regular_file(status)) return std::nullopt;
    return problem(Kind::BackupFailed, "The backup " + backup.string() +
                                           " cannot be made: something that is not a file is "
                                           "in its place. Nothing was written.");
}

// Runs under the writer's exclusive lock and reads through the same open file, so the backup is
// the very state about to be patched. An existing backup is never replaced, so the first copy made
// stays.
std::optional<GameExeProblem> makeBackup(const fs::path& gameExe, ByteFile& file) {
    const fs::path backup = gameExeBackupPath(gameExe);
    if (auto misplaced = checkBackupPlace(backup)) return misplaced;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(backup, ec))) return std::nullopt;  // made before
    try {
        // A piece at a time: the copy never holds the whole file in memory.
        AtomicFileWriter writer(
            backup,
            WriteRules{
                {}, LinkHandling::Replace, TargetOwner::GameOperation, ExistingTarget::Keep});
        // 256 KiB at a time. A 1,300,000-byte file goes as four full pieces (1,048,576 bytes) and
        // a last piece of 251,424 bytes.
        std::vector<std::uint8_t> piece(256 * 1024);
        for (std::uint64_t at = 0; at < file.size(); at += piece.size()) {
            const auto count =
                static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), file.size() - at));
            const std::span<std::uint8_t> part(piece.data(), count);
            // Returning here skips commit(), so a partial copy never takes the backup's name.
            if (!file.read(at, part))
                return problem(Kind::BackupFailed, "The backup " + backup.string() +
                                                       " cannot be made: " + file.error() +
                                                       ". Nothing was written.");
            writer.write(part);
        }
        writer.commit();
    } catch (const TargetAppearedError&) {
        return std::nullopt;  // made meanwhile by another program: the earlier copy stays
    } catch (const FileWriteError& error) {
        return problem(Kind::BackupFailed, "The backup " + backup.string() + " cannot be made (" +
                                               error.what() + "). Nothing was written.");
    }
    return std::nullopt;
}

// Reads through the same handle after the flush, under the same lock.
std::optional<GameExeProblem> readBack(const fs::path& gameExe, ByteFile& file,
                                       const GameExeChange& change) {
    // A later byte at the same place wins, as it did in the file.
    std::map<std::uint64_t, std::uint8_t> expected;
    // The expected map is built from every value first, because two values may write the same
    // offset. If one writes 5 at offset 100 and a later one writes 7, both are checked against 7.
    for (const GameExeValueWrite& value : change.values)
        for (const GameExeByte& byte : value.bytes) expected[byte.offset] = byte.value;
    for (const GameExeValueWrite& value : change.values)
        for (const GameExeByte& byte : value.bytes) {
            std::uint8_t found = 0;
            if (!file.readByte(byte.offset, found))
                return problem(Kind::ReadBackMismatch,
                               value.name + " cannot be read back from " + gameExe.string() + ": " +
                                   file.error() + ".",
                               &value);
            // Always present, since the map was filled from these same bytes.
            const std::uint8_t wanted = expected[byte.offset];
            if (found != wanted)
                return problem(Kind::ReadBackMismatch,
                               value.name + " did not read back from " + gameExe.string() +
                                   " as written (offset " + std::to_string(byte.offset) +
                                   " holds " + std::to_string(found) + ", " +
                                   std::to_string(wanted) + " was written).",
                               &value);
        }
    return std::nullopt;
}

// Writes the change byte by byte. All or nothing: every byte's old value is
// read first, and on a failure the bytes already written are put back, so the
// message can say that GP2.EXE is unchanged (or, if even that fails, that it
// is not and where its backup is).
std::optional<GameExeProblem> writeAllOrNothing(const fs::path& gameExe, ByteFile& file,
                                                const GameExeChange& change) {
    struct Written {
        std::uint64_t offset;
        std::uint8_t before;
    };
    // One entry per byte in write order, duplicates included.
    std::vector<Written> preImage;
    // Every old byte is read before any write, so a failed read here returns with the file
    // untouched.
    for (const GameExeValueWrite& value : change.values)
        for (const GameExeByte& byte : value.bytes) {
            std::uint8_t before = 0;
            if (!file.readByte(byte.offset, before))
                return problem(Kind::WriteFailed,
                               "Reading " + value.name + " from " + gameExe.string() + " failed (" +
                                   file.error() + "). " + gameExe.string() + " is unchanged.",
                               &value);
            preImage.push_back({byte.offset, before});
        }
    std::size_t done = 0;
    for (const GameExeValueWrite& value : change.values)
        for (const GameExeByte& byte : value.bytes) {
            if (file.writeByte(byte.offset, byte.value)) {
                ++done;
                continue;
            }
            const std::string cause = file.error();
            bool restored = true;
            // Undone newest first. The old values were all read before any write, so an offset
            // written twice has the same old byte in both entries, and it ends up holding that
            // byte.
            for (std::size_t i = done; i-- > 0;)
                restored = file.writeByte(preImage[i].offset, preImage[i].before) && restored;
            // The flush is part of the restore; if it fails, the message points the user to the
            // backup.
            restored = file.flush() && restored;
            return problem(Kind::WriteFailed,
                           "Writing " + value.name + " into " + gameExe.string() + " failed (" +
                               cause + "). " +
                               (restored ? gameExe.string() + " is unchanged."
                                         : gameExe.string() +
                                               " could not be put back as it was: its backup is " +
                                               gameExeBackupPath(gameExe).string() + "."),
                           &value);
        }
    return std::nullopt;
}

}  // namespace

// One past the highest offset the change touches. An empty change needs 0 bytes, and a byte at
// 1285244 needs 1285245.
std::uint64_t GameExeChange::sizeNeeded() const {
    std::uint64_t needed = 0;
    for (const GameExeValueWrite& value : values)
        for (const GameExeByte& byte : value.bytes) needed = std::max(needed, byte.offset + 1);
    return needed;
}

// Writes each identity value little-endian: 0x1500 becomes 00 15 00 00. The image must reach
// offset + 4 for every value.
void stampGameExeIdentity(std::span<std::uint8_t> image) {
    for (const GameExeIdentityValue& identity : GameExeIdentity)
        for (std::uint32_t i = 0; i < 4; ++i)
            image.subspan(identity.offset)[i] =
                static_cast<std::uint8_t>(identity.value >> (8 * i));
}

// The length is checked before anything is written, so a too-short image is left unchanged. Bytes
// go in change order, so a later byte at the same offset wins, as it does in the file.
void applyGameExeChange(std::span<std::uint8_t> image, const GameExeChange& change) {
    if (image.size() < change.sizeNeeded())
        throw std::out_of_range("the image is too short for " + change.what);
    for (const GameExeValueWrite& value : change.values)
        for (const GameExeByte& byte : value.bytes) image[byte.offset] = byte.value;
}

// The exact name is looked up with symlink_status, so a link there, even a dangling one, counts as
// the backup. Only when nothing is found is the folder searched for the name in another letter
// case.
fs::path gameExeBackupPath(const fs::path& gameExe) {
    const fs::path backup = gameExe.string() + ".bak";
    std::error_code ec;
    if (fs::exists(fs::symlink_status(backup, ec))) return backup;
    // The one game-file lookup: a backup there in another letter case counts.
    return findGameFile(gameExe.has_parent_path() ? gameExe.parent_path().string() : std::string(),
                        backup.filename().string());
}

// Opens in Patch mode so a file that cannot be opened for writing shows up here, but takes no lock
// and writes nothing.
std::optional<GameExeProblem> checkGameExeChange(const fs::path& gameExe,
                                                 const GameExeChange& change) {
    if (auto found = checkPath(gameExe)) return found;
    ByteFile file(gameExe, ByteFile::Mode::Patch);
    if (!file.isOpen()) return problem(Kind::FileNotWritable, file.error() + ".");
    if (auto found = checkSize(gameExe, file, change)) return found;
    if (auto found = checkBackupPlace(gameExeBackupPath(gameExe))) return found;
    if (!looksLikeTheGame(file)) return notTheGame(gameExe);
    return std::nullopt;
}

// The steps run in this order on purpose. The lock is taken before the size and identity checks,
// so they see the same state that is then backed up and written. The backup is made before the
// first byte is written.
std::optional<GameExeProblem> writeGameExeChange(const fs::path& gameExe,
                                                 const GameExeChange& change,
                                                 const GameExeWriteOptions& options) {
    if (auto found = checkPath(gameExe)) return found;
    ByteFile file(gameExe, ByteFile::Mode::Patch);
    if (!file.isOpen()) return problem(Kind::FileNotWritable, file.error() + ".");
    if (!file.lockExclusive(options.lockWait))
        return problem(Kind::Busy, std::string(GameExeBusyMessage));
    if (auto found = checkSize(gameExe, file, change)) return found;
    if (!options.confirmedForeign && !looksLikeTheGame(file)) return notTheGame(gameExe);
    // A copy of GP2.EXE that a run killed mid-backup left beside it goes now,
    // even when the backup itself was made long ago.
    removeStaleTemporaries(gameExe.parent_path());
    if (auto failed = makeBackup(gameExe, file)) return failed;

    // The file is flushed before the hook runs, so a test that spoils a byte through the path
    // changes what readBack sees.
    if (auto failed = writeAllOrNothing(gameExe, file, change)) return failed;
    if (!file.flush())
        return problem(Kind::WriteFailed, "Writing " + change.what + " into " + gameExe.string() +
                                              " failed (" + file.error() + ").");
    if (const auto& hook = readBackHook()) hook(gameExe);
    if (auto mismatch = readBack(gameExe, file, change)) return mismatch;
    // A failed close is reported as WriteFailed even when the read-back matched.
    if (!file.close())
        return problem(Kind::WriteFailed, "Writing " + change.what + " into " + gameExe.string() +
                                              " failed (" + file.error() + ").");
    return std::nullopt;
}

// Passing an empty function turns the hook off, because writeGameExeChange only calls a non-empty
// one.
void setGameExeReadBackHookForTesting(std::function<void(const fs::path&)> hook) {
    readBackHook() = std::move(hook);
}

}  // namespace Pitwright
