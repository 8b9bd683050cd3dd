// SPDX-License-Identifier: GPL-3.0-or-later
// A painter's round trip: File > "Import Picture..." on paintings of the
// game's sizes and of another size, the layout-file size line, Save refusing
// the game's pictures and the painting itself and opening what it wrote; and
// the plain picture out of "Export Picture...".
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>

#include "core/game_picture.h"
#include "core/pcx.h"
#include "core/pcx_writer.h"
#include "gui/pictureimport/picture_import_dialog.h"
#include "gui/settings/settings.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"
#include "gui/support/windows.h"
#include "support/pcx_fixtures.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

using Colour = std::function<QRgb(int x, int y)>;

QRgb paletteColour(const PcxPalette& palette, int index) {
    const auto at = static_cast<std::size_t>(3 * index);
    return qRgb(palette[at], palette[at + 1], palette[at + 2]);
}

// The fixture pattern's index at each pixel, in the colours of the fixture
// palette: a picture that maps back onto the pattern exactly.
QRgb patternColour(int x, int y) {
    static const PcxPalette palette = pcxDistinctPalette();
    return paletteColour(palette, pcxPatternIndex(x, y, 256));
}

void writePainting(const QString& path, int width, int height, const Colour& colour,
                   const char* format = "png") {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, colour(x, y));
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path, format);
    QVERIFY2(writer.write(image), qPrintable(writer.errorString()));
}

// The colour indices of a PCX file, top line first; empty when it does not decode.
std::vector<int> pcxIndices(const QString& path, QSize* size = nullptr) {
    PcxPalette table{};
    PcxDecoder decoder(table);
    const auto bitmap = decoder.LoadFromFile(QFile::encodeName(path).toStdString());
    if (!bitmap || bitmap->bitCount != 8) return {};
    if (size) *size = QSize(bitmap->width, bitmap->height);
    std::vector<int> indices;
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) indices.push_back(bitmap->topDownRow(y)[x]);
    return indices;
}

std::vector<int> patternIndices(int width, int height) {
    std::vector<int> indices;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) indices.push_back(pcxPatternIndex(x, y, 256));
    return indices;
}

// A configured game whose cockpit pictures carry the fixture palette, in the
// installer's capitals, and a folder of the player's paintings.
struct Importing {
    AppFixture app;
    QString game = app.path("game");
    QString mine = app.path("mine");

    Importing() {
        writeFile(game + "/GP2.EXE", "MZ");
        writePicture(game + "/BITMAPS/CPITHI.PCX", 640, 480);
        writePicture(game + "/BITMAPS/CPITLOW.PCX", 320, 200);
        Settings::setGameExe(game + "/GP2.EXE");
        QDir().mkpath(mine);
    }
    // File > "Import Picture..." on the painting.
    PictureImportDialog* open(const QString& painting) {
        app.prompts.answerFileDialog(painting);
        app.trigger(Commands::ImportPicture);
        return dialog();
    }
    PictureImportDialog* dialog() const {
        return topLevel<PictureImportDialog>("FormImportPicture");
    }
    bool saveEnabled() const {
        dialog()->waitForImport();
        return dialog()->findChild<QPushButton*>("ButtonSave")->isEnabled();
    }
    // Save is pressed once the result is there (it stays disabled before).
    void save(const QString& target) {
        dialog()->waitForImport();
        app.prompts.answerFileDialog(target);
        dialog()->findChild<QPushButton*>("ButtonSave")->click();
    }
};

}  // namespace

class PictureImportTest : public QObject {
    Q_OBJECT
private slots:
    // A painting of one of the game's sizes presets the resolution and takes
    // the palette of the game's picture of it; another size is refused, naming
    // the game's sizes, until it is scaled to fit.
    void thePaintingsSizePresetsTheResolution_data() {
        QTest::addColumn<QSize>("painting");
        QTest::addColumn<int>("resolution");  // CockpitResolution
        QTest::addColumn<QString>("palette");
        QTest::addColumn<bool>("refused");
        QTest::newRow("640x480") << QSize(640, 480) << int(CockpitResolution::SVGA)
                                 << "BITMAPS/CPITHI.PCX" << false;
        QTest::newRow("320x200") << QSize(320, 200) << int(CockpitResolution::VGA)
                                 << "BITMAPS/CPITLOW.PCX" << false;
        QTest::newRow("odd size") << QSize(500, 300) << int(CockpitResolution::SVGA)
                                  << "BITMAPS/CPITHI.PCX" << true;
    }
    void thePaintingsSizePresetsTheResolution() {
        QFETCH(QSize, painting);
        QFETCH(int, resolution);
        QFETCH(QString, palette);
        QFETCH(bool, refused);
        Importing importing;
        const QString file = importing.mine + "/painting.png";
        writePainting(file, painting.width(), painting.height(), patternColour);
        PictureImportDialog* dialog = importing.open(file);
        QVERIFY(dialog->isVisible());
        QVERIFY(!importing.app.main->isEnabled());
        QCOMPARE(int(dialog->resolution()), resolution);
        QCOMPARE(dialog->paletteFile(), importing.game + "/" + palette);
        QCOMPARE(dialog->pcx().empty(), refused);
        QCOMPARE(importing.saveEnabled(), !refused);
        if (!refused) {
            QCOMPARE(dialog->noteText(), QString());
            return;
        }
        QVERIFY(dialog->noteText().contains("500x300"));
        QVERIFY(dialog->noteText().contains("640x480 (SVGA) and 320x200 (VGA)"));
        QVERIFY(dialog->noteText().contains("\"sharp\" or \"smooth\""));

        // Scaled to fit the resolution chosen; the VGA palette comes with VGA.
        dialog->findChild<QComboBox*>("ResolutionBox")->setCurrentIndex(1);
        QCOMPARE(dialog->paletteFile(), importing.game + "/BITMAPS/CPITLOW.PCX");
        for (const auto scaling :
             {PictureImportDialog::ScaleSharp, PictureImportDialog::ScaleSmooth}) {
            dialog->setScaling(scaling);
            QVERIFY(importing.saveEnabled());
            const auto decoded = decodedPictureSize(dialog->pcx());
            QVERIFY(decoded.has_value());
            QCOMPARE(decoded->width, 320);
            QCOMPARE(decoded->height, 200);
        }
        QCOMPARE(importing.app.prompts.shown, QStringList{"open: Import Picture"});
    }

    // After "Export Picture...", and enabled with no picture open.
    void theCommandFollowsExportPicture() {
        AppFixture app;
        const QList<QAction*> items = app.main->findChild<QMenu*>("File1")->actions();
        const qsizetype exportAt = items.indexOf(app.main->command("ExportPicture1"));
        QVERIFY(exportAt >= 0 && exportAt + 1 < items.size());
        QCOMPARE(items[exportAt + 1]->objectName(), QString("ImportPicture1"));
        QCOMPARE(items[exportAt + 1]->text(), QString("&Import Picture..."));
        QVERIFY(!app.main->document().hasPicture());
        QVERIFY(items[exportAt + 1]->isEnabled());
    }

    // The size line: a PCX of one colour packs into 11 runs of two bytes a
    // line (640 = 10 x 63 + 10); one whose neighbours differ in colours of
    // index 0xC0 and above takes two bytes a pixel.
    void theSizeLineSaysWhetherALayoutFileHoldsThePcx() {
        Importing importing;
        const QString even = importing.mine + "/even.png";
        const PcxPalette palette = pcxDistinctPalette();
        writePainting(even, 640, 480, [&](int, int) { return paletteColour(palette, 0xC5); });
        PictureImportDialog* dialog = importing.open(even);
        QCOMPARE(dialog->pcx().size(), std::size_t(128 + 480 * 11 * 2 + 1 + 768));
        QCOMPARE(dialog->sizeText(), QString("The PCX is 11457 bytes: it fits in a layout file "
                                             "(at most 150001 bytes)."));

        const QString busy = importing.mine + "/busy.png";
        writePainting(busy, 640, 480,
                      [&](int x, int y) { return paletteColour(palette, 0xC0 + (x + y) % 2); });
        importing.app.prompts.answerFileDialog(busy);
        dialog->choosePicture();
        QCOMPARE(dialog->pcx().size(), std::size_t(128 + 480 * 640 * 2 + 1 + 768));
        QCOMPARE(dialog->sizeText(),
                 QString("The PCX is 615297 bytes: too large for a layout file (at most 150001 "
                         "bytes). To make it smaller: fewer fine details (large even areas)."));
        dialog->setDither(true);
        QVERIFY(dialog->sizeText().endsWith(
            "To make it smaller: turn dithering off, fewer fine details."));
        QVERIFY(importing
                    .saveEnabled());  // a picture too large for a layout file still serves the game
    }

    // Save writes the PCX in the palette's indices and opens it in the editor.
    void saveWritesThePcxAndOpensIt() {
        Importing importing;
        const QString painting = importing.mine + "/painting.png";
        writePainting(painting, 320, 200, patternColour);
        PictureImportDialog* dialog = importing.open(painting);
        importing.save(importing.mine + "/new cockpit");
        const QString written = importing.mine + "/new cockpit.pcx";
        QCOMPARE(importing.app.prompts.lastDialogTitle, QString("Save Imported Picture"));
        QCOMPARE(importing.app.prompts.lastDialogFolder, importing.mine + "/painting.pcx");
        QSize size;
        QVERIFY(pcxIndices(written, &size) == patternIndices(320, 200));
        QCOMPARE(size, QSize(320, 200));
        QCOMPARE(fileBytes(written).size(), qsizetype(dialog->pcx().size()));
        QVERIFY(!dialog->isVisible());
        QVERIFY(importing.app.main->isEnabled());
        QCOMPARE(importing.app.main->document().picturePath(), written);
        QCOMPARE(importing.app.main->document().resolution(), CockpitResolution::VGA);
        QVERIFY(importing.app.main->editorWindow() != nullptr);
        QCOMPARE(importing.app.main->document().picture().pixel(5, 7), patternColour(5, 7));
    }

    // Never over the game's pictures (any letter case, through a link) nor
    // over the painting itself: the files stay as they were, the dialog stays.
    void saveRefusesTheGamesPicturesAndTheInput() {
        Importing importing;
        const QString painting = importing.mine + "/painting.pcx";
        PcxPicture pattern = pcxPatternPicture(8, 1, 640, 480);
        writePcxFile(QFile::encodeName(painting).toStdString(), pattern);
        PictureImportDialog* dialog = importing.open(painting);
        QVERIFY(!dialog->pcx().empty());
        const QString gamePicture = importing.game + "/BITMAPS/CPITHI.PCX";
        std::filesystem::create_symlink(
            QFile::encodeName(gamePicture).toStdString(),
            QFile::encodeName(importing.mine + "/link.pcx").toStdString());
        const QByteArray gameBytes = fileBytes(gamePicture);
        const QByteArray paintingBytes = fileBytes(painting);

        for (const QString& target : {importing.game + "/BITMAPS/cpithi.pcx", gamePicture,
                                      importing.mine + "/link.pcx", painting}) {
            importing.app.prompts.clear();
            importing.save(target);
            QCOMPARE(importing.app.prompts.shown.size(), 2);
            QVERIFY2(
                importing.app.prompts.shown[1].startsWith("error: Unable to save the picture: "),
                qPrintable(importing.app.prompts.shown[1]));
            const bool input = target == painting;
            QVERIFY2(importing.app.prompts.shown[1].contains(input ? "it is the input"
                                                                   : "is one of the game's files"),
                     qPrintable(importing.app.prompts.shown[1]));
            QVERIFY(dialog->isVisible());
        }
        QCOMPARE(fileBytes(gamePicture), gameBytes);
        QCOMPARE(fileBytes(painting), paintingBytes);
        QCOMPARE(QDir(importing.game + "/BITMAPS").entryList(QDir::Files),
                 (QStringList{"CPITHI.PCX", "CPITLOW.PCX"}));
        QVERIFY(importing.app.main->editorWindow() == nullptr);
    }

    // What cannot be read says so in the dialog, and nothing can be saved.
    void unreadablePicturesAndPalettesAreNamed() {
        Importing importing;
        const QString painting = importing.mine + "/painting.png";
        writePainting(painting, 640, 480, patternColour);
        const QString noPalette = importing.mine + "/sixteen.pcx";
        writePcxFile(QFile::encodeName(noPalette).toStdString(), pcxPatternPicture(4, 1, 640, 480));
        PictureImportDialog* dialog = importing.open(painting);
        dialog->setPaletteFile(noPalette);
        QCOMPARE(dialog->noteText(), noPalette +
                                         " has no 256-colour palette: the colours must come "
                                         "from an 8-bit PCX that carries them at its end, "
                                         "as the game's cockpit pictures do.");
        QVERIFY(!importing.saveEnabled());

        // A picture whose header claims 100000 pixels a line is refused
        // before its pixels are decoded (a BMP: its header has no checksum
        // to mend); a cut-off PNG does not decode.
        writePainting(importing.mine + "/small.bmp", 4, 3, patternColour, "bmp");
        QByteArray huge = fileBytes(importing.mine + "/small.bmp");
        huge.replace(18, 4, QByteArray::fromHex("a0860100"));  // the width, little-endian
        writeFile(importing.mine + "/huge.bmp", huge);
        dialog->setPictureFile(importing.mine + "/huge.bmp");
        QVERIFY2(dialog->noteText().contains("says it is 100000x3 pixels"),
                 qPrintable(dialog->noteText()));
        const QByteArray png = fileBytes(painting);
        writeFile(importing.mine + "/cut.png", png.left(png.size() / 2));
        dialog->setPictureFile(importing.mine + "/cut.png");
        QVERIFY2(dialog->noteText().startsWith("Cannot decode"), qPrintable(dialog->noteText()));
        QVERIFY(dialog->pcx().empty());
    }

    // TIFF comes through Qt's image plug-ins.
    void aTiffIsRead() {
        if (!QImageReader::supportedImageFormats().contains("tiff"))
            QFAIL("Qt reads no TIFF: scripts/install-deps installs qt6-image-formats-plugins");
        Importing importing;
        const QString painting = importing.mine + "/painting.tif";
        writePainting(painting, 640, 480, patternColour, "tiff");
        PictureImportDialog* dialog = importing.open(painting);
        importing.save(importing.mine + "/from-tiff.pcx");
        QVERIFY(pcxIndices(importing.mine + "/from-tiff.pcx") == patternIndices(640, 480));
        QVERIFY(!dialog->isVisible());
    }

    // Export Picture is an output like any other: onto the game's own picture
    // (in another letter case too) it is refused and the picture stays.
    void exportNeverWritesTheGamesPicture() {
        Importing importing;
        importing.app.main->show();
        const QString cockpit = writePicture(importing.mine + "/cockpit.pcx", 640, 480);
        importing.app.main->session().setPendingFileName(cockpit);
        importing.app.trigger(Commands::OpenPicture);
        const QString game = importing.game + "/BITMAPS/CPITHI.PCX";
        const QByteArray before = fileBytes(game);
        for (const QString& target : {game, importing.game + "/BITMAPS/cpitlow.pcx"}) {
            importing.app.prompts.clear();
            importing.app.prompts.chooseFilter("Cockpit picture alone, at its own size (*.png)");
            importing.app.prompts.answerFileDialog(target);
            importing.app.trigger(Commands::ExportPicture);
            QVERIFY2(importing.app.prompts.shown.join("\n").contains("one of the game's files"),
                     qPrintable(importing.app.prompts.shown.join("\n")));
        }
        QVERIFY(fileBytes(game) == before);
        QVERIFY(!QFileInfo::exists(importing.game + "/BITMAPS/cpitlow.pcx.png"));
    }

    // The round trip: the cockpit picture alone goes out as a PNG of its own
    // pixels, and comes back in as the very same indices.
    void thePlainPictureGoesOutAndComesBack() {
        Importing importing;
        importing.app.main->show();
        const QString cockpit = writePicture(importing.mine + "/cockpit.pcx", 640, 480);
        importing.app.main->session().setPendingFileName(cockpit);
        importing.app.trigger(Commands::OpenPicture);
        importing.app.main->zoomBox()->setCurrentIndex(3);

        importing.app.prompts.chooseFilter("Cockpit picture alone, at its own size (*.png)");
        importing.app.prompts.answerFileDialog(importing.mine + "/out");
        importing.app.trigger(Commands::ExportPicture);
        const QImage exported = QImageReader(importing.mine + "/out.png").read();
        QCOMPARE(exported.size(), QSize(640, 480));
        for (int y = 0; y < 480; y += 7)
            for (int x = 0; x < 640; x += 3) QCOMPARE(exported.pixel(x, y), patternColour(x, y));

        PictureImportDialog* dialog = importing.open(importing.mine + "/out.png");
        dialog->setPaletteFile(cockpit);
        importing.save(importing.mine + "/back.pcx");
        QVERIFY(pcxIndices(importing.mine + "/back.pcx") == patternIndices(640, 480));
    }
};

PITWRIGHT_GUI_TEST(PictureImportTest)
#include "picture_import_test.moc"
