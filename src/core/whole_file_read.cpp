// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/whole_file_read.h"

#include "core/input_file.h"

namespace Pitwright {

// The InputFile lives only for this call, and its readAll gives the bytes.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path, std::size_t limit) {
    return InputFile(path, limit).readAll();
}

}  // namespace Pitwright
