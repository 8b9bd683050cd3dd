// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/zlt_file.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <tuple>
#include <utility>

#include "core/layout_patch.h"
#include "core/safe_file_name.h"
#include "support/gp2_exe_standin.h"

namespace Pitwright {
namespace {

using Testing::ScratchFolder;
using Bytes = std::vector<std::uint8_t>;
using enum CockpitResolution;

// Byte i is i*13+1 cut to 8 bits (1, 14, 27, ...), so a picture read back at the wrong offset or
// length does not match.
Bytes pictureOf(std::size_t size) {
    Bytes picture(size);
    for (std::size_t i = 0; i < size; ++i) picture[i] = static_cast<std::uint8_t>(i * 13 + 1);
    return picture;
}

// The comment already has a CRLF break, so it comes back unchanged after composing and parsing.
ZltAuthorInfo someAuthor() {
    return {"Ann Author", "ann@example.org", "12.03.1997", "cpithi.pcx", "Line one\r\nLine two"};
}

std::filesystem::path makeZlt(const ScratchFolder& folder, CockpitResolution resolution,
                              const Bytes& picture = pictureOf(100)) {
    const auto path = folder / "design.zlt";
    Testing::writeWholeFile(path, composeZltImage(resolution, someAuthor(), picture));
    return path;
}

TEST(ZltImage, HasTheFixedSizeAndHeaderWhateverThePicture) {
    // An empty picture, a middle size and one that fills the picture area exactly must all give an
    // image of Zlt::FileSize bytes.
    for (const std::size_t pictureSize :
         {std::size_t{0}, std::size_t{5000}, Zlt::PictureCapacity}) {
        SCOPED_TRACE(pictureSize);
        const Bytes picture = pictureOf(pictureSize);
        const Bytes image = composeZltImage(VGA, someAuthor(), picture);
        ASSERT_EQ(image.size(), Zlt::FileSize);
        // Six marker bytes, then version 4 at byte 6 and the resolution byte at 7, which is 1 for
        // VGA.
        EXPECT_EQ(std::string(image.begin(), image.begin() + 6), "ZLTQEB");
        EXPECT_EQ(image[6], 4);
        EXPECT_EQ(image[7], 1);
        // Byte 10 holds how many digits the picture size has and the digits start at byte 32: 5000
        // gives 4 and "5000", 0 gives 1 and "0".
        const std::string digits = std::to_string(pictureSize);
        EXPECT_EQ(image[10], digits.size());
        EXPECT_EQ(
            std::string(image.begin() + 32, image.begin() + 32 + static_cast<long>(digits.size())),
            digits);
        // Only bytes 244 through 650 are checked; with an all-zero layout they must all be 0.
        for (std::size_t i = 244; i < 1000; ++i)
            if (i < 651 && image[i] != 0)
                ADD_FAILURE() << "layout area or reserved byte " << i << " not 0";

        const ZltContents contents = parseZltImage(image);
        EXPECT_EQ(contents.picture, picture);
        EXPECT_EQ(contents.author, someAuthor());
        EXPECT_EQ(contents.resolution, VGA);
        EXPECT_EQ(contents.version, 4);
    }
}

TEST(ZltImage, RefusesAPictureLargerThanTheArea) {
    EXPECT_THROW(composeZltImage(SVGA, {}, pictureOf(Zlt::PictureCapacity + 1)), ZltError);
}

TEST(ZltImage, TextsAreCutToTheirFieldsAndCommentBreaksBecomeCrLf) {
    ZltAuthorInfo author;
    author.AuthorName = std::string(99, 'n');
    author.AuthorEmail = std::string(100, 'e');
    author.BuildDate = "2024-01-01xx";
    author.PictureName = std::string(70, 'p');
    author.AuthorComment = std::string(149, 'c') + "\n" + "tail";  // the break would straddle 150
    const Bytes image = composeZltImage(SVGA, author, {});
    // Length bytes: name at 51 (99 kept whole), email at 651 (100 cut to 99), date at 751 (12 cut
    // to 10), picture name at 762 (70 cut to 61), comment at 832.
    EXPECT_EQ(image[51], 99);
    EXPECT_EQ(image[151], 0);  // reserved byte after a full name
    EXPECT_EQ(image[651], 99);
    EXPECT_EQ(image[751], 10);
    EXPECT_EQ(image[762], 61);
    // Byte 824 stays 0 even though the picture name was cut.
    EXPECT_EQ(image[824], 0);
    EXPECT_EQ(image[832], 149);  // the CR would be cut from its LF, so neither is kept

    const ZltAuthorInfo read = parseZltImage(image).author;
    EXPECT_EQ(read.AuthorName, author.AuthorName);
    EXPECT_EQ(read.AuthorEmail, std::string(99, 'e'));
    EXPECT_EQ(read.BuildDate, "2024-01-01");
    EXPECT_EQ(read.PictureName, std::string(61, 'p'));
    // The break and the "tail" after it are both gone, leaving just the 149 c's.
    EXPECT_EQ(read.AuthorComment, std::string(149, 'c'));

    // Lone LF and lone CR each become CRLF while an existing CRLF is kept as it is, and composing
    // applies this to the comment.
    EXPECT_EQ(withCrLfLineBreaks("a\nb\r\nc\rd\n\n"), "a\r\nb\r\nc\r\nd\r\n\r\n");
    author.AuthorComment = "one\ntwo";
    EXPECT_EQ(parseZltImage(composeZltImage(SVGA, author, {})).author.AuthorComment, "one\r\ntwo");
}

// One byte is overwritten at `offset`, then the image is cut to `keepBytes` bytes, which by
// default is the whole file.
struct BadImageCase {
    const char* what;
    std::size_t offset;
    std::uint8_t byte;
    std::size_t keepBytes = Zlt::FileSize;
};

void PrintTo(const BadImageCase& c, std::ostream* out) {
    *out << c.what;
}

class ZltBadImage : public testing::TestWithParam<BadImageCase> {};

TEST_P(ZltBadImage, IsRefusedWithAZltError) {
    const BadImageCase& c = GetParam();
    // The size text "100" fills bytes 32 to 34, so a letter at 33 or a blank at 32 breaks it, and
    // a digit count of 4 runs past it.
    Bytes image = composeZltImage(SVGA, someAuthor(), pictureOf(100));  // size text "100"
    image.at(c.offset) = c.byte;
    image.resize(c.keepBytes);
    EXPECT_THROW(parseZltImage(image), ZltError);
}

// The two cut cases write 'Z' over byte 0, which already holds it, so only the cut changes the
// image.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZltBadImage,
    testing::Values(BadImageCase{"digit count 0", 10, 0}, BadImageCase{"digit count 20", 10, 20},
                    BadImageCase{"a letter in the size", 33, 'x'},
                    BadImageCase{"a blank in the size", 32, ' '},
                    BadImageCase{"digit count longer than the digits", 10, 4},
                    BadImageCase{"size past the end of a cut file", 0, 'Z', 1099},
                    BadImageCase{"resolution byte 2", 7, 2},
                    BadImageCase{"shorter than the header", 0, 'Z', 999}));

TEST(ZltImage, NeverTakesMoreThanTheAreaOrTrustsOversizedLengthBytes) {
    Bytes image = composeZltImage(SVGA, someAuthor(), pictureOf(10));
    // A size text of 150002 claims more than the picture area holds.
    const std::string huge = "150002";
    image[10] = static_cast<std::uint8_t>(huge.size());
    std::copy(huge.begin(), huge.end(), image.begin() + 32);
    image.push_back(0);  // even with a byte to spare after the area
    EXPECT_THROW(parseZltImage(image), ZltError);

    image = composeZltImage(SVGA, someAuthor(), pictureOf(10));
    // Length bytes beyond their fields are capped on reading: the name's 255 gives 99 bytes and
    // the comment's 200 gives 150.
    image[51] = 255;  // name length beyond its 99-byte field
    image[832] = 200;
    image[751] = 0;  // the date is read up to its first 0, not by its length byte
    const ZltAuthorInfo author = parseZltImage(image).author;
    EXPECT_EQ(author.AuthorName.size(), 99u);
    EXPECT_EQ(author.AuthorComment.size(), 150u);
    EXPECT_EQ(author.BuildDate, "12.03.1997");
}

TEST(ZltFile, ReadsTheWholeFileAndFailsClearlyWhenItCannot) {
    ScratchFolder folder;
    // A picture filling the whole area ends at the file's last byte, and all of it must be read
    // back.
    const auto path = makeZlt(folder, SVGA, pictureOf(Zlt::PictureCapacity));
    const ZltContents contents = readZltFile(path);
    EXPECT_EQ(contents.picture, pictureOf(Zlt::PictureCapacity));  // to the file's last byte
    EXPECT_THROW(readZltFile(folder / "missing.zlt"), ZltError);
    // Cut inside its picture: never padded out with zeros.
    const Bytes whole = Testing::readWholeFile(path);
    // The first 5000 bytes end inside the picture, which must be refused rather than filled up.
    Testing::writeWholeFile(folder / "cut.zlt", Bytes(whole.begin(), whole.begin() + 5000));
    EXPECT_THROW(readZltFile(folder / "cut.zlt"), ZltError);
    // A folder path is refused with ZltError as well.
    EXPECT_THROW(readZltFile(folder.path()), ZltError);
}

// Every value is 0 except the indices listed.
CockpitLayout layoutWith(std::initializer_list<std::pair<int, LayoutValue>> values) {
    CockpitLayout layout{};
    for (const auto& [index, value] : values) layout[index] = value;
    return layout;
}

TEST(ZltValue, WordsAreLittleEndianInTheirSlots) {
    Bytes expected = composeZltImage(SVGA, someAuthor(), pictureOf(100));
    // Index 1 = 300 = 0x012C, stored low byte first at 300 and 301; index 49 = 65535 at 428 and
    // 429.
    expected[300] = 0x2C;
    expected[301] = 0x01;
    expected[428] = 0xFF;
    expected[429] = 0xFF;
    expected[480] = 153;  // 322, where the game's own SVGA layout puts the display unit
    const CockpitLayout layout = layoutWith({{0, 322}, {1, 300}, {49, 65535}});
    // This overload takes the whole contents, layout included, and must give exactly the expected
    // bytes.
    const Bytes image = composeZltImage({SVGA, layout, someAuthor(), pictureOf(100)});
    EXPECT_EQ(image, expected);
    EXPECT_EQ(parseZltImage(image).layout, layout);
    // The slots of index 31 and index 58 are at 244 and 472.
    EXPECT_EQ(Zlt::valueOffset(31), 244u);
    EXPECT_EQ(Zlt::valueOffset(58), 472u);
}

TEST(ZltValue, TheLcdByteFollowsTheResolutionByte) {
    Bytes image = composeZltImage(VGA, someAuthor(), pictureOf(100));
    // A layout of zeros stores a 0 LCD byte, and in a VGA file 0 reads as 126.
    EXPECT_EQ(parseZltImage(image).layout[0], 126);  // a VGA file's zero byte

    image = composeZltImage({VGA, layoutWith({{0, 150}}), someAuthor(), pictureOf(100)});
    // VGA stores the value less 126: 150 - 126 = 24.
    EXPECT_EQ(image[480], 24);
    EXPECT_EQ(parseZltImage(image).layout[0], 150);

    image[7] = 0;  // now an SVGA file: the same byte reads differently
    // The byte 24 read as SVGA gives 51, and a 0 byte gives 322.
    EXPECT_EQ(parseZltImage(image).layout[0], 51);
    image[480] = 0;
    EXPECT_EQ(parseZltImage(image).layout[0], 322);  // an SVGA file's zero byte

    image = composeZltImage({SVGA, layoutWith({{0, 100}}), someAuthor(), pictureOf(100)});
    // SVGA does not keep every value exactly: 100 is stored as 48 and reads back as 101.
    EXPECT_EQ(image[480], 48);
    EXPECT_EQ(parseZltImage(image).layout[0], 101);
}

TEST(ZltValue, AValueTheFileCannotHoldIsRefused) {
    const std::tuple<CockpitResolution, int, LayoutValue> refused[] = {
        {SVGA, 1, -1}, {SVGA, 1, 65536}, {VGA, 0, 125} /* under the VGA range */, {SVGA, 0, 538}};
    for (const auto& [resolution, index, value] : refused) {
        SCOPED_TRACE(index);
        EXPECT_THROW(composeZltImage({resolution, layoutWith({{index, value}}), {}, {}}), ZltError);
        // checkLayoutForZlt reports the same problem without composing, and names the index of the
        // bad value.
        const auto problem = checkLayoutForZlt(resolution, layoutWith({{index, value}}));
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->index, index);
    }
}

TEST(ZltValue, AWholeLayoutRoundTrips) {
    ScratchFolder folder;
    const auto path = folder / "design.zlt";
    CockpitLayout layout;
    // Each index gets its own value, such as 7, 1007 and 2007, so a value written to the wrong
    // slot shows up; index 0 is set to 322, an LCD value that round-trips in SVGA.
    for (int index = 0; index < LayoutValueCount; ++index) layout[index] = index * 1000 + 7;
    layout[0] = 322;
    writeZltFile(path, {SVGA, layout, someAuthor(), pictureOf(100)});
    EXPECT_EQ(readZltFile(path).layout, layout);
    EXPECT_EQ(Testing::readWholeFile(path).size(), Zlt::FileSize);
    // 100 is under the VGA range for the LCD value, as 125 is.
    EXPECT_FALSE(Zlt::valueFits(VGA, 0, 100));
}

TEST(ZltFile, AWholeFileIsWrittenWithItsValuesInOneStep) {
    ScratchFolder folder;
    const auto path = folder / "design.zlt";
    ZltFileContents contents{VGA, {}, someAuthor(), pictureOf(100)};
    contents.layout[0] = 150;     // coded VGA byte 150 - 126
    contents.layout[1] = 300;     // gear X in the slot at 300
    contents.layout[58] = 65535;  // damage Y in the last slot, at 472
    writeZltFile(path, contents);

    Bytes expected = composeZltImage(VGA, someAuthor(), pictureOf(100));
    expected[480] = 24;
    expected[300] = 0x2C;
    expected[301] = 0x01;
    expected[472] = 0xFF;
    expected[473] = 0xFF;
    EXPECT_EQ(Testing::readWholeFile(path), expected);

    // Switching to SVGA writes 0 at byte 7 and stores 322 as 153.
    contents.resolution = SVGA;
    contents.layout[0] = 322;
    writeZltFile(path, contents);
    EXPECT_EQ(Testing::readWholeFile(path)[7], 0);
    EXPECT_EQ(Testing::readWholeFile(path)[480], 153);
}

// Each refused write, whether for the LCD value 125, the word 65536 or an oversized picture, must
// leave the old file unchanged and no other file in the folder.
TEST(ZltFile, AValueOrPictureThatDoesNotFitLeavesTheOldFile) {
    ScratchFolder folder;
    const auto path = makeZlt(folder, SVGA);
    const Bytes before = Testing::readWholeFile(path);
    ZltFileContents contents{VGA, {}, someAuthor(), pictureOf(10)};
    contents.layout[0] = 125;  // under the VGA range
    EXPECT_THROW(writeZltFile(path, contents), ZltError);
    contents.layout[0] = 126;
    contents.layout[57] = 65536;
    EXPECT_THROW(writeZltFile(path, contents), ZltError);
    contents.layout[57] = 0;
    contents.picture = pictureOf(Zlt::PictureCapacity + 1);
    EXPECT_THROW(writeZltFile(path, contents), ZltError);
    EXPECT_EQ(Testing::readWholeFile(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(SafeFileName, KeepsOnlyAPlainNameInTheFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"cpithi.pcx", "cpithi.pcx"},
        {"C:\\GP2\\BITMAPS\\CPITHI.PCX", "CPITHI.PCX"},
        {"../../etc/passwd", "passwd"},
        {"..", "cockpit.pcx"},
        {"a..pcx", "a.pcx"},
        {"", "cockpit.pcx"},
        {"   ", "cockpit.pcx"},
        {"dir/", "cockpit.pcx"},
        {"bad\x01\nname.pcx", "badname.pcx"},
        {"C:cpit.pcx", "Ccpit.pcx"},
        {" my pic.pcx ", "my pic.pcx"},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(safeFileName(name), safe) << '"' << name << '"';
}

}  // namespace
}  // namespace Pitwright
