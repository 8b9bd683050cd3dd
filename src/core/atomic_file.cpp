#include "core/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

namespace Pitwright {

namespace fs = std::filesystem;

namespace {

// Creates a file that did not exist before ("x": never opens someone else's).
std::FILE* createTemporaryBeside(const fs::path& target, fs::path& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target;
        temporary += ".tmp" + std::to_string(random() % 1000000);
        if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) return file;
        if (errno != EEXIST) break;
    }
    throw FileWriteError("cannot create a file in " + target.parent_path().string() + ": " +
                         std::strerror(errno));
}

}  // namespace

void writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    if (fs::is_directory(target, ec)) throw FileWriteError(target.string() + " is a folder");
    fs::path temporary;
    std::FILE* file = createTemporaryBeside(target, temporary);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!(written && flushed && closed)) {
        fs::remove(temporary, ec);
        throw FileWriteError("cannot write " + target.string());
    }
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::exists(old)) fs::permissions(temporary, old.permissions(), ec);
    fs::rename(temporary, target, ec);
    if (ec) {
        const std::string reason = ec.message();
        fs::remove(temporary, ec);
        throw FileWriteError("cannot replace " + target.string() + ": " + reason);
    }
}

}  // namespace Pitwright
