// SPDX-License-Identifier: GPL-3.0-or-later
// thumbnail: a layout file's picture as a PNG for file managers. They run it
// on every file a player downloads, so it reads the file as zlt-info does and
// writes nothing but OUT.png. The thumbnailer entry runs the same road in a
// program of its own (pitwright-thumbnailer), which starts faster.
#include <string>

#include "cli/verbs.h"
#include "thumbnail/zlt_thumbnail.h"

namespace Pitwright::Cli {

int runThumbnail(const Arguments& args) {
    int size = 256;
    if (const std::string* text = args.option("--size")) {
        const std::optional<int> asked = thumbnailSizeFromText(*text);
        if (!asked)
            throw BadUsage("--size must be a whole number from 1 to " +
                           std::to_string(MaxThumbnailSize));
        size = *asked;
    }
    try {
        writeLayoutThumbnail(args.positional[0], args.positional[1], size);
    } catch (const ThumbnailError& error) {
        throw Failed(error.what());
    }
    return Success;
}

}  // namespace Pitwright::Cli
