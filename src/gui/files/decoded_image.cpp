// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/files/decoded_image.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <cstring>

#include "gui/files/native_path.h"

namespace Pitwright {

namespace {

// Each table entry takes four bytes in blue, green, red order, and the fourth byte is not read.
// Entry i starts at byte 4 * i.
QList<QRgb> colourTableOf(const DecodedBitmap& bitmap) {
    QList<QRgb> table;
    table.reserve(bitmap.colourCount());
    for (int i = 0; i < bitmap.colourCount(); ++i) {
        const std::uint8_t* entry = bitmap.colourTable.data() + 4 * i;
        table.append(qRgb(entry[2], entry[1], entry[0]));
    }
    return table;
}

// The product is taken in 64 bits so a large width times bit count cannot overflow. E.g. width 100
// at 4 bits needs 400 bits, and a stride of 52 gives 416. An 8-bit picture must carry exactly 1024
// table bytes; a 24-bit picture must carry none.
bool sizesAgree(const DecodedBitmap& bitmap) {
    if (bitmap.width < 1 || bitmap.height < 1 || bitmap.stride < 1) return false;
    const std::uint64_t rowBits =
        static_cast<std::uint64_t>(bitmap.width) * static_cast<std::uint64_t>(bitmap.bitCount);
    const std::size_t colours = bitmap.bitCount <= 8 ? std::size_t{1} << bitmap.bitCount : 0;
    return (bitmap.bitCount == 1 || bitmap.bitCount == 4 || bitmap.bitCount == 8 ||
            bitmap.bitCount == 24) &&
           rowBits <= static_cast<std::uint64_t>(bitmap.stride) * 8 &&
           bitmap.pixels.size() >=
               static_cast<std::size_t>(bitmap.stride) * static_cast<std::size_t>(bitmap.height) &&
           bitmap.colourTable.size() == 4 * colours;
}

}  // namespace

// Every size is checked before any QImage is allocated, so the row copies below cannot read past
// the pixel buffer.
QImage toQImage(const DecodedBitmap& bitmap) {
    if (!sizesAgree(bitmap)) return {};
    QImage::Format format = QImage::Format_Indexed8;
    if (bitmap.bitCount == 1) format = QImage::Format_Mono;
    if (bitmap.bitCount == 24) format = QImage::Format_BGR888;
    QImage image(bitmap.width, bitmap.height, format);
    // The allocation can still fail for very large sizes, giving a null image.
    if (image.isNull()) return {};
    if (bitmap.bitCount <= 8) image.setColorTable(colourTableOf(bitmap));

    // Each 4-bit pixel is unpacked into its own byte, with the high nibble first. E.g. the byte
    // 0x3A gives pixel 0 = 3 and pixel 1 = 10.
    if (bitmap.bitCount == 4) {
        for (int y = 0; y < bitmap.height; ++y) {
            const std::uint8_t* row = bitmap.topDownRow(y);
            uchar* out = image.scanLine(y);
            for (int x = 0; x < bitmap.width; ++x)
                out[x] = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
        }
        return image;
    }
    // QImage rows are 32-bit aligned too, but copy only what the width needs.
    const std::size_t bytes = std::min<std::size_t>(static_cast<std::size_t>(image.bytesPerLine()),
                                                    static_cast<std::size_t>(bitmap.stride));
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(image.scanLine(y), bitmap.topDownRow(y), bytes);
    return image;
}

// The picture decoded with PcxDecoder, with its own palette; a null image when
// the file cannot be decoded (the editor then opens empty).
QImage decodeCockpitPicture(const QString& path) {
    PcxDecoder pcx;
    const std::optional<DecodedBitmap> bitmap = pcx.LoadFromFile(nativePath(path));
    return bitmap ? toQImage(*bitmap) : QImage();
}

}  // namespace Pitwright
