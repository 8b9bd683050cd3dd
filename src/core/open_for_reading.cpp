// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/open_for_reading.h"

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace Pitwright {

int openForReading(const std::filesystem::path& path) {
#ifdef _WIN32
    return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    // O_NONBLOCK lets opening a FIFO with no writer return at once. O_NOCTTY keeps a terminal from
    // becoming the controlling one, and O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    // Clears O_NONBLOCK again so that reads block. If that fails, the descriptor is closed, so -1
    // never leaves one open.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
#endif
}

}  // namespace Pitwright
