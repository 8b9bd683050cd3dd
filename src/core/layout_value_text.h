// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/catalogue.h"

namespace Pitwright {

// "Gear Gauge X" and the like: a layout value as messages name it.
std::string layoutValueName(int index);

// "Gear Gauge X -3 lies outside what the game can store (0 to 65535)." and
// the like, for a value that its field cannot hold.
std::string valueOutOfRangeMessage(CockpitResolution resolution, int index, LayoutValue value);

}  // namespace Pitwright
