// SPDX-License-Identifier: GPL-3.0-or-later
// OpenRaster: the template's container by the format's rules (mimetype first
// and stored, stack.xml, a PNG per layer, the merged picture), read back by
// the one reader of paintings; the visible layers composited as the format
// says; hostile zips refused with a reason.
#include "painting/openraster.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/whole_file_read.h"
#include "painting/cockpit_template.h"
#include "painting/painting_reader.h"
#include "painting/png_codec.h"

namespace Pitwright {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string textOf(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Row-major RGBA, four bytes per pixel, every pixel the same colour: width × height × 4 bytes in
// all.
RgbaPicture filled(int width, int height, std::array<std::uint8_t, 4> colour) {
    RgbaPicture picture{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
    return picture;
}

// A zip of these entries, in this order (the first stored, the rest deflated),
// as another program might write it.
Bytes zipOf(const std::vector<std::pair<std::string, Bytes>>& entries) {
    // The name carries the process ID, so runs in parallel processes do not share the file. It is
    // removed once read back.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("openraster-test-" + std::to_string(getpid()) + ".zip");
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    bool first = true;
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        // Method and level 0 store the first entry; the rest are deflated at level 9.
        EXPECT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        first ? 0 : Z_DEFLATED, first ? 0 : 9, 0),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())),
                  ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        first = false;
    }
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
    // Read back with a cap of 64u << 20, that is 64 MiB, which is far above any zip these tests
    // build.
    Bytes file = readFileBytes(path, 64u << 20);
    std::filesystem::remove(path);
    return file;
}

// An OpenRaster file of one stack.xml and its layers' PNGs.
Bytes oraOf(const std::string& stack,
            const std::vector<std::pair<std::string, RgbaPicture>>& layers = {},
            const std::vector<std::pair<std::string, Bytes>>& more = {}) {
    // The mimetype is the first entry, so zipOf stores it, as the format asks; stack.xml follows.
    std::vector<std::pair<std::string, Bytes>> entries{{"mimetype", bytesOf("image/openraster")},
                                                       {"stack.xml", bytesOf(stack)}};
    for (const auto& [name, picture] : layers) entries.emplace_back(name, encodePng(picture));
    // Raw entries go after the layers, so a test can add a merged picture or bytes that are not
    // PNG.
    entries.insert(entries.end(), more.begin(), more.end());
    return zipOf(entries);
}

// Only the size and the stack content vary; there is no version attribute.
std::string imageXml(int width, int height, const std::string& inside) {
    return "<?xml version='1.0' encoding='UTF-8'?><image w=\"" + std::to_string(width) + "\" h=\"" +
           std::to_string(height) + "\"><stack>" + inside + "</stack></image>";
}

// These size callbacks do nothing, so they refuse no size; the tests of limits use decodePicture
// instead.
const auto anySize = [](std::uint64_t, std::uint64_t) {};
const auto anyPngSize = [](std::uint32_t, std::uint32_t) {};

// The product is taken in size_t so a large picture cannot overflow int when the offset is
// computed.
std::array<int, 4> pixelAt(const RgbaPicture& picture, int x, int y) {
    const std::uint8_t* p =
        picture.rgba.data() + 4 * (static_cast<std::size_t>(y) * picture.width + x);
    return {p[0], p[1], p[2], p[3]};
}

TEST(OpenRaster, TheTemplateFollowsTheFormatsRules) {
    RgbPicture picture{64, 40, {}};
    // Red is i truncated to a byte, green is the row × 5, and blue is 77, so nearly every pixel
    // differs from its neighbours.
    for (int i = 0; i < 64 * 40; ++i)
        picture.rgb.insert(picture.rgb.end(), {std::uint8_t(i), std::uint8_t(i / 64 * 5), 77});
    const std::vector<DisplayZone> zones{{"Gear Gauge", 10, 5, 8, 6}, {"R&D <LED>", 60, 36, 8, 8}};
    const Bytes file = cockpitTemplate(picture, zones);

    // The mimetype first, stored, without extra fields: its text at offset 38.
    ASSERT_GT(file.size(), 54u);
    // The zip local header is read directly: compression method at 8, name length at 26, extra
    // length at 28, and the name at 30. The 8-byte name "mimetype" then puts the content at 38,
    // ending at 54.
    EXPECT_EQ(textOf(Bytes(file.begin(), file.begin() + 4)), "PK\x03\x04");
    // << binds tighter than |, so this reads a little-endian 16-bit value.
    EXPECT_EQ(file[8] | file[9] << 8, 0);    // stored
    EXPECT_EQ(file[26] | file[27] << 8, 8);  // "mimetype"
    EXPECT_EQ(file[28] | file[29] << 8, 0);  // no extra field
    EXPECT_EQ(textOf(Bytes(file.begin() + 30, file.begin() + 54)), "mimetypeimage/openraster");
    EXPECT_TRUE(isOpenRaster(file));

    const std::string stack = textOf(readOpenRasterEntry(file, "stack.xml", 1u << 20));
    EXPECT_NE(stack.find("<image version=\"0.0.5\" w=\"64\" h=\"40\">"), std::string::npos);
    EXPECT_NE(stack.find("<stack name=\"Displays\">"), std::string::npos);
    EXPECT_NE(stack.find("name=\"Gear Gauge\" src=\"data/layer1.png\" x=\"10\" y=\"5\""),
              std::string::npos);
    // The zone name comes back escaped, so & and < cannot break the XML.
    EXPECT_NE(stack.find("name=\"R&amp;D &lt;LED&gt;\""), std::string::npos);
    // The cockpit is the bottom layer: last in the stack.
    EXPECT_GT(stack.find("name=\"Cockpit\""), stack.find("</stack>"));
    const RgbaPicture zone =
        decodePng(readOpenRasterEntry(file, "data/layer1.png", 1u << 20), anyPngSize);
    EXPECT_EQ(zone.width, 8);
    EXPECT_EQ(zone.height, 6);
    // The zone layer is a magenta outline around a transparent inside.
    EXPECT_EQ(pixelAt(zone, 0, 0), (std::array<int, 4>{255, 0, 255, 255}));
    EXPECT_EQ(pixelAt(zone, 3, 3), (std::array<int, 4>{0, 0, 0, 0}));
    const RgbaPicture thumbnail =
        decodePng(readOpenRasterEntry(file, "Thumbnails/thumbnail.png", 1u << 20), anyPngSize);
    EXPECT_EQ(thumbnail.width, 64);

    // Read back: the picture, the outlines over it (cut at the picture's edge).
    const RgbPicture back = decodePicture(file, "template.ora");
    ASSERT_EQ(back.width, 64);
    ASSERT_EQ(back.height, 40);
    const RgbaPicture merged =
        decodePng(readOpenRasterEntry(file, "mergedimage.png", 1u << 20), anyPngSize);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
            // Zone one covers x 10..17 and y 5..10, so its whole border shows. Zone two would
            // reach x 67 and y 43, past the 64 × 40 picture, so only its top and left edges
            // remain.
            const bool edge = (x >= 10 && x <= 17 && (y == 5 || y == 10)) ||
                              (y >= 5 && y <= 10 && (x == 10 || x == 17)) || (x == 60 && y >= 36) ||
                              (y == 36 && x >= 60);
            const std::size_t i = 3 * (static_cast<std::size_t>(y) * 64 + x);
            const std::array<int, 3> expected =
                edge ? std::array<int, 3>{255, 0, 255}
                     : std::array<int, 3>{picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
            ASSERT_EQ((std::array<int, 3>{back.rgb[i], back.rgb[i + 1], back.rgb[i + 2]}), expected)
                << x << "," << y;
            const auto m = pixelAt(merged, x, y);
            // The merged picture stored in the file must match what the reader gives back.
            ASSERT_EQ((std::array<int, 3>{m[0], m[1], m[2]}), expected) << x << "," << y;
        }
}

// Source over at each layer's place, with layer and stack opacities;
// hidden layers and stacks left out; what stays transparent laid over
// black by the reader of paintings.
TEST(OpenRaster, VisibleLayersAreCompositedAsTheFormatSays) {
    const std::string xml =
        imageXml(4, 2,
                 "<layer src=\"top.png\" x=\"1\" y=\"0\" opacity=\"0.5\"/>"
                 "<layer src=\"hidden.png\" visibility=\"hidden\"/>"
                 "<stack opacity=\"0.5\"><layer src=\"blue.png\" x=\"2\" y=\"1\"/></stack>"
                 "<stack visibility=\"hidden\"><layer src=\"hidden.png\"/></stack>"
                 "<layer src=\"base.png\" x=\"0\" y=\"0\"/>");
    // The base picture is 2 × 2, so the canvas columns 2 and 3 have no base under them.
    const Bytes file = oraOf(xml, {{"top.png", filled(1, 1, {200, 100, 0, 255})},
                                   {"hidden.png", filled(4, 2, {1, 2, 3, 255})},
                                   {"blue.png", filled(2, 1, {0, 0, 250, 255})},
                                   {"base.png", filled(2, 2, {100, 100, 100, 255})}});
    const RgbaPicture layered = decodeOpenRaster(file, anySize);
    EXPECT_EQ(pixelAt(layered, 0, 0), (std::array<int, 4>{100, 100, 100, 255}));
    // The top layer at half opacity over grey: 100 + 0.5 × (200 − 100) = 150 for red, 100 for
    // green, and 0.5 × 100 = 50 for blue.
    EXPECT_EQ(pixelAt(layered, 1, 0), (std::array<int, 4>{150, 100, 50, 255}));  // half over grey
    EXPECT_EQ(pixelAt(layered, 2, 0), (std::array<int, 4>{0, 0, 0, 0}));
    // The stack's 0.5 applies to its layer: alpha 255 × 0.5 rounds to 128, and the colour stays
    // 250 with no black mixed in.
    EXPECT_EQ(pixelAt(layered, 2, 1), (std::array<int, 4>{0, 0, 250, 128}));  // half, over nothing
    const RgbPicture shown = decodePicture(file, "layers.ora");
    // Pixel (2,1) is index 6, and +2 is its blue byte: 250 × 128 / 255 ≈ 125.5, which comes out as
    // 125.
    EXPECT_EQ(shown.rgb[3 * 6 + 2], 125);  // (2,1): half of blue over black
    EXPECT_EQ(shown.rgb[3 * 2], 0);        // (2,0): nothing is black
}

TEST(OpenRaster, OtherBlendingModesTakeTheMergedPicture) {
    const std::string xml = imageXml(2, 1, "<layer src=\"a.png\" composite-op=\"svg:multiply\"/>");
    const Bytes merged = encodePng(filled(2, 1, {9, 8, 7, 255}));
    // A multiply layer is not composited; the merged picture's colour is taken as it stands.
    EXPECT_EQ(pixelAt(decodeOpenRaster(oraOf(xml, {{"a.png", filled(2, 1, {1, 1, 1, 255})}},
                                             {{"mergedimage.png", merged}}),
                                       anySize),
                      1, 0),
              (std::array<int, 4>{9, 8, 7, 255}));
    // Without a merged picture, a blend mode it does not composite is an error.
    EXPECT_THROW(decodeOpenRaster(oraOf(xml, {{"a.png", filled(2, 1, {1, 1, 1, 255})}}), anySize),
                 OpenRasterError);
}

// Hostile and broken files: each refused with its reason, nothing looked up
// outside the zip.
TEST(OpenRaster, HostileFilesAreRefusedWithTheirReason) {
    const RgbaPicture dot = filled(1, 1, {1, 2, 3, 255});
    std::string deep;
    // Forty nested stacks, past the 32-deep limit.
    for (int i = 0; i < 40; ++i) deep += "<stack>";
    for (int i = 0; i < 40; ++i) deep += "</stack>";
    std::string many;
    // 1001 layers, one past the limit.
    for (int i = 0; i < 1001; ++i) many += "<layer src=\"a.png\"/>";
    const struct {
        const char* what;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"no zip", bytesOf("PK\x03\x04 but nothing after"), "no readable zip"},
        {"wrong mimetype",
         zipOf({{"mimetype", bytesOf("image/png")}, {"stack.xml", bytesOf("<image/>")}}),
         "mimetype is not image/openraster"},
        {"no stack", zipOf({{"mimetype", bytesOf("image/openraster")}}), "has no stack.xml"},
        {"parent folder", oraOf(imageXml(1, 1, "<layer src=\"../a.png\"/>"), {{"a.png", dot}}),
         "no plain entry"},
        {"absolute", oraOf(imageXml(1, 1, "<layer src=\"/etc/passwd\"/>")), "no plain entry"},
        {"missing layer", oraOf(imageXml(1, 1, "<layer src=\"gone.png\"/>")), "has no gone.png"},
        {"document type",
         oraOf("<?xml version='1.0'?><!DOCTYPE image [<!ENTITY a 'aaaa'>]><image w='1' "
               "h='1'><stack/></image>"),
         "declares a document type"},
        {"too deep", oraOf(imageXml(1, 1, deep)), "more than 32 deep"},
        {"too many", oraOf(imageXml(1, 1, many), {{"a.png", dot}}), "more than 1000 layers"},
        {"no size", oraOf(imageXml(0, 1, "")), "no size"},
        {"bad opacity",
         oraOf(imageXml(1, 1, "<layer src=\"a.png\" opacity=\"much\"/>"), {{"a.png", dot}}),
         "opacity much"},
        {"far away",
         oraOf(imageXml(1, 1, "<layer src=\"a.png\" x=\"99999999999\"/>"), {{"a.png", dot}}),
         "places a layer"},
        {"huge stack.xml", oraOf(imageXml(1, 1, std::string(2u << 20, ' '))),
         "larger than 1048576 bytes"},
        {"not xml", oraOf("<image w='1' h='1'><stack>"), "no well-formed XML"},
        {"layer no png",
         oraOf(imageXml(1, 1, "<layer src=\"a.png\"/>"), {}, {{"a.png", bytesOf("GIF89a")}}),
         "no readable PNG"},
    };
    // Each case must throw OpenRasterError with its reason in the text. A successful read is a
    // failure, and any other exception type escapes and fails the test.
    for (const auto& c : cases) {
        try {
            decodeOpenRaster(c.file, anySize);
            ADD_FAILURE() << c.what << ": read";
        } catch (const OpenRasterError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
    // The reader of paintings names the file and lets a size it refuses say so.
    try {
        // 20000 × 20000 is 400 million pixels; decodePicture's error must name the file.
        decodePicture(oraOf(imageXml(20000, 20000, "")), "big.ora");
        ADD_FAILURE() << "a picture over the limits was read";
    } catch (const PictureReadError& error) {
        EXPECT_NE(std::string(error.what()).find("big.ora"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace Pitwright
