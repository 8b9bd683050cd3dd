// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/layout_patch.h"

#include <system_error>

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

std::string valueName(int index) {
    const LayoutIndexInfo info = layoutIndexInfo(index);
    return std::string(info.instrument->hint) + (info.axis == Axis::X ? " X" : " Y");
}

std::optional<LayoutProblem> checkValues(CockpitResolution resolution,
                                         const CockpitLayout& layout) {
    for (int index = 0; index < LayoutValueCount; ++index)
        if (!GameExeLayoutTable::valueFits(resolution, index, layout[index]))
            return LayoutProblem{LayoutProblem::Kind::ValueOutOfRange, index,
                                 valueOutOfRangeMessage(resolution, index, layout[index]),
                                 valueName(index)};
    return std::nullopt;
}

}  // namespace

std::string valueOutOfRangeMessage(CockpitResolution resolution, int index, LayoutValue value) {
    std::string text = valueName(index) + " " + std::to_string(value);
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

GameExeChange gameExeLayoutChange(CockpitResolution resolution, const CockpitLayout& layout) {
    GameExeChange change{"the " + std::string(resolutionName(resolution)) + " layout", {}};
    for (const int index : gameExeWriteOrder(resolution))
        change.values.push_back(
            {valueName(index), index,
             GameExeLayoutTable::bytesToWrite(resolution, index, layout[index])});
    return change;
}

std::optional<LayoutProblem> checkLayoutForGameExe(const std::filesystem::path& path,
                                                   CockpitResolution resolution,
                                                   const CockpitLayout& layout) {
    if (auto problem = checkValues(resolution, layout)) return problem;
    return checkGameExeChange(path, gameExeLayoutChange(resolution, layout));
}

std::optional<LayoutProblem> writeLayoutToGameExe(const std::filesystem::path& path,
                                                  CockpitResolution resolution,
                                                  const CockpitLayout& layout,
                                                  bool confirmedForeign) {
    if (auto problem = checkValues(resolution, layout)) return problem;
    return writeGameExeChange(path, gameExeLayoutChange(resolution, layout),
                              GameExeWriteOptions{.confirmedForeign = confirmedForeign});
}

std::optional<LayoutProblem> checkLayoutForZlt(CockpitResolution resolution,
                                               const CockpitLayout& layout) {
    for (int index = 0; index < LayoutValueCount; ++index)
        if (!Zlt::valueFits(resolution, index, layout[index]))
            return LayoutProblem{LayoutProblem::Kind::ValueOutOfRange, index,
                                 valueOutOfRangeMessage(resolution, index, layout[index]),
                                 valueName(index)};
    return std::nullopt;
}

std::optional<int> writeLayoutToZlt(const std::filesystem::path& path,
                                    const CockpitLayout& layout) {
    for (int index = 0; index < LayoutValueCount; ++index)
        if (!WriteZltValue(path, index, layout[index])) return index;
    return std::nullopt;
}

}  // namespace Pitwright
