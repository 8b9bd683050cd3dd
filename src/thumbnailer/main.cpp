// SPDX-License-Identifier: GPL-3.0-or-later
// pitwright-thumbnailer: what the desktop's thumbnailer entry runs for every
// layout file a file manager shows. It does the work of `pitwright-cli
// thumbnail` and links only the core and libpng, so a folder full of layout
// files costs little more than the decoding itself.
// Exit codes: 0 success, 1 failure (one line on stderr), 2 usage error.
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "thumbnail/zlt_thumbnail.h"

namespace {

constexpr int Success = 0, Failure = 1, UsageError = 2;

constexpr const char* usage =
    "Usage: pitwright-thumbnailer FILE.zlt OUT.png [--size N]\n"
    "Writes the picture of a layout file as a PNG at most N pixels a side (1 to 1024,\n"
    "default 256); OUT.png may be - for standard output.\n";

// Names come from the file manager; control characters are shown, not sent.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

int usageError(const std::string& why) {
    std::fprintf(stderr, "pitwright-thumbnailer: %s\n%s", printable(why).c_str(), usage);
    return UsageError;
}

}  // namespace

int main(int argc, char* argv[]) {
    // At the file size limit a write fails with EFBIG, which the writer reports,
    // removing its temporary file.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(usage, stdout);
        return std::fflush(stdout) == 0 ? Success : Failure;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("pitwright-thumbnailer %s\n", PITWRIGHT_VERSION);
        return std::fflush(stdout) == 0 ? Success : Failure;
    }
    std::vector<std::string_view> positional;
    std::optional<std::string_view> sizeText;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--size" && i + 1 < args.size()) {
            sizeText = args[++i];
        } else if (args[i].starts_with("--size=")) {
            sizeText = args[i].substr(7);
        } else if (args[i].size() > 1 && args[i].starts_with("-")) {
            return usageError("unknown option '" + std::string(args[i]) + "'");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) return usageError("a layout file and an output file, please");
    int size = 256;
    if (sizeText) {
        const std::optional<int> asked = Pitwright::thumbnailSizeFromText(*sizeText);
        if (!asked)
            return usageError("--size must be a whole number from 1 to " +
                              std::to_string(Pitwright::MaxThumbnailSize));
        size = *asked;
    }
    try {
        Pitwright::writeLayoutThumbnail(std::string(positional[0]), std::string(positional[1]),
                                        size);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "pitwright-thumbnailer: out of memory\n");
        return Failure;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pitwright-thumbnailer: %s\n", printable(error.what()).c_str());
        return Failure;
    }
    return Success;
}
