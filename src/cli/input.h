// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace Pitwright::Cli {

// The whole input, from a file, a pipe or (for "-") standard input; its size
// is learnt by reading, since a pipe has none beforehand. Raises Failed, also
// for an input longer than limit.
std::string readInput(const std::string& name, std::size_t limit);

// How messages name the input: "standard input" for "-".
std::string inputName(const std::string& name);

}  // namespace Pitwright::Cli
