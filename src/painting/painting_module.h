// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/display_zones.h"
#include "core/palette_mapper.h"

namespace Pitwright {

// The reader of paintings as pitwright-cli reaches it: a module of its own
// (pitwright-painting.so) that the tool loads only for the verbs that read
// or write paintings, so that libtiff, libjpeg and the libraries they bring stay out
// of every other verb's start. The program links the reader directly.
struct PaintingReaders {
    int version;
    RgbPicture (*decodePicture)(std::span<const std::uint8_t> file, const std::string& name);
    RgbPicture (*readPictureFile)(const std::filesystem::path& path, const std::string& name);
    // export-template's OpenRaster writer (zip and PNG), which lives beside the readers.
    std::vector<std::uint8_t> (*cockpitTemplate)(const RgbPicture& picture,
                                                 const std::vector<DisplayZone>& zones);
};

// A module from another build answers with another version and is refused.
inline constexpr int PaintingReadersVersion = 2;
inline constexpr char PaintingModuleFileName[] = "pitwright-painting.so";
inline constexpr char PaintingModuleEntry[] = "pitwrightPaintingReaders";

}  // namespace Pitwright

// The module's one entry.
extern "C" const Pitwright::PaintingReaders* pitwrightPaintingReaders();
