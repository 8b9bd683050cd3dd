// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/layout_restore.h"

#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "core/atomic_file.h"
#include "core/game_exe.h"
#include "core/game_exe_patch.h"
#include "core/game_files.h"
#include "core/layout_patch.h"

namespace Pitwright {

namespace fs = std::filesystem;

namespace {

// Larger than any cockpit picture the game can show; a bigger "picture" is
// something else and is not copied into the game.
constexpr std::uintmax_t LargestCockpitPicture = 16u * 1024u * 1024u;

std::string cockpitPictureFileName(CockpitResolution resolution) {
    return resolution == CockpitResolution::SVGA ? "cpithi.pcx" : "cpitlow.pcx";
}

std::string folderOf(const fs::path& exe) {
    return folderPart(exe.string());
}

}  // namespace

int countDifferentValues(const CockpitLayout& a, const CockpitLayout& b) {
    int different = 0;
    for (int index = 0; index < LayoutValueCount; ++index)
        if (a[index] != b[index]) ++different;
    return different;
}

// The folder and the file are looked up one after the other, so a picture that
// is missing from BITMAPS/ is still placed in BITMAPS/, not in a new bitmaps/.
fs::path gameCockpitPicture(const fs::path& exe, CockpitResolution resolution) {
    const std::string bitmaps = findGameFile(folderOf(exe), "bitmaps");
    return findGameFile(bitmaps, cockpitPictureFileName(resolution));
}

std::optional<std::string> checkCockpitPictureRestore(const fs::path& sourceExe,
                                                      const fs::path& targetExe,
                                                      CockpitResolution resolution) {
    const fs::path source = gameCockpitPicture(sourceExe, resolution);
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        return "No cockpit picture at " + source.string() + ".";
    const std::uintmax_t size = fs::file_size(source, error);
    if (error || size > LargestCockpitPicture) return source.string() + " is no cockpit picture.";
    if (!std::ifstream(source, std::ios::binary)) return "Cannot read " + source.string() + ".";
    const fs::path target = gameCockpitPicture(targetExe, resolution);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(folder, error)) return "No folder " + folder.string() + ".";
    if (fs::exists(target, error) && !fs::is_regular_file(target, error))
        return target.string() + " is not a plain file.";
    return std::nullopt;
}

void restoreCockpitPicture(const fs::path& sourceExe, const fs::path& targetExe,
                           CockpitResolution resolution) {
    if (const auto problem = checkCockpitPictureRestore(sourceExe, targetExe, resolution))
        throw FileWriteError(*problem);
    const fs::path source = gameCockpitPicture(sourceExe, resolution);
    std::ifstream in(source, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (in.bad()) throw FileWriteError("Cannot read " + source.string() + ".");
    const fs::path target = gameCockpitPicture(targetExe, resolution);
    // The same file on both sides is already as shipped.
    std::error_code error;
    if (fs::equivalent(source, target, error)) return;
    writeFileAtomically(target, bytes);
}

std::string describeLayoutDifferences(const fs::path& source, const fs::path& target) {
    constexpr std::array<CockpitResolution, 2> Resolutions{CockpitResolution::SVGA,
                                                           CockpitResolution::VGA};
    // Both resolutions of one file come from one open: a patch running now
    // is seen whole or not at all.
    auto readBoth = [&Resolutions](const fs::path& exe) {
        std::array<std::optional<CockpitLayout>, 2> layouts;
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

std::string valueName(CockpitResolution resolution, int index) {
    const LayoutIndexInfo info = layoutIndexInfo(index);
    return std::string(resolutionName(resolution)) + " " + std::string(info.instrument->hint) +
           (info.axis == Axis::X ? " X" : " Y");
}

// The shipped values as one change of GP2.EXE: each resolution index 0 first,
// then 1..58, the damage gauge's parts computed from its position.
GameExeChange restoreChange(const std::vector<CockpitResolution>& resolutions,
                            const std::vector<CockpitLayout>& layouts) {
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
        if (!request.layouts.empty()) source.emplace(request.source);
        for (CockpitResolution resolution : request.layouts) {
            CockpitLayout layout{};
            readGameExeLayout(*source, resolution, layout);
            shipped.push_back(layout);
        }
    } catch (const GameExeError& error) {
        return {Kind::SourceUnreadable, error.what()};
    }
    for (std::size_t i = 0; i < shipped.size(); ++i)
        for (int index = 0; index < LayoutValueCount; ++index)
            if (!GameExeLayoutTable::valueFits(request.layouts[i], index, shipped[i][index]))
                return {Kind::Refused,
                        "Nothing was restored: " +
                            valueOutOfRangeMessage(request.layouts[i], index, shipped[i][index])};
    for (CockpitResolution resolution : request.pictures)
        if (const auto problem =
                checkCockpitPictureRestore(request.source, request.target, resolution))
            return {Kind::Refused, "Nothing was restored: " + *problem};

    if (!shipped.empty()) {
        const GameExeChange change = restoreChange(request.layouts, shipped);
        if (const auto problem = checkGameExeChange(request.target, change)) {
            if (problem->kind == GameExeProblem::Kind::NotTheGame && !request.confirmedForeign)
                return {Kind::NotTheGame, problem->message};
            if (problem->kind != GameExeProblem::Kind::NotTheGame)
                return {Kind::Refused, "Nothing was restored: " + problem->message};
        }
        if (const auto problem = writeGameExeChange(
                request.target, change,
                GameExeWriteOptions{.confirmedForeign = request.confirmedForeign})) {
            const bool wroteSome = problem->kind == GameExeProblem::Kind::WriteFailed ||
                                   problem->kind == GameExeProblem::Kind::ReadBackMismatch;
            if (!wroteSome) return {Kind::Refused, "Nothing was restored: " + problem->message};
            return {Kind::Failed, "Unable to restore the original layout: " + problem->message};
        }
    }
    for (CockpitResolution resolution : request.pictures) {
        try {
            restoreCockpitPicture(request.source, request.target, resolution);
        } catch (const FileWriteError& error) {
            return {Kind::Failed, "Unable to restore the " +
                                      std::string(resolutionName(resolution)) +
                                      " cockpit picture: " + error.what() + "."};
        }
    }
    return {};
}

}  // namespace Pitwright
