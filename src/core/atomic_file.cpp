#include "core/atomic_file.h"

#include <cerrno>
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

AtomicFileWriter::AtomicFileWriter(const fs::path& target) : target_(target) {
    std::error_code ec;
    if (fs::is_directory(target, ec)) throw FileWriteError(target.string() + " is a folder");
    file_ = createTemporaryBeside(target, temporary_);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) discard();
}

void AtomicFileWriter::discard() noexcept {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    fs::remove(temporary_, ec);
}

void AtomicFileWriter::write(std::span<const std::uint8_t> bytes) {
    if (file_ == nullptr || failed_) throw FileWriteError("cannot write " + target_.string());
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        failed_ = true;
        throw FileWriteError("cannot write " + target_.string());
    }
}

void AtomicFileWriter::commit() {
    if (file_ == nullptr || failed_) throw FileWriteError("cannot write " + target_.string());
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!(flushed && closed)) {
        failed_ = true;
        throw FileWriteError("cannot write " + target_.string());
    }
    std::error_code ec;
    const fs::file_status old = fs::status(target_, ec);
    if (!ec && fs::exists(old)) fs::permissions(temporary_, old.permissions(), ec);
    fs::rename(temporary_, target_, ec);
    if (ec) {
        failed_ = true;
        throw FileWriteError("cannot replace " + target_.string() + ": " + ec.message());
    }
    committed_ = true;
}

void writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
    AtomicFileWriter writer(target);
    writer.write(bytes);
    writer.commit();
}

}  // namespace Pitwright
