// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/layout_patch.h"

#include "core/game_exe_table.h"
#include "core/layout_value_text.h"

namespace Pitwright {

namespace {

// Goes through the values in index order and stops at the first one that does not fit its field,
// so at most one problem is reported, named and worded from that index.
std::optional<LayoutProblem> checkValues(CockpitResolution resolution,
                                         const CockpitLayout& layout) {
    for (int index = 0; index < LayoutValueCount; ++index)
        if (!GameExeLayoutTable::valueFits(resolution, index, layout[index]))
            return LayoutProblem{LayoutProblem::Kind::ValueOutOfRange, index,
                                 valueOutOfRangeMessage(resolution, index, layout[index]),
                                 layoutValueName(index)};
    return std::nullopt;
}

}  // namespace

std::array<int, LayoutValueCount> gameExeWriteOrder(CockpitResolution resolution) {
    std::array<int, LayoutValueCount> order{};
    // Starts as the identity order 0..58; only SVGA then swaps the first two entries, giving 1, 0,
    // 2..58.
    for (int i = 0; i < LayoutValueCount; ++i) order[static_cast<std::size_t>(i)] = i;
    // The SVGA patch has always begun with the gear gauge's X.
    if (resolution == CockpitResolution::SVGA) std::swap(order[0], order[1]);
    return order;
}

// Each entry carries its name, its index and the bytes from GameExeLayoutTable::bytesToWrite,
// pushed in gameExeWriteOrder, so the change is applied in that order. The label reads, for
// example, "the SVGA layout".
GameExeChange gameExeLayoutChange(CockpitResolution resolution, const CockpitLayout& layout) {
    GameExeChange change{"the " + std::string(resolutionName(resolution)) + " layout", {}};
    for (const int index : gameExeWriteOrder(resolution))
        change.values.push_back(
            {layoutValueName(index), index,
             GameExeLayoutTable::bytesToWrite(resolution, index, layout[index])});
    return change;
}

std::optional<LayoutProblem> checkLayoutForGameExe(const std::filesystem::path& path,
                                                   CockpitResolution resolution,
                                                   const CockpitLayout& layout) {
    // The values are checked before the change is built, because bytesToWrite expects every value
    // to fit its field. An out-of-range value is reported before any file check.
    if (auto problem = checkValues(resolution, layout)) return problem;
    return checkGameExeChange(path, gameExeLayoutChange(resolution, layout));
}

std::optional<LayoutProblem> writeLayoutToGameExe(const std::filesystem::path& path,
                                                  CockpitResolution resolution,
                                                  const CockpitLayout& layout,
                                                  bool confirmedForeign) {
    // Same order as the check: a value out of range refuses the write before GP2.EXE is opened.
    if (auto problem = checkValues(resolution, layout)) return problem;
    return writeGameExeChange(path, gameExeLayoutChange(resolution, layout),
                              GameExeWriteOptions{.confirmedForeign = confirmedForeign});
}

}  // namespace Pitwright
