// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/layout_restore.h"

#include <array>
#include <optional>
#include <system_error>

#include "core/atomic_file.h"
#include "core/game_exe_patch.h"
#include "core/game_exe_reader.h"
#include "core/game_files.h"
#include "core/layout_patch.h"
#include "core/layout_value_text.h"
#include "core/whole_file_read.h"
#include "core/write_protection.h"

namespace Pitwright {

namespace fs = std::filesystem;

// Compares the two layouts index by index, so the result lies between 0 and LayoutValueCount.
int countDifferentValues(const CockpitLayout& a, const CockpitLayout& b) {
    int different = 0;
    for (int index = 0; index < LayoutValueCount; ++index)
        if (a[index] != b[index]) ++different;
    return different;
}

// Makes one entry per requested resolution, in the order given. An entry starts as NotShipped with
// an empty reason, and only a usable shipped picture moves on to Unchanged, New or Changed.
std::vector<PictureRestore> planPictureRestore(const fs::path& sourceExe, const fs::path& targetExe,
                                               const std::vector<CockpitResolution>& resolutions) {
    using State = PictureRestore::State;
    std::vector<PictureRestore> plan;
    for (CockpitResolution resolution : resolutions) {
        PictureRestore picture;
        picture.resolution = resolution;
        picture.source = gamePicturePaths(sourceExe, resolution).picture;
        picture.target = gamePicturePaths(targetExe, resolution);
        std::error_code error;
        // The error_code form makes a failing stat count as "not found" instead of throwing.
        if (!fs::is_regular_file(picture.source, error)) {
            picture.reason = "not found";
        } else {
            try {
                // A file over CockpitPictureSizeLimit, or one that cannot be read, raises
                // FileReadError. Its text becomes the reason, and the state stays NotShipped.
                picture.bytes = readFileBytes(picture.source, CockpitPictureSizeLimit);
                if (const auto reason = unusablePictureReason(picture.bytes)) {
                    picture.state = State::Unusable;
                    picture.reason = *reason;
                }
            } catch (const FileReadError& failure) {
                picture.reason = failure.what();
            }
            // An empty reason here means the shipped bytes were read and are usable.
            if (picture.reason.empty()) {
                picture.state = State::Changed;
                // symlink_status sees a dangling link as existing, so it counts as Changed, not
                // New. Reading it then fails, and it stays Changed.
                if (!fs::exists(fs::symlink_status(picture.target.picture, error))) {
                    picture.state = State::New;
                } else {
                    try {
                        if (readFileBytes(picture.target.picture, CockpitPictureSizeLimit) ==
                            picture.bytes)
                            picture.state = State::Unchanged;
                    } catch (const FileReadError&) {
                        // Unreadable or gone: replaced like any changed picture.
                    }
                }
            }
        }
        plan.push_back(std::move(picture));
    }
    return plan;
}

namespace {

// Joins the parts as "a", "a and b" or "a, b and c"; no parts give an empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

// Only Changed pictures are named. Each backup path goes to "earlier" if something already exists
// there, otherwise to "kept".
std::string changedPicturesQuestion(const std::vector<PictureRestore>& plan) {
    std::vector<std::string> names, kept, earlier;
    for (const PictureRestore& picture : plan) {
        if (picture.state != PictureRestore::State::Changed) continue;
        names.push_back(picture.target.picture.string());
        std::error_code error;
        (fs::exists(fs::symlink_status(picture.target.backup, error)) ? earlier : kept)
            .push_back(picture.target.backup.string());
    }
    // Singular or plural follows the number of changed pictures. With two it reads "The cockpit
    // pictures A and B differ from the original. Replace them?"
    const bool one = names.size() == 1;
    std::string text = (one ? "The cockpit picture " : "The cockpit pictures ") + joined(names) +
                       (one ? " differs" : " differ") + " from the original. Replace " +
                       (one ? "it?" : "them?");
    if (!kept.empty())
        text += " The old " + std::string(kept.size() == 1 ? "picture is" : "pictures are") +
                " kept as " + joined(kept) + ".";
    if (!earlier.empty())
        text += " " + joined(earlier) + (earlier.size() == 1 ? " already holds" : " already hold") +
                " an earlier picture and " + (earlier.size() == 1 ? "stays" : "stay") +
                " as it is; the picture there now is not kept.";
    return text;
}

}  // namespace

std::string describeLayoutDifferences(const fs::path& source, const fs::path& target) {
    constexpr std::array<CockpitResolution, 2> Resolutions{CockpitResolution::SVGA,
                                                           CockpitResolution::VGA};
    // Both resolutions of one file come from one open: a patch running now
    // is seen whole or not at all.
    auto readBoth = [&Resolutions](const fs::path& exe) {
        std::array<std::optional<CockpitLayout>, 2> layouts;
        // If the file cannot be opened, both layouts stay empty. If one resolution cannot be read,
        // only that one stays empty, through the inner catch.
        try {
            GameExeReader reader(exe);
            for (std::size_t i = 0; i < Resolutions.size(); ++i) {
                CockpitLayout layout{};
                try {
                    readGameExeLayout(reader, Resolutions[i], layout);
                    layouts[i] = layout;
                } catch (const GameExeError&) {
                }
            }
        } catch (const GameExeError&) {
        }
        return layouts;
    };
    const auto shipped = readBoth(source);
    const auto installed = readBoth(target);
    std::string text;
    for (std::size_t i = 0; i < Resolutions.size(); ++i) {
        if (!text.empty()) text += '\n';
        text += std::string(resolutionName(Resolutions[i])) + ": ";
        // The original is tested first, so when neither side can be read, only the original is
        // named.
        if (!shipped[i])
            text += "the original GP2.EXE cannot be read";
        else if (!installed[i])
            text += "the installed GP2.EXE cannot be read";
        else
            text += std::to_string(countDifferentValues(*shipped[i], *installed[i])) + " of " +
                    std::to_string(LayoutValueCount) + " values differ";
    }
    return text;
}

namespace {

// The resolution is put in front of the name so that values of both resolutions in one change can
// be told apart, as in "SVGA Gear Gauge X".
std::string valueName(CockpitResolution resolution, int index) {
    const LayoutIndexInfo info = layoutIndexInfo(index);
    return std::string(resolutionName(resolution)) + " " + std::string(info.instrument->hint) +
           (info.axis == Axis::X ? " X" : " Y");
}

// The shipped values as one change of GP2.EXE: each resolution index 0 first,
// then 1..58, the damage gauge's parts computed from its position.
GameExeChange restoreChange(const std::vector<CockpitResolution>& resolutions,
                            const std::vector<CockpitLayout>& layouts) {
    // The values go in the order the resolutions were requested, without the SVGA swap of
    // gameExeWriteOrder.
    GameExeChange change{"the original layout", {}};
    for (std::size_t i = 0; i < resolutions.size(); ++i)
        for (int index = 0; index < LayoutValueCount; ++index)
            change.values.push_back(
                {valueName(resolutions[i], index), index,
                 GameExeLayoutTable::bytesToWrite(resolutions[i], index, layouts[i][index])});
    return change;
}

}  // namespace

LayoutRestoreOutcome runLayoutRestore(const LayoutRestoreRequest& request) {
    using Kind = LayoutRestoreOutcome::Kind;
    std::vector<CockpitLayout> shipped;
    try {
        // Every resolution from one open of the source.
        std::optional<GameExeReader> source;
        // The source is opened only when layouts are requested, so a restore of pictures alone
        // never reads it. A failed open throws GameExeError, which is caught below as
        // SourceUnreadable.
        if (!request.layouts.empty()) source.emplace(request.source);
        for (CockpitResolution resolution : request.layouts) {
            CockpitLayout layout{};
            readGameExeLayout(*source, resolution, layout);
            shipped.push_back(layout);
        }
    } catch (const GameExeError& error) {
        return {Kind::SourceUnreadable, error.what()};
    }
    // Every value of every resolution is range-checked before any picture is planned or anything
    // is written. The first value out of range refuses the whole restore.
    for (std::size_t i = 0; i < shipped.size(); ++i)
        for (int index = 0; index < LayoutValueCount; ++index)
            if (!GameExeLayoutTable::valueFits(request.layouts[i], index, shipped[i][index]))
                return {Kind::Refused,
                        "Nothing was restored: " +
                            valueOutOfRangeMessage(request.layouts[i], index, shipped[i][index])};
    using Changed = LayoutRestoreRequest::ChangedPictures;
    const std::vector<PictureRestore> pictures =
        planPictureRestore(request.source, request.target, request.pictures);
    bool anyChanged = false;
    // Only pictures that may be written have their target checked. A Changed one is checked even
    // when the player chose Keep.
    for (const PictureRestore& picture : pictures) {
        if (picture.state != PictureRestore::State::New &&
            picture.state != PictureRestore::State::Changed)
            continue;
        if (const auto problem = gamePictureTargetProblem(picture.target))
            return {Kind::Refused, "Nothing was restored: " + *problem};
        anyChanged = anyChanged || picture.state == PictureRestore::State::Changed;
    }
    // With Ask, the restore stops here and returns the question. The caller runs it again with
    // Replace or Keep.
    if (anyChanged && request.changedPictures == Changed::Ask)
        return {Kind::PicturesDiffer, changedPicturesQuestion(pictures)};

    if (!shipped.empty()) {
        const GameExeChange change = restoreChange(request.layouts, shipped);
        // The check runs on its own so that NotTheGame can go back as a question. Once
        // confirmedForeign is set, that problem is passed over and the write is told to go ahead.
        if (const auto problem = checkGameExeChange(request.target, change)) {
            if (problem->kind == GameExeProblem::Kind::NotTheGame && !request.confirmedForeign)
                return {Kind::NotTheGame, problem->message};
            if (problem->kind != GameExeProblem::Kind::NotTheGame)
                return {Kind::Refused, "Nothing was restored: " + problem->message};
        }
        if (const auto problem = writeGameExeChange(
                request.target, change,
                GameExeWriteOptions{.confirmedForeign = request.confirmedForeign})) {
            // Only these two kinds can leave bytes on disk, so they are reported as Failed. Any
            // other problem meant nothing was written.
            const bool wroteSome = problem->kind == GameExeProblem::Kind::WriteFailed ||
                                   problem->kind == GameExeProblem::Kind::ReadBackMismatch;
            if (!wroteSome) return {Kind::Refused, "Nothing was restored: " + problem->message};
            return {Kind::Failed, "Unable to restore the original layout: " + problem->message};
        }
    }
    std::vector<std::string> missing;
    for (const PictureRestore& picture : pictures) {
        using State = PictureRestore::State;
        // Missing or unusable shipped pictures do not stop the restore; they are named, with their
        // reason, in the final message.
        if (picture.state == State::NotShipped || picture.state == State::Unusable)
            missing.push_back(picture.source.string() + " (" + picture.reason + ")");
        const bool write =
            picture.state == State::New ||
            (picture.state == State::Changed && request.changedPictures == Changed::Replace);
        if (!write) continue;
        try {
            // The first picture that fails stops the rest. By then the layout values have already
            // been written.
            installGamePicture(picture.target, picture.bytes);
        } catch (const FileWriteError& error) {
            return {Kind::Failed, "Unable to restore the " +
                                      std::string(resolutionName(picture.resolution)) +
                                      " cockpit picture: " + error.what()};
        }
    }
    // With nothing missing, the default outcome is Done with an empty message.
    if (missing.empty()) return {};
    // The sentence about the layout is added only when layouts were requested.
    const std::string restored =
        request.layouts.empty() ? std::string() : "The original layout was restored. ";
    return {Kind::Done, restored +
                            "These cockpit pictures were not found on the CD and were not "
                            "restored: " +
                            joined(missing) + "."};
}

}  // namespace Pitwright
