// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace Pitwright {

// Opens a file read-only without waiting: a FIFO that nobody writes would keep
// a plain open waiting for a writer forever. Reads are blocking again
// afterwards, so a pipe that has a writer (`<(cat design.zlt)`) streams, and
// one without a writer reads as empty at once. The caller checks the type
// with fstat on the descriptor it got, never on the name. Returns the
// descriptor, or -1 with errno set.
int openForReading(const std::filesystem::path& path);

}  // namespace Pitwright
