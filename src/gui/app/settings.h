#pragma once

#include <filesystem>

#include "core/ini_file.h"

namespace Pitwright {

// The one place that knows where ZLT.INI lives: $XDG_CONFIG_HOME/ZLT.INI,
// ~/.config/ZLT.INI when the variable is not set.
std::filesystem::path settingsFilePath();

// A settings-file object for one command: open, use, release.
inline IniFile settingsFile() { return IniFile(settingsFilePath()); }

}  // namespace Pitwright
