// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/zlt_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "core/atomic_file.h"
#include "core/byte_patch.h"
#include "core/game_exe_table.h"
#include "core/input_file.h"
#include "core/layout_value_text.h"

namespace Pitwright {

namespace {

// Written at offset 0 of every composed image, filling the six bytes ahead of the version byte at
// VersionOffset.
constexpr std::string_view Signature = "ZLTQEB";
// The layout area copies the game's SVGA table, 1285000 bytes lower.
constexpr std::uint32_t GameExeToZltShift = 1285000;

// Stores a length byte at lengthOffset and the text right after it, cut to capacity; every field's
// capacity is below 256, so the length always fits its byte. Bytes past the length keep what the
// image held, zero in a new image.
void putCountedText(std::vector<std::uint8_t>& image, Zlt::TextField field, std::string_view text) {
    const std::size_t length = std::min(text.size(), field.capacity);
    image[field.lengthOffset] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length,
                image.begin() + static_cast<std::ptrdiff_t>(field.lengthOffset + 1));
}

std::string countedText(const std::vector<std::uint8_t>& image, Zlt::TextField field) {
    // The length byte is capped at the field's capacity, so a bad byte cannot read past the field:
    // a length of 200 in the 99-byte name field yields 99 characters. Every field ends before
    // PictureOffset, inside the image parseZltImage requires.
    const std::size_t length = std::min<std::size_t>(image[field.lengthOffset], field.capacity);
    const auto first = image.begin() + static_cast<std::ptrdiff_t>(field.lengthOffset + 1);
    return std::string(first, first + static_cast<std::ptrdiff_t>(length));
}

// The comment cut to its field without parting a CR from its LF.
std::string commentForField(std::string_view comment) {
    std::string text = withCrLfLineBreaks(comment);
    if (text.size() > Zlt::CommentField.capacity) {
        text.resize(Zlt::CommentField.capacity);
        // If the cut leaves a CR whose LF fell just past capacity, the CR goes too, so such a
        // comment is stored as 149 bytes.
        if (text.back() == '\r') text.pop_back();
    }
    return text;
}

CockpitResolution resolutionFromByte(std::uint8_t byte) {
    // Byte 0 is SVGA and 1 is VGA, the reverse of Zlt::resolutionByte; any other byte is refused
    // rather than guessed.
    if (byte > 1)
        throw ZltError("unknown resolution byte " + std::to_string(byte) + " in layout file");
    return byte == 0 ? CockpitResolution::SVGA : CockpitResolution::VGA;
}

// The bytes a value takes in a file of that resolution: the coded LCD byte
// for index 0, the low and high byte of the word otherwise. The value fits.
std::vector<std::uint8_t> valueBytes(CockpitResolution resolution, int index, LayoutValue value) {
    if (index == 0) return {GameExeLayoutTable::encodeLcdY(resolution, value)};
    // A little-endian word: 300 is stored as 44 then 1, since 300 = 1 × 256 + 44.
    return {static_cast<std::uint8_t>(value % 256), static_cast<std::uint8_t>(value / 256)};
}

// One layout value from the file's bytes (long enough for the layout area).
LayoutValue valueFromImage(const std::vector<std::uint8_t>& image, CockpitResolution resolution,
                           int index) {
    const std::size_t at = Zlt::valueOffset(index);
    // Every index past 0 is a little-endian word: the byte at its offset plus 256 times the next
    // byte.
    if (index > 0) return image.at(at) + 256 * image.at(at + 1);
    // An SVGA file made without a display unit position puts it at 322.
    if (resolution == CockpitResolution::SVGA && image.at(at) == 0) return 322;
    return GameExeLayoutTable::decodeLcdByte(resolution, image.at(at));
}

}  // namespace

std::size_t Zlt::valueOffset(int index) {
    // An out-of-range index throws here, whereas valueFits only answers false for it.
    if (index < 0 || index >= LayoutValueCount)
        throw ZltError("layout index out of range: " + std::to_string(index));
    if (index == 0) return LcdOffset;
    // Every index but 0 takes its slot from the game's SVGA table offset, shifted down, even in a
    // VGA file, so both resolutions share one set of slots.
    return GameExeLayoutTable::offset(CockpitResolution::SVGA, index) - GameExeToZltShift;
}

std::uint8_t Zlt::resolutionByte(CockpitResolution resolution) {
    return resolution == CockpitResolution::SVGA ? 0 : 1;
}

bool Zlt::valueFits(CockpitResolution resolution, int index, LayoutValue value) {
    if (index < 0 || index >= LayoutValueCount) return false;
    // Index 0 must lie in the game's LCD Y range for the resolution; every other value must be a
    // word from 0 to MaximumWordValue.
    if (index == 0)
        return value >= GameExeLayoutTable::lcdMinimumY(resolution) &&
               value <= GameExeLayoutTable::lcdMaximumY(resolution);
    return value >= 0 && value <= MaximumWordValue;
}

bool Zlt::lcdYReadsBack(CockpitResolution resolution, int y) {
    if (y < GameExeLayoutTable::lcdMinimumY(resolution) ||
        y > GameExeLayoutTable::lcdMaximumY(resolution))
        return false;
    // Y reads back only when encoding and then decoding gives exactly the same Y.
    const std::uint8_t byte = GameExeLayoutTable::encodeLcdY(resolution, y);
    if (resolution == CockpitResolution::SVGA && byte == 0) return false;
    return GameExeLayoutTable::decodeLcdByte(resolution, byte) == y;
}

std::string withCrLfLineBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // A CR directly followed by LF is taken as one break, so it does not double:
            // "a\r\nb\nc\rd" becomes "a\r\nb\r\nc\r\nd". The result may grow beyond the reserved
            // size when lone CRs or LFs are widened.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            result += "\r\n";
        } else if (text[i] == '\n') {
            result += "\r\n";
        } else {
            result += text[i];
        }
    }
    return result;
}

std::vector<std::uint8_t> composeZltImage(CockpitResolution resolution, const ZltAuthorInfo& author,
                                          const std::vector<std::uint8_t>& picture) {
    // Checked before anything is allocated: PictureOffset 1000 plus PictureCapacity 150001 is
    // exactly FileSize 151001, so a picture that passes always fits.
    if (picture.size() > Zlt::PictureCapacity)
        throw ZltError("picture too large for a layout file: " + std::to_string(picture.size()) +
                       " bytes (at most " + std::to_string(Zlt::PictureCapacity) + ")");
    // The zero fill leaves every layout slot and unused byte at 0 until the other overload fills
    // them.
    std::vector<std::uint8_t> image(Zlt::FileSize, 0);
    std::copy(Signature.begin(), Signature.end(), image.begin());
    image[Zlt::VersionOffset] = Zlt::WriterVersion;
    image[Zlt::ResolutionOffset] = Zlt::resolutionByte(resolution);
    // The picture size is stored as decimal digits with a count byte: a 150001-byte picture gives
    // count 6 and the text "150001", well within SizeTextCapacity.
    const std::string sizeText = std::to_string(picture.size());
    image[Zlt::DigitCountOffset] = static_cast<std::uint8_t>(sizeText.size());
    std::copy(sizeText.begin(), sizeText.end(), image.begin() + Zlt::SizeTextOffset);
    putCountedText(image, Zlt::NameField, author.AuthorName);
    putCountedText(image, Zlt::EmailField, author.AuthorEmail);
    putCountedText(image, Zlt::DateField, author.BuildDate);
    putCountedText(image, Zlt::PictureNameField, author.PictureName);
    putCountedText(image, Zlt::CommentField, commentForField(author.AuthorComment));
    std::copy(picture.begin(), picture.end(), image.begin() + Zlt::PictureOffset);
    return image;
}

std::vector<std::uint8_t> composeZltImage(const ZltFileContents& contents) {
    std::vector<std::uint8_t> image =
        composeZltImage(contents.resolution, contents.author, contents.picture);
    // Values are checked and placed one by one, so the first that does not fit throws and no image
    // is returned.
    for (int index = 0; index < LayoutValueCount; ++index) {
        const LayoutValue value = contents.layout[index];
        if (!Zlt::valueFits(contents.resolution, index, value))
            throw ZltError(valueOutOfRangeMessage(contents.resolution, index, value));
        const std::vector<std::uint8_t> bytes = valueBytes(contents.resolution, index, value);
        std::copy(bytes.begin(), bytes.end(),
                  image.begin() + static_cast<std::ptrdiff_t>(Zlt::valueOffset(index)));
    }
    return image;
}

void writeZltFile(const std::filesystem::path& path, const ZltFileContents& contents,
                  std::span<const std::filesystem::path> inputs) {
    writeFileAtomically(path, composeZltImage(contents), inputs);
}

ZltContents parseZltImage(const std::vector<std::uint8_t>& image) {
    // Every header field lies before PictureOffset, so 1000 bytes suffice; the picture area may be
    // shorter than FileSize.
    if (image.size() < Zlt::PictureOffset)
        throw ZltError("layout file too short: " + std::to_string(image.size()) + " bytes");
    ZltContents contents;
    contents.version = image[Zlt::VersionOffset];
    // The version byte is taken as it is, while the resolution byte throws unless it is 0 or 1.
    contents.resolution = resolutionFromByte(image[Zlt::ResolutionOffset]);

    const std::size_t digits = image[Zlt::DigitCountOffset];
    // Zero digits or more than 19 are refused; 19 is the longest count the loop below can add up
    // without overflowing 64 bits.
    if (digits == 0 || digits > Zlt::SizeTextCapacity)
        throw ZltError("layout file has a bad picture size (" + std::to_string(digits) +
                       " digits)");
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const std::uint8_t c = image[Zlt::SizeTextOffset + i];
        if (c < '0' || c > '9') throw ZltError("layout file's picture size is not a number");
        size = size * 10 + (c - '0');  // 19 digits fit in 64 bits
    }
    // The size may exceed neither the bytes actually present after PictureOffset nor the picture
    // area: a 1500-byte image holds at most 500 picture bytes. The subtraction cannot underflow
    // after the length check above.
    const std::uint64_t held =
        std::min<std::uint64_t>(image.size() - Zlt::PictureOffset, Zlt::PictureCapacity);
    if (size > held)
        throw ZltError("layout file's picture size " + std::to_string(size) +
                       " is more than the file holds (" + std::to_string(held) + " bytes)");
    const auto first = image.begin() + Zlt::PictureOffset;
    // Exactly size bytes are copied; any later bytes of the picture area are ignored.
    contents.picture.assign(first, first + static_cast<std::ptrdiff_t>(size));

    for (int index = 0; index < LayoutValueCount; ++index)
        contents.layout[index] = valueFromImage(image, contents.resolution, index);

    contents.author.AuthorName = countedText(image, Zlt::NameField);
    contents.author.AuthorEmail = countedText(image, Zlt::EmailField);
    contents.author.PictureName = countedText(image, Zlt::PictureNameField);
    contents.author.AuthorComment = countedText(image, Zlt::CommentField);
    // The date is read up to its first 0 byte; its length byte is not trusted.
    const auto date = image.begin() + static_cast<std::ptrdiff_t>(Zlt::DateField.lengthOffset + 1);
    // The search stops at the field's capacity, so a date with no 0 byte yields all 10 characters.
    contents.author.BuildDate.assign(date, std::find(date, date + Zlt::DateField.capacity, 0));
    return contents;
}

ZltContents readZltFile(const std::filesystem::path& path) {
    std::vector<std::uint8_t> image(Zlt::FileSize);
    std::size_t got = 0;
    try {
        // Nothing past the picture area is ever used: a huge file is not
        // loaded whole (the limit is not the file's size). A pipe is read as
        // it comes.
        InputFile input(path, std::numeric_limits<std::size_t>::max());
        got = input.read(image);
    } catch (const FileReadError& error) {
        // A read failure is rethrown as ZltError naming the path, so callers handle one error
        // type.
        throw ZltError("cannot read layout file " + path.string() + ": " + error.what());
    }
    // The image shrinks to what was really read, so a short file is refused as too short or has
    // its picture size checked against the bytes actually present.
    image.resize(got);
    return parseZltImage(image);
}

std::optional<ZltLayoutProblem> checkLayoutForZlt(CockpitResolution resolution,
                                                  const CockpitLayout& layout) {
    // The same test composeZltImage applies, run without building an image; only the first failing
    // index is returned, and nullopt when every value fits.
    for (int index = 0; index < LayoutValueCount; ++index)
        if (!Zlt::valueFits(resolution, index, layout[index]))
            return ZltLayoutProblem{index,
                                    valueOutOfRangeMessage(resolution, index, layout[index])};
    return std::nullopt;
}

}  // namespace Pitwright
