// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/files/decoded_image.h"

#include <QTest>

#include "core/pcx.h"
#include "support/pcx_fixtures.h"

using namespace Pitwright;

// Checks that a PCX picture decoded from memory becomes a QImage with the right format, size,
// palette and pixels, and that a bitmap whose sizes disagree gives a null image.
class DecodedImageTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a bit depth and plane count with the expected format; the colour count is
    // their product, so 1 bit in 4 planes is 4 bits, 16 colours, the same Indexed8 as 4 packed
    // bits.
    void showsThePicturesOwnColours_data() {
        QTest::addColumn<int>("bitsPerPixel");
        QTest::addColumn<int>("planes");
        QTest::addColumn<int>("format");
        QTest::newRow("monochrome") << 1 << 1 << int(QImage::Format_Mono);
        QTest::newRow("16 colours packed") << 4 << 1 << int(QImage::Format_Indexed8);
        QTest::newRow("16 colours planar") << 1 << 4 << int(QImage::Format_Indexed8);
        QTest::newRow("256 colours") << 8 << 1 << int(QImage::Format_Indexed8);
        QTest::newRow("24 bits, one plane") << 24 << 1 << int(QImage::Format_BGR888);
        QTest::newRow("24 bits, three planes") << 8 << 3 << int(QImage::Format_BGR888);
    }

    void showsThePicturesOwnColours() {
        QFETCH(int, bitsPerPixel);
        QFETCH(int, planes);
        QFETCH(int, format);
        const int width = 13, height = 5;
        const PcxPicture picture = Testing::pcxPatternPicture(bitsPerPixel, planes, width, height);
        PcxPalette table{};
        PcxDecoder decoder(table);
        const auto bitmap = decoder.LoadFromMemory(encodePcx(picture));
        QVERIFY(bitmap);

        const QImage image = toQImage(*bitmap);
        QCOMPARE(int(image.format()), format);
        QCOMPARE(image.size(), QSize(width, height));
        const int bitCount = bitsPerPixel * planes;
        // Paletted images carry exactly 2^bitCount colours: 2 for mono, 16 for 4 bits, 256 for 8;
        // 24-bit images have no table and skip this check.
        if (bitCount <= 8) QCOMPARE(image.colorCount(), 1 << bitCount);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                QRgb expected;
                if (bitCount == 24) {
                    const auto rgb = Testing::pcxPatternColour(x, y);
                    expected = qRgb(rgb[0], rgb[1], rgb[2]);
                } else {
                    const int index = Testing::pcxPatternIndex(x, y, 1 << bitCount);
                    QCOMPARE(image.pixelIndex(x, y), index);
                    // Table entries are 4 bytes each with blue first, so index 5 starts at byte 20
                    // and red is read from entry[2].
                    const std::uint8_t* entry = bitmap->colourTable.data() + 4 * index;
                    expected = qRgb(entry[2], entry[1], entry[0]);
                }
                QCOMPARE(image.pixel(x, y), expected);
            }
        }
    }

    // Ten rows at stride 12 need 120 bytes, but only 108, nine rows, are given, so the conversion
    // must yield a null image.
    void refusesABitmapWhoseSizesDisagree() {
        DecodedBitmap bitmap;
        bitmap.width = 10;
        bitmap.height = 10;
        bitmap.bitCount = 8;
        bitmap.stride = 12;
        bitmap.colourTable.resize(1024);
        bitmap.pixels.resize(12 * 9);
        QVERIFY(toQImage(bitmap).isNull());
    }
};

PITWRIGHT_GUI_TEST(DecodedImageTest)
#include "decoded_image_test.moc"
