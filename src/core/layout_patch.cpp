#include "core/layout_patch.h"

#include <system_error>

#include "core/byte_file.h"
#include "core/game_exe.h"
#include "core/zlt_file.h"

namespace Pitwright {

namespace {

std::string rangeText(CockpitResolution resolution, int index) {
    if (index == 0)
        return std::to_string(GameExeLayoutTable::lcdMinimumY(resolution)) + " to " +
               std::to_string(GameExeLayoutTable::lcdMaximumY(resolution));
    return "0 to " + std::to_string(MaximumWordValue);
}

LayoutProblem fileProblem(LayoutProblem::Kind kind, std::string message) {
    return LayoutProblem{kind, -1, std::move(message)};
}

}  // namespace

std::string valueOutOfRangeMessage(CockpitResolution resolution, int index, LayoutValue value) {
    const LayoutIndexInfo info = layoutIndexInfo(index);
    std::string text = std::string(info.instrument->hint) + (info.axis == Axis::X ? " X " : " Y ") +
                       std::to_string(value);
    const bool partsOnly = index >= 57 && value >= 0 && value <= MaximumWordValue;
    if (partsOnly)
        return text + " puts the gauge's parts outside what the game can store (0 to 65535).";
    return text + " lies outside what the game can store (" + rangeText(resolution, index) + ").";
}

std::array<int, LayoutValueCount> gameExeWriteOrder(CockpitResolution resolution) {
    std::array<int, LayoutValueCount> order{};
    for (int i = 0; i < LayoutValueCount; ++i) order[static_cast<std::size_t>(i)] = i;
    // The SVGA patch has always begun with the gear gauge's X.
    if (resolution == CockpitResolution::SVGA) std::swap(order[0], order[1]);
    return order;
}

std::optional<LayoutProblem> checkLayoutForGameExe(const std::filesystem::path& path,
                                                   CockpitResolution resolution,
                                                   const CockpitLayout& layout) {
    for (int index = 0; index < LayoutValueCount; ++index)
        if (!GameExeLayoutTable::valueFits(resolution, index, layout[index]))
            return LayoutProblem{LayoutProblem::Kind::ValueOutOfRange, index,
                                 valueOutOfRangeMessage(resolution, index, layout[index])};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return fileProblem(LayoutProblem::Kind::FileMissing,
                           "No game executable at " + path.string() + ".");
    if (isWriteProtected(path))
        return fileProblem(LayoutProblem::Kind::FileWriteProtected,
                           path.string() + " is write-protected.");
    ByteFile file(path, ByteFile::Mode::Patch);
    if (!file.isOpen())
        return fileProblem(LayoutProblem::Kind::FileNotWritable, file.error() + ".");
    const std::uint64_t needed = GameExeLayoutTable::sizeNeededForLayout(resolution);
    if (file.size() < needed)
        return fileProblem(LayoutProblem::Kind::FileTooShort,
                           path.string() + " is too short for the " +
                               std::string(resolutionName(resolution)) + " layout (" +
                               std::to_string(file.size()) + " bytes, " + std::to_string(needed) +
                               " needed).");
    return std::nullopt;
}

std::optional<int> writeLayoutToGameExe(const std::filesystem::path& path,
                                        CockpitResolution resolution, const CockpitLayout& layout) {
    for (const int index : gameExeWriteOrder(resolution))
        if (!WriteGameExeValue(path, resolution, index, layout[index])) return index;
    return std::nullopt;
}

std::optional<LayoutProblem> checkLayoutForZlt(CockpitResolution resolution,
                                               const CockpitLayout& layout) {
    for (int index = 0; index < LayoutValueCount; ++index)
        if (!Zlt::valueFits(resolution, index, layout[index]))
            return LayoutProblem{LayoutProblem::Kind::ValueOutOfRange, index,
                                 valueOutOfRangeMessage(resolution, index, layout[index])};
    return std::nullopt;
}

std::optional<int> writeLayoutToZlt(const std::filesystem::path& path,
                                    const CockpitLayout& layout) {
    for (int index = 0; index < LayoutValueCount; ++index)
        if (!WriteZltValue(path, index, layout[index])) return index;
    return std::nullopt;
}

}  // namespace Pitwright
