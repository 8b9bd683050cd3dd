// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/zlt_fixtures.h"

#include "core/zlt_file.h"

namespace Pitwright::Testing {

// Value 0 is 322 for SVGA and 200 for VGA. Odd indices get 3i+20 and even ones 2i+10, both doubled
// for SVGA: index 1 gives 23 (46) and index 2 gives 14 (28).
CockpitLayout zltFixtureLayout(CockpitResolution resolution) {
    CockpitLayout layout{};
    const bool svga = resolution == CockpitResolution::SVGA;
    layout[0] = svga ? 322 : 200;
    for (int index = 1; index < LayoutValueCount; ++index)
        layout[index] = (index % 2 ? 3 * index + 20 : 2 * index + 10) * (svga ? 2 : 1);
    return layout;
}

std::vector<std::uint8_t> zltFixtureImage(CockpitResolution resolution, const CockpitLayout& layout,
                                          const std::string& pictureName,
                                          const std::vector<std::uint8_t>& picture) {
    ZltFileContents contents;
    contents.resolution = resolution;
    contents.layout = layout;
    // Fixed author fields; the text's lines are separated by CRLF.
    contents.author = {"Fixture Author", "fixture@example.org", "01.02.03", pictureName,
                       "first line\r\nsecond line"};
    contents.picture = picture;
    // The picture and the author text go into the file's bytes through composeZltImage.
    return composeZltImage(contents);
}

}  // namespace Pitwright::Testing
