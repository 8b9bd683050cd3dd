// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/resources/icons.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <memory>

#include "gui/resources/resources.h"

namespace Pitwright {

namespace {

// Names with a standard meaning in freedesktop.org icon themes.
bool isStandardAction(const QString& name) {
    // Only these five names consult the theme; every other name always uses the built-in drawing.
    return name == "document-open" || name == "document-save" || name == "help-contents" ||
           name == "zoom-in" || name == "edit-clear";
}

// The sizes a toolbar, a menu and a high-density screen ask for.
constexpr int PictureSizes[] = {16, 18, 22, 24, 32, 36, 48};

// The fill is needed because a new QImage holds undefined pixels. The drawing is scaled to the
// whole square.
QImage renderSvg(QSvgRenderer& renderer, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

}  // namespace

QImage disabledPicture(const QImage& picture) {
    // Non-premultiplied format, so colour and alpha can be changed independently of each other.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Lightened grey at a little over a third of the opacity: the shape
            // stays recognisable, the colours and the contrast are gone.
            const int grey = 96 + qGray(line[x]) * 5 / 8;
            // qGray's 0..255 maps to 96..255, and alpha is scaled to 3/8: opaque black becomes
            // grey 96 at alpha 95.
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 3 / 8);
        }
    }
    return image;
}

QIcon commandIcon(const QString& name) {
    ensureResources();
    // Null when the name is not standard or the theme has no picture for it; the built-in SVG is
    // then used.
    const QIcon theme = isStandardAction(name) ? QIcon::fromTheme(name) : QIcon();
    std::unique_ptr<QSvgRenderer> drawing;
    if (theme.isNull()) {
        const QString file = ":/icons/" + name + ".svg";
        // An unknown name, with no built-in file, gives a null icon.
        if (!QFile::exists(file)) return {};
        drawing = std::make_unique<QSvgRenderer>(file);
        if (!drawing->isValid()) return {};
    }
    QIcon icon;
    for (const int size : PictureSizes) {
        // A theme pixmap may come back smaller or not square, so it is scaled to fit the size,
        // keeping its aspect ratio.
        const QImage picture = drawing
                                   ? renderSvg(*drawing, size)
                                   : theme.pixmap(size).toImage().scaled(
                                         size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        icon.addPixmap(QPixmap::fromImage(picture), QIcon::Normal);
        // Each size gets its own disabled picture, so Qt's default disabled look is not used.
        icon.addPixmap(QPixmap::fromImage(disabledPicture(picture)), QIcon::Disabled);
    }
    return icon;
}

QIcon programIcon() {
    ensureResources();
    // A picture installed in the desktop's theme wins over the built-in one.
    const QIcon installed = QIcon::fromTheme("io.github.pitwright.Pitwright");
    if (!installed.isNull()) return installed;
    QSvgRenderer drawing(QStringLiteral(":/desktop/io.github.pitwright.Pitwright.svg"));
    if (!drawing.isValid()) return {};
    QIcon icon;
    // Larger sizes than for commands, for window lists and launchers.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(renderSvg(drawing, size)));
    return icon;
}

}  // namespace Pitwright
