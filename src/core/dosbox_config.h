// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Pitwright {

// A start of the game that DOSBox cannot be given; the text says why, for the
// player.
class DosBoxConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one start of the game in DOSBox needs. Paths are the system's bytes,
// full paths of this system.
struct DosBoxLaunch {
    std::string gameFolder;  // mounted as C:
    std::string program;     // the game's program in that folder, "GP2.EXE"
    std::string cdFolder;    // mounted as the CD-ROM drive D:; empty: none
    std::string cdImage;     // an ISO or CUE image mounted as D:; wins over the folder
    std::string cycles;      // "" (DOSBox decides), "max", "auto" or a number of cycles
};

enum class CdSource { None, Folder, Image };

// Where D: comes from: the image when one is set, else the folder, else none.
CdSource cdSource(const DosBoxLaunch& launch);

// The DOSBox configuration for one start, read after the player's own so that
// it adds to it: a [cpu] cycles line only when a speed was chosen, and an
// [autoexec] that mounts the game's folder as C: and the CD as D: (in place
// of any C: or D: the player's own configuration mounted), runs the game in
// C:\ and closes DOSBox when the game ends. Raises DosBoxConfigError for a
// path DOSBox cannot take (a double quote, a control character, not a full
// path, longer than MaxDosBoxPath), a program name DOS cannot run, or a speed
// that is not one of the values isDosBoxCycles takes.
std::string dosBoxConfiguration(const DosBoxLaunch& launch);

// "", "max", "auto" or a whole number of cycles from 1 to MaxDosBoxCycles.
bool isDosBoxCycles(std::string_view value);

// DOSBox 0.74 ends with a buffer overflow when it mounts a longer path.
constexpr std::size_t MaxDosBoxPath = 238;
constexpr long MaxDosBoxCycles = 2000000;

}  // namespace Pitwright
