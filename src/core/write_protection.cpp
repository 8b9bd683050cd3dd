// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/write_protection.h"

#include <system_error>

namespace Pitwright {

namespace fs = std::filesystem;

// Only the three write bits count, not read, execute or special bits: a mode of 0444 or 0555 is
// write-protected, while 0644 or 0200 is not.
bool isWriteProtected(fs::perms permissions) {
    constexpr fs::perms anyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (permissions & anyWrite) == fs::perms::none;
}

bool isWriteProtected(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A path whose status cannot be had, or that does not exist, reports false.
    if (ec || !fs::exists(status)) return false;
    return isWriteProtected(status.permissions());
}

}  // namespace Pitwright
