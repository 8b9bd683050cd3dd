// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "painting/png_codec.h"

namespace Pitwright {

// Raised when an OpenRaster file cannot be read or made; the message says why.
class OpenRasterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// OpenRaster (.ora), the layered format GIMP, Krita and MyPaint share: a zip
// whose first entry is "mimetype" (stored, "image/openraster"), stack.xml
// (the layers, top first, in nested stacks), a PNG per layer, the merged
// picture (mergedimage.png) and a thumbnail (Thumbnails/thumbnail.png).

// Whether the bytes begin as an OpenRaster file does (its stored mimetype first).
bool isOpenRaster(std::span<const std::uint8_t> file);

// The visible layers composited as the format says (source over, with each
// layer's and stack's opacity, at each layer's x and y), over nothing: the
// opacity stays for the caller to lay over its background. A file whose
// visible layers blend otherwise than "source over" gives its own merged
// picture (mergedimage.png). `checkSize` sees the picture's size and each
// layer's before any pixel is decoded and may raise to refuse it.
//
// The zip is hostile input: entries are only looked up by name (never written
// anywhere), a layer's name must be a plain relative name, every entry is
// refused when it claims or gives more than its limit (the XML 1 MiB, a PNG
// 256 MiB, all together 1 GiB), and there are at most 1000 layers and stacks
// nested at most 32 deep; a document type declaration in stack.xml is
// refused. Raises OpenRasterError (and what checkSize raises).
RgbaPicture decodeOpenRaster(
    std::span<const std::uint8_t> file,
    const std::function<void(std::uint64_t width, std::uint64_t height)>& checkSize);

// One entry of the zip, at most `limit` bytes. Raises OpenRasterError.
std::vector<std::uint8_t> readOpenRasterEntry(std::span<const std::uint8_t> file,
                                              const std::string& name, std::uint64_t limit);

// A layer to write: its name, where its top-left corner lies in the picture,
// its pixels.
struct OpenRasterLayer {
    std::string name;
    int x = 0;
    int y = 0;
    RgbaPicture pixels;
    bool visible = true;
};

// A stack of layers, top first; an empty name puts its layers at the top level.
struct OpenRasterStack {
    std::string name;
    std::vector<OpenRasterLayer> layers;
};

// An OpenRaster file of a width x height picture: the stacks top first, the
// merged picture as given (and a thumbnail of it). Raises OpenRasterError.
std::vector<std::uint8_t> encodeOpenRaster(int width, int height,
                                           const std::vector<OpenRasterStack>& stacks,
                                           const RgbaPicture& merged);

}  // namespace Pitwright
