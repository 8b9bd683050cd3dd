// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace Pitwright {

// The three events after which commands change their enabled state.
enum class CommandEvent { Start, PictureOpened, LayoutShown, EditorClosed };

struct CommandStateRow {
    std::string_view command;  // objectName of the action
    bool atStart;
    std::optional<bool> pictureOpened;  // empty: unchanged
    std::optional<bool> layoutShown;
    std::optional<bool> editorClosed;

    std::optional<bool> stateAfter(CommandEvent event) const {
        switch (event) {
            case CommandEvent::Start:
                return atStart;
            case CommandEvent::PictureOpened:
                return pictureOpened;
            case CommandEvent::LayoutShown:
                return layoutShown;
            case CommandEvent::EditorClosed:
                return editorClosed;
        }
        return std::nullopt;
    }
};

// Which command is enabled after which event. Commands not listed stay enabled.
std::span<const CommandStateRow> commandStateTable();

}  // namespace Pitwright
