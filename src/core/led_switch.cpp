// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/led_switch.h"

namespace Pitwright {

// Does nothing when already unticked, so a second untick cannot overwrite the remembered colour
// with Off.
void LedSwitch::untick() {
    if (!ticked_) return;
    ticked_ = false;
    remembered_ = state_;
    state_ = LedState::Off;
}

void LedSwitch::tick() {
    if (ticked_) return;
    ticked_ = true;
    state_ = remembered_;
}

// A read of Off saves the current colour through untick and then forces Off. A colour ticks the
// box without touching the remembered colour.
void LedSwitch::imported(std::optional<LedState> read) {
    if (!read) {
        tick();
    } else if (*read == LedState::Off) {
        untick();
        state_ = LedState::Off;
    } else {
        ticked_ = true;
        state_ = *read;
    }
}

}  // namespace Pitwright
