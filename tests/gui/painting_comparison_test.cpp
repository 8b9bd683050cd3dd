// SPDX-License-Identifier: GPL-3.0-or-later
// One reader of paintings for both faces: the same paintings (8 and 16 bit,
// grey, palette, tRNS, alpha, gAMA, CMYK, interlaced, BMP top-down and RLE,
// OpenRaster layers)
// through the program's File > "Import Picture..." and the tool's
// import-picture give the same PCX, byte for byte.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

#include "gui/pictureimport/picture_import_dialog.h"
#include "gui/settings/settings.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"
#include "painting/openraster.h"
#include "support/painting_fixtures.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// Colours over the whole range with long runs, half-transparent in a band.
Rgba16 paintingColour(int x, int y) {
    // Each 8-bit value is spread over 16 bits and then nudged in its low byte, so 16-bit paintings
    // do not just repeat each byte: v = 1 gives 0x0101 + 1 = 0x0102.
    const auto c = [](int v) { return static_cast<std::uint16_t>((v & 0xFF) * 0x101 + (v & 0x7F)); };
    // Rows 0-99 are opaque and rows 100-139 fully transparent; from row 140 the alpha starts at
    // 0x8000 and rises by 40 per column, reaching 0x8000 + 639 * 40 = 58328 at the right edge.
    const auto alpha = static_cast<std::uint16_t>(y < 100 ? 0xFFFF : y < 140 ? 0x0000 : 0x8000 + x * 40);
    // Dividing x and y by 3, 7, 2 and 5 makes neighbouring pixels repeat a colour, which gives the
    // long runs that RLE and PCX encoding meet.
    return {c(x / 3 + y / 7), c(y / 2 + 31), c((x + y) / 5 + 99), alpha};
}

// The import dialog that is open (a name of this file's own: the test files
// of a batch share their local names).
PictureImportDialog* openImportDialog() {
    // Top-level widgets are searched by object name; the result is null when no dialog is open, or
    // when the widget is not a PictureImportDialog.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "FormImportPicture") return qobject_cast<PictureImportDialog*>(widget);
    return nullptr;
}

// An OpenRaster painting: the painting's colours as the bottom layer, a
// half-opaque layer at an offset over it, a hidden one (left out).
std::vector<std::uint8_t> layeredPainting() {
    // Each layer keeps only the high byte of every 16-bit channel and fills row by row in RGBA
    // order, matching the 8-bit pixels that OpenRaster's PNG layers hold.
    const auto layer = [](int width, int height, auto colour) {
        RgbaPicture picture{width, height, {}};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgba16 c = colour(x, y);
                picture.rgba.insert(picture.rgba.end(),
                                    {std::uint8_t(c.red >> 8), std::uint8_t(c.green >> 8),
                                     std::uint8_t(c.blue >> 8), std::uint8_t(c.alpha >> 8)});
            }
        return picture;
    };
    const RgbaPicture base = layer(640, 480, paintingColour);
    // A 300x200 orange layer is placed at (100, 50), with alpha growing 200 per column (59800 at x
    // = 299), so the mix over the base changes across it.
    OpenRasterLayer veil{"veil", 100, 50, layer(300, 200, [](int x, int) {
                             return Rgba16{0xFFFF, 0x8000, 0, static_cast<std::uint16_t>(x * 200)};
                         })};
    // The last field, false, marks this layer hidden; it is opaque green everywhere, so any leak
    // of it into the result would change the PCX.
    OpenRasterLayer hidden{"zones", 0, 0,
                           layer(640, 480,
                                 [](int, int) {
                                     return Rgba16{0, 0xFFFF, 0, 0xFFFF};
                                 }),
                           false};
    return encodeOpenRaster(640, 480, {{"", {hidden, veil, {"base", 0, 0, base}}}}, base);
}

QByteArray asBytes(const std::vector<std::uint8_t>& bytes) {
    // QByteArray's pointer-and-size constructor copies the bytes, so the vector may go away after
    // the call.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

class PaintingComparisonTest : public QObject {
    Q_OBJECT
private slots:
    void theProgramAndTheToolMakeTheSamePcx_data() {
        QTest::addColumn<QByteArray>("painting");
        QTest::addColumn<QString>("name");
        const auto png = [](const PngPainting& how) {
            return asBytes(pngPainting(640, 480, paintingColour, how));
        };
        QTest::newRow("8-bit RGB") << png({.layout = PngLayout::Rgb}) << "rgb.png";
        QTest::newRow("16-bit RGB") << png({.layout = PngLayout::Rgb, .bits = 16}) << "rgb16.png";
        QTest::newRow("8-bit grey") << png({.layout = PngLayout::Grey}) << "grey.png";
        QTest::newRow("16-bit grey") << png({.layout = PngLayout::Grey, .bits = 16}) << "grey16.png";
        QTest::newRow("4-bit grey") << png({.layout = PngLayout::Grey, .bits = 4}) << "grey4.png";
        QTest::newRow("palette") << png({.layout = PngLayout::Palette}) << "palette.png";
        QTest::newRow("palette with tRNS")
            << png({.layout = PngLayout::Palette, .transparency = true}) << "trns.png";
        QTest::newRow("RGB with tRNS")
            << png({.layout = PngLayout::Rgb, .transparency = true}) << "rgbtrns.png";
        QTest::newRow("RGB alpha") << png({.layout = PngLayout::RgbAlpha}) << "alpha.png";
        QTest::newRow("16-bit RGB alpha")
            << png({.layout = PngLayout::RgbAlpha, .bits = 16}) << "alpha16.png";
        QTest::newRow("grey alpha") << png({.layout = PngLayout::GreyAlpha}) << "greyalpha.png";
        QTest::newRow("gAMA 1/2.2")
            << png({.layout = PngLayout::Rgb, .gamma = 1.0 / 2.2}) << "gamma.png";
        QTest::newRow("gAMA 1.0") << png({.layout = PngLayout::Rgb, .gamma = 1.0}) << "linear.png";
        QTest::newRow("interlaced") << png({.layout = PngLayout::Rgb, .interlaced = true})
                                    << "interlaced.png";
        QTest::newRow("CMYK JPEG (Adobe)")
            << asBytes(cmykJpeg(640, 480, paintingColour, true)) << "adobe.jpg";
        QTest::newRow("CMYK JPEG") << asBytes(cmykJpeg(640, 480, paintingColour, false)) << "cmyk.jpg";
        QTest::newRow("RGB JPEG") << asBytes(rgbJpeg(640, 480, paintingColour)) << "rgb.jpg";
        QTest::newRow("BMP top-down") << asBytes(bmp24(640, 480, paintingColour, true)) << "down.bmp";
        QTest::newRow("BMP RLE8") << asBytes(bmpRle8(640, 480, paintingColour)) << "rle.bmp";
        QTest::newRow("OpenRaster") << asBytes(layeredPainting()) << "layers.ora";
    }
    void theProgramAndTheToolMakeTheSamePcx() {
        QFETCH(QByteArray, painting);
        QFETCH(QString, name);
        AppFixture app;
        // The game folder only needs a GP2.EXE stub and the two cockpit pictures; the SVGA
        // picture's path is kept for the tool's --palette-from.
        const QString game = app.path("game");
        writeFile(game + "/GP2.EXE", "MZ");
        // Both sides reduce to this picture's palette, the program through the configured game and
        // the tool through --palette-from, which is what lets the bytes match.
        const QString palette = writePicture(game + "/BITMAPS/CPITHI.PCX", 640, 480);
        writePicture(game + "/BITMAPS/CPITLOW.PCX", 320, 200);
        Settings::setGameExe(game + "/GP2.EXE");
        const QString file = app.path("mine/" + name);
        writeFile(file, painting);

        // The file dialog is answered before the command runs, so Import Picture opens this
        // painting without waiting on a person.
        app.prompts.answerFileDialog(file);
        app.trigger(Commands::ImportPicture);
        auto* dialog = openImportDialog();
        QVERIFY(dialog);
        // An empty PCX means the import failed; the dialog's note text then serves as the failure
        // message.
        QVERIFY2(!dialog->pcx().empty(), qPrintable(dialog->noteText()));
        const QByteArray program = asBytes(dialog->pcx());

        QProcess cli;
        // The resolution is given as svga to match the 640x480 picture the program imports into.
        cli.start(PITWRIGHT_CLI, {"import-picture", file, app.path("tool.pcx"), "--palette-from",
                                  palette, "--res", "svga"});
        // Waits at most 60 seconds; a tool that has not finished by then fails the row.
        QVERIFY(cli.waitForFinished(60000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        QVERIFY(fileBytes(app.path("tool.pcx")) == program);
        dialog->close();
    }
};

PITWRIGHT_GUI_TEST(PaintingComparisonTest)
#include "painting_comparison_test.moc"
