// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"

namespace Pitwright {

// Raised when a layout file cannot be read or made: I/O failure, a picture
// size that is no number or more than the file holds, an unknown resolution
// byte, a picture too large for the file.
class ZltError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The layout file's fixed places and capacities.
namespace Zlt {
constexpr std::size_t FileSize = 151001;
constexpr std::size_t PictureOffset = 1000;
constexpr std::size_t PictureCapacity = 150001;
constexpr std::uint8_t WriterVersion = 4;  // the minor number of 1.x
constexpr std::size_t VersionOffset = 6;
constexpr std::size_t ResolutionOffset = 7;
constexpr std::size_t DigitCountOffset = 10;
constexpr std::size_t SizeTextOffset = 32;
constexpr std::size_t SizeTextCapacity = 19;
constexpr std::size_t LcdOffset = 480;

struct TextField {
    std::size_t lengthOffset;  // the characters follow it
    std::size_t capacity;
};
constexpr TextField NameField{51, 99};
constexpr TextField EmailField{651, 99};
constexpr TextField DateField{751, 10};
constexpr TextField PictureNameField{762, 61};
constexpr TextField CommentField{832, 150};

// Offset of the value's byte (index 0) or of its slot (1..58).
std::size_t valueOffset(int index);
std::uint8_t resolutionByte(CockpitResolution resolution);
// True when the layout file can store the value faithfully.
bool valueFits(CockpitResolution resolution, int index, LayoutValue value);
// True when the LCD display unit's Y comes back unchanged from its coded byte,
// in GP2.EXE and in a layout file alike: SVGA keeps only about every second
// line (the byte is Y x 0.475), and a layout file reads an SVGA byte 0 as 322,
// so SVGA Y 0 and 1 do not come back from one.
bool lcdYReadsBack(CockpitResolution resolution, int y);
}  // namespace Zlt

// The first value of a layout that a layout file of that resolution cannot
// hold: its index and a sentence naming the display and the value.
struct ZltLayoutProblem {
    int index = 0;
    std::string message;
};
std::optional<ZltLayoutProblem> checkLayoutForZlt(CockpitResolution resolution,
                                                  const CockpitLayout& layout);

// The author block. Texts are single-byte characters of the Windows ANSI code
// page, each at most its field's capacity when read from a file.
struct ZltAuthorInfo {
    std::string AuthorName;
    std::string AuthorEmail;
    std::string BuildDate;
    std::string PictureName;
    std::string AuthorComment;
    friend bool operator==(const ZltAuthorInfo&, const ZltAuthorInfo&) = default;
};

// Everything a layout file holds, read from one open of it.
struct ZltContents {
    int version = 0;
    CockpitResolution resolution = CockpitResolution::SVGA;
    CockpitLayout layout;  // index 0 decoded by the resolution byte (an SVGA 0 is 322)
    ZltAuthorInfo author;
    std::vector<std::uint8_t> picture;  // the stored PCX file, exactly its size field long
};

// A whole layout file as the program makes it.
struct ZltFileContents {
    CockpitResolution resolution = CockpitResolution::SVGA;
    CockpitLayout layout;
    ZltAuthorInfo author;               // Windows-1252 bytes, as stored
    std::vector<std::uint8_t> picture;  // the PCX file, at most Zlt::PictureCapacity bytes
};

// Turns every line break (CR LF, lone LF, lone CR) into CR LF.
std::string withCrLfLineBreaks(std::string_view text);

// The complete 151001-byte image of a new layout file, layout values all 0:
// texts longer than their fields are cut (a comment never between CR and LF).
// Raises ZltError for a picture larger than the picture area.
std::vector<std::uint8_t> composeZltImage(CockpitResolution resolution, const ZltAuthorInfo& author,
                                          const std::vector<std::uint8_t>& picture);

// The same image with the 59 layout values in their places. Raises ZltError
// for a value the file cannot hold or a picture larger than the picture area.
std::vector<std::uint8_t> composeZltImage(const ZltFileContents& contents);

// Makes (or replaces) a whole layout file: the image is composed in memory,
// layout included, and then written in one step by writeFileAtomically, so
// nothing is written unless every part fits, and a refused target (write-
// protected, a folder, one of the inputs such as the picture) keeps what it
// held. Raises ZltError or FileWriteError.
void writeZltFile(const std::filesystem::path& path, const ZltFileContents& contents,
                  std::span<const std::filesystem::path> inputs = {});

// Reads the author block, picture, resolution and layout from a file's bytes /
// from a file. Never reads past the end nor more than the picture area. The
// file is read in one open that does not wait on a FIFO without a writer (it
// reads as empty, so too short), and a pipe with a writer is read as it
// comes. Raises ZltError.
ZltContents parseZltImage(const std::vector<std::uint8_t>& image);
ZltContents readZltFile(const std::filesystem::path& path);

}  // namespace Pitwright
