// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace Pitwright {

// A file whose permission bits allow no write to anyone is write-protected
// (the read-only attribute of old), and every writer of the program leaves
// it alone, even when run by root, whom the system would let write.
bool isWriteProtected(std::filesystem::perms permissions);
// True when the file (links followed) exists and is write-protected.
bool isWriteProtected(const std::filesystem::path& path);

}  // namespace Pitwright
