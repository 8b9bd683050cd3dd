// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/palette_mapper.h"
#include "core/pcx.h"

namespace Pitwright {

// A painting is no poster: a picture of more pixels than this is refused
// before its pixels are decoded, whatever its file says about itself.
inline constexpr std::uint64_t maxPicturePixels = 50'000'000;
inline constexpr int maxPictureSide = 16384;
inline constexpr std::size_t maxPictureFileBytes = 256u * 1024 * 1024;

// Why a picture of this size is not taken in, to follow its name ("holds an
// empty picture", "says it is 20000x20000 pixels: more than ..."); empty when
// it may be read.
std::string pictureSizeProblem(std::uint64_t width, std::uint64_t height);

// The size a PCX's header claims (its window), when it claims one.
std::optional<std::pair<std::uint64_t, std::uint64_t>> pcxClaimedSize(
    std::span<const std::uint8_t> file);

enum class ResizeFilter {
    Sharp,   // the nearest pixel: hard edges stay hard
    Smooth,  // a tent filter as wide as the scale: no aliasing when shrinking
};

// Told now and then what share of the work is done (0 to 1); answers false
// to stop the work, which then throws ImportStopped.
using ImportProgress = std::function<bool(double)>;
struct ImportStopped : std::runtime_error {
    ImportStopped() : std::runtime_error("the import was stopped") {}
};

// The picture scaled to exactly width x height (both above zero).
RgbPicture resizedPicture(const RgbPicture& picture, int width, int height, ResizeFilter filter,
                          const ImportProgress& progress = {});

// The 256 colours behind the marker byte at the end of an 8-bit, one-plane
// PCX; nothing when the file is no such picture or carries no such palette.
std::optional<PcxPalette> pcxTrailingPalette(std::span<const std::uint8_t> file);

struct PictureImport {
    int width = 0;  // the game's picture size the result gets
    int height = 0;
    Dithering dithering;
    ResizeFilter resize = ResizeFilter::Sharp;  // used when the sizes differ
    PaletteEntries keptOut;  // never used by the mapping, still in the PCX's palette
};

// The picture as a PCX in the palette's colours at the size asked; the whole
// palette is written, entries kept out included.
std::vector<std::uint8_t> importPicture(const RgbPicture& picture, const PcxPalette& palette,
                                        const PictureImport& how,
                                        const ImportProgress& progress = {});

}  // namespace Pitwright
