// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file_transfer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "core/atomic_file.h"
#include "core/game_picture.h"
#include "core/input_file.h"
#include "core/whole_file_read.h"
#include "core/write_protection.h"

namespace Pitwright {

namespace fs = std::filesystem;

namespace {}  // namespace

TransferProblem checkTransfer(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    const fs::file_status from = fs::status(source, ec);
    if (!fs::exists(from)) return TransferProblem::SourceMissing;
    if (!fs::is_regular_file(from)) return TransferProblem::SourceNotFile;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(folder, ec)) return TransferProblem::TargetFolderMissing;
    const fs::file_status to = fs::symlink_status(target, ec);
    if (!fs::exists(to)) return TransferProblem::None;
    if (fs::is_symlink(to)) {
        // A link is replaced, not followed; only a link onto the source itself matters.
        return fs::equivalent(source, target, ec) ? TransferProblem::SameFile
                                                  : TransferProblem::None;
    }
    if (!fs::is_regular_file(to)) return TransferProblem::TargetNotFile;
    if (fs::equivalent(source, target, ec)) return TransferProblem::SameFile;
    if (isWriteProtected(to.permissions())) return TransferProblem::TargetWriteProtected;
    return TransferProblem::None;
}

namespace {

void removeMovedSource(const fs::path& source) {
    std::error_code ec;
    if (!fs::remove(source, ec) || ec) {
        throw TransferError("cannot remove " + source.string() + ": " +
                                (ec ? ec.message() : std::string("it is gone")),
                            true);
    }
}

}  // namespace

void transferFile(const fs::path& source, const fs::path& target, TransferMode mode) {
    // Checked again right before the copy, on the open file: the source may
    // have been swapped for a FIFO while the user answered a question, and a
    // plain open of a FIFO nobody writes would wait forever.
    try {
        InputFile input(source, CockpitPictureSizeLimit, InputKinds::Files);
        // A link in the target's place may point into the player's
        // collection: the link is replaced, the file behind it stays.
        AtomicFileWriter writer(target, WriteRules{});
        std::array<std::uint8_t, 64 * 1024> buffer{};
        for (std::size_t count = 0; (count = input.read(buffer)) > 0;)
            writer.write(std::span(buffer.data(), count));
        // A copy cut short by a read error never takes the target's place.
        writer.commit();
    } catch (const FileTooLargeError&) {
        throw TransferError("cannot read " + source.string() + ": it is larger than " +
                            std::to_string(CockpitPictureSizeLimit) + " bytes, no cockpit picture");
    } catch (const FileReadError& error) {
        throw TransferError("cannot read " + source.string() + ": " + error.what());
    } catch (const FileWriteError& error) {
        throw TransferError(error.what());
    }
    if (mode == TransferMode::Move) removeMovedSource(source);
}

GamePictureBackup transferIntoGame(const fs::path& source, const GamePicturePaths& target,
                                   TransferMode mode, const GamePictureInstall& how) {
    std::error_code ec;
    // Looked at again right before the read: a FIFO put in its place meanwhile
    // would block it.
    if (!fs::is_regular_file(source, ec))
        throw TransferError("cannot read " + source.string() + ": it is not a plain file");
    std::vector<std::uint8_t> bytes;
    try {
        bytes = readFileBytes(source, CockpitPictureSizeLimit);
    } catch (const FileReadError& error) {
        throw TransferError("cannot read " + source.string() + ": " + error.what());
    }
    GamePictureBackup backup = GamePictureBackup::NotAsked;
    try {
        backup = installGamePicture(target, bytes, how);
    } catch (const UnusablePictureError&) {
        throw;
    } catch (const FileWriteError& error) {
        throw TransferError(error.what());
    }
    if (mode == TransferMode::Move) removeMovedSource(source);
    return backup;
}

}  // namespace Pitwright
