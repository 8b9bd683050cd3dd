// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "core/catalogue.h"
#include "core/pcx_writer.h"

namespace Pitwright {

enum class DemoTheme { Classic, Red, Blue };

// A simple 8-bit cockpit: sky, track, dashboard, a hint of the steering wheel,
// and each display as a small dark rectangle exactly where demoLayout puts it,
// at the display's base size (the LCD unit at the X a load from the game gives).
PcxPicture demoCockpitPicture(CockpitResolution resolution, DemoTheme theme);

// A small painting to try Import Picture on: a 640x480 true-colour BMP of a
// sunset over the track seen from the cockpit, in colours no palette holds
// exactly (a yellow sun, an orange sky, soft gradients).
std::vector<std::uint8_t> demoPaintingBmp();

}  // namespace Pitwright
