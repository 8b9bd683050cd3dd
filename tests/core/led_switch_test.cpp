// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/led_switch.h"

#include <gtest/gtest.h>

namespace Pitwright {
namespace {

TEST(LedSwitch, UntickingRemembersTheColourAndTickingBringsItBack) {
    using L = LedState;
    LedSwitch led;  // boxes start ticked
    led.pressColour(L::Amber);
    led.untick();
    EXPECT_FALSE(led.ticked());
    EXPECT_EQ(led.state(), L::Off);
    led.pressColour(L::Red);  // works on an unticked box, which stays unticked
    EXPECT_FALSE(led.ticked());
    EXPECT_EQ(led.state(), L::Red);
    led.tick();
    EXPECT_EQ(led.state(), L::Amber);

    // A file's 0 unticks (remembering the colour), ticking without a colour
    // gives the colour from before the import back.
    led.imported(L::Off);
    EXPECT_FALSE(led.ticked());
    EXPECT_EQ(led.state(), L::Off);
    led.tick();
    EXPECT_EQ(led.state(), L::Amber);

    // A fresh LED read as 0 has no colour to bring back.
    LedSwitch fresh;
    fresh.imported(L::Off);
    fresh.tick();
    EXPECT_EQ(fresh.state(), L::Off);

    // The state read wins over the unticked box; an unknown byte ticks and keeps the colour.
    led.untick();
    led.imported(L::Green);
    EXPECT_TRUE(led.ticked());
    EXPECT_EQ(led.state(), L::Green);
    led.untick();
    led.imported(std::nullopt);
    EXPECT_TRUE(led.ticked());
    EXPECT_EQ(led.state(), L::Green);
}

}  // namespace
}  // namespace Pitwright
