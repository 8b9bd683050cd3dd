// SPDX-License-Identifier: GPL-3.0-or-later
#include "painting/cockpit_template.h"

#include <algorithm>

#include "painting/openraster.h"

namespace Pitwright {

namespace {

// A zone's layer: its outline, one pixel wide, opaque; inside transparent.
RgbaPicture outlineOf(const DisplayZone& zone) {
    // A zone with zero or negative width or height still gets a one-pixel layer. The vector starts
    // all zero, so every pixel is transparent until the border loop marks it.
    RgbaPicture layer{std::max(1, zone.width), std::max(1, zone.height), {}};
    layer.rgba.assign(4 * static_cast<std::size_t>(layer.width) * layer.height, 0);
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x) {
            // Only border pixels get past this test. In a 3x3 zone every pixel except the centre
            // (1, 1) becomes opaque outline, and a zone one pixel wide or high is all border.
            if (x != 0 && y != 0 && x != layer.width - 1 && y != layer.height - 1) continue;
            std::uint8_t* pixel =
                layer.rgba.data() + 4 * (static_cast<std::size_t>(y) * layer.width + x);
            std::copy_n(ZoneOutline, 3, pixel);
            pixel[3] = 255;
        }
    return layer;
}

}  // namespace

std::vector<std::uint8_t> cockpitTemplate(const RgbPicture& picture,
                                          const std::vector<DisplayZone>& zones) {
    RgbaPicture bottom{picture.width, picture.height, {}};
    // Each three RGB bytes become four RGBA bytes with alpha 255. For example, 12 bytes (4 pixels)
    // reserve and fill 16, and the i + 2 bound drops any trailing partial pixel.
    bottom.rgba.reserve(4 * picture.rgb.size() / 3);
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        bottom.rgba.insert(bottom.rgba.end(), picture.rgb.begin() + static_cast<std::ptrdiff_t>(i),
                           picture.rgb.begin() + static_cast<std::ptrdiff_t>(i + 3));
        bottom.rgba.push_back(255);
    }
    OpenRasterStack displays{"Displays", {}};
    RgbaPicture merged = bottom;
    for (const DisplayZone& zone : zones) {
        OpenRasterLayer layer{zone.name, zone.x, zone.y, outlineOf(zone)};
        // The merged picture shows the outlines as a program that reads only it would.
        for (int y = 0; y < layer.pixels.height; ++y)
            for (int x = 0; x < layer.pixels.width; ++x) {
                const int toX = zone.x + x, toY = zone.y + y;
                const std::uint8_t* from =
                    layer.pixels.rgba.data() +
                    4 * (static_cast<std::size_t>(y) * layer.pixels.width + x);
                // Only opaque outline pixels are copied. Pixels that fall outside the picture are
                // skipped, because a zone may lie partly off it.
                if (from[3] == 0 || toX < 0 || toY < 0 || toX >= merged.width ||
                    toY >= merged.height)
                    continue;
                std::copy_n(
                    from, 4,
                    merged.rgba.data() + 4 * (static_cast<std::size_t>(toY) * merged.width + toX));
            }
        displays.layers.push_back(std::move(layer));
    }
    // The unnamed stack writes its layer straight into the root after the Displays stack, so the
    // cockpit lies below the outlines.
    OpenRasterStack cockpit{"", {OpenRasterLayer{"Cockpit", 0, 0, std::move(bottom)}}};
    return encodeOpenRaster(picture.width, picture.height, {displays, cockpit}, merged);
}

}  // namespace Pitwright
