// SPDX-License-Identifier: GPL-3.0-or-later
// thumbnail: a layout file's picture as a PNG for file managers. They run it
// on every file a player downloads, so it reads the file as zlt-info does and
// writes nothing but OUT.png.
#include <charconv>
#include <filesystem>
#include <string>

#include "cli/verbs.h"
#include "core/atomic_file.h"
#include "core/zlt_file.h"
#include "thumbnail/zlt_thumbnail.h"

namespace Pitwright::Cli {

namespace {

int sizeOption(const Arguments& args) {
    const std::string* text = args.option("--size");
    if (!text) return 256;
    int size = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), size);
    if (error != std::errc() || end != text->data() + text->size() || size < 1 ||
        size > MaxThumbnailSize)
        throw BadUsage("--size must be a whole number from 1 to " +
                       std::to_string(MaxThumbnailSize));
    return size;
}

}  // namespace

int runThumbnail(const Arguments& args) {
    const int size = sizeOption(args);
    const std::filesystem::path input = args.positional[0];
    const ZltContents contents = readZltFile(input);
    std::vector<std::uint8_t> png;
    try {
        png = pcxThumbnailPng(contents.picture, size);
    } catch (const ThumbnailError& error) {
        throw Failed("no thumbnail for " + input.string() + ": " + error.what());
    }
    if (args.positional[1] == "-") {
        AtomicFileWriter out(AtomicFileWriter::StandardOutput{});
        out.write(png);
        out.commit();
    } else {
        writeFileAtomically(args.positional[1], png, std::span(&input, 1));
    }
    return Success;
}

}  // namespace Pitwright::Cli
