// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pictureimport/picture_source.h"

#include "gui/files/native_path.h"
#include "painting/painting_reader.h"

namespace Pitwright {

RgbPicture readSourcePicture(const QString& path) {
    // The one reader of paintings, the tool's too: the same file gives the
    // same colours, and so the same PCX, in both.
    try {
        return readPictureFile(nativePath(path), path.toStdString());
    } catch (const PictureReadError& error) {
        std::string message = error.what();
        if (!message.empty() && message[0] >= 'a' && message[0] <= 'z')
            message[0] = static_cast<char>(message[0] - 'a' + 'A');
        throw PictureSourceError(message);
    }
}

QImage toQImage(const RgbPicture& picture) {
    if (picture.width < 1 || picture.height < 1) return {};
    return QImage(picture.rgb.data(), picture.width, picture.height, 3 * picture.width,
                  QImage::Format_RGB888)
        .copy();
}

}  // namespace Pitwright
