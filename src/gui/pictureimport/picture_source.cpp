// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pictureimport/picture_source.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstring>
#include <vector>

#include "core/pcx.h"
#include "core/picture_import.h"
#include "core/whole_file_read.h"
#include "gui/common/decoded_image.h"
#include "gui/common/native_path.h"

namespace Pitwright {

namespace {

void checkSize(const QString& path, std::uint64_t width, std::uint64_t height) {
    if (const std::string problem = pictureSizeProblem(width, height); !problem.empty())
        throw PictureSourceError(path.toStdString() + " " + problem);
}

QImage decodePcx(const QString& path, const std::vector<std::uint8_t>& file) {
    // The size the header claims, checked before the decoder allocates for it.
    if (const auto claimed = pcxClaimedSize(file)) checkSize(path, claimed->first, claimed->second);
    // A table of its own: the program's colours stay those of the open cockpit.
    PcxPalette table{};
    PcxDecoder decoder(table);
    const std::optional<DecodedBitmap> bitmap = decoder.LoadFromMemory(file);
    if (!bitmap)
        throw PictureSourceError("Cannot decode " + path.toStdString() + ": PcxError " +
                                 std::to_string(decoder.PcxError) + " (" +
                                 pcxErrorMeaning(decoder.PcxError) + ")");
    return toQImage(*bitmap);
}

QImage decodeOther(const QString& path, const std::vector<std::uint8_t>& file) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                               static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.format().isEmpty())
        throw PictureSourceError(path.toStdString() +
                                 " is not a picture this program reads (PNG, JPEG, BMP, GIF, "
                                 "TIFF or PCX)");
    const QSize claimed = reader.size();
    if (claimed.isValid()) checkSize(path, claimed.width(), claimed.height());
    // Qt's own cap (128 MB) refused pictures the size check lets in: a
    // 48-megapixel painting needs 192 MB as 32-bit pixels.
    constexpr int bytesPerPixel = 4;
    QImageReader::setAllocationLimit(
        static_cast<int>(maxPicturePixels * bytesPerPixel / (1024 * 1024)) + 1);
    QImage image;
    if (!reader.read(&image))
        throw PictureSourceError("Cannot decode " + path.toStdString() + ": " +
                                 reader.errorString().toStdString());
    return image;
}

}  // namespace

RgbPicture readSourcePicture(const QString& path) {
    std::vector<std::uint8_t> file;
    try {
        file = readFileBytes(nativePath(path), maxPictureFileBytes);
    } catch (const FileReadError& error) {
        throw PictureSourceError("Cannot read " + path.toStdString() + ": " + error.what());
    }
    if (file.empty()) throw PictureSourceError(path.toStdString() + " is empty");
    QImage image = file[0] == 10 ? decodePcx(path, file) : decodeOther(path, file);
    if (image.isNull()) throw PictureSourceError("Cannot decode " + path.toStdString());
    // Whatever the header said, the decoded size is the one that counts.
    checkSize(path, image.width(), image.height());
    image = image.convertToFormat(QImage::Format_RGB888);
    RgbPicture picture{image.width(), image.height(), {}};
    const auto lineBytes = 3 * static_cast<std::size_t>(image.width());
    picture.rgb.resize(lineBytes * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.rgb.data() + lineBytes * static_cast<std::size_t>(y),
                    image.constScanLine(y), lineBytes);
    return picture;
}

QImage toQImage(const RgbPicture& picture) {
    if (picture.width < 1 || picture.height < 1) return {};
    return QImage(picture.rgb.data(), picture.width, picture.height, 3 * picture.width,
                  QImage::Format_RGB888)
        .copy();
}

}  // namespace Pitwright
