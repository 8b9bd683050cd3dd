// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "core/cockpit_options.h"

namespace Pitwright {

// One LED row of the options dialog: its box, the colour its buttons set, and
// the colour it had when its box was last unticked, which ticking it again
// brings back. The colour buttons work whether or not the box is ticked.
class LedSwitch {
public:
    bool ticked() const { return ticked_; }
    LedState state() const { return state_; }

    void pressColour(LedState colour) { state_ = colour; }
    void untick();
    void tick();
    // What importing the LED's byte does: 0 unticks, 1..3 ticks with that
    // colour, nullopt (any other byte) ticks and keeps the colour.
    void imported(std::optional<LedState> read);

private:
    bool ticked_ = true;
    LedState state_ = LedState::Off;
    LedState remembered_ = LedState::Off;
};

}  // namespace Pitwright
