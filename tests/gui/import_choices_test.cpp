// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's choices in Import Picture: every scaling and dithering choice
// gives the core's PCX for it, whatever came before; a newer choice stops the
// run of an older one; colours kept out by a click are remembered in ZLT.INI
// and never used, while the PCX keeps the whole palette.
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/pcx.h"
#include "core/picture_import.h"
#include "gui/pictureimport/palette_swatches.h"
#include "gui/pictureimport/picture_import_dialog.h"
#include "gui/pictureimport/picture_source.h"
#include "gui/settings/settings.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"
#include "gui/support/gui_test.h"
#include "gui/support/windows.h"
#include "support/pcx_fixtures.h"

namespace ImportChoices {

using namespace Pitwright;
using namespace Pitwright::Testing;

// A configured game whose cockpit pictures carry the fixture palette, and a
// smooth painting in colours that palette lacks.
struct ChoosingImport {
    AppFixture app;
    QString game = app.path("game");
    QString painting = app.path("mine/painting.png");

    explicit ChoosingImport(int width = 500, int height = 300) {
        writeFile(game + "/GP2.EXE", "MZ");
        writePicture(game + "/BITMAPS/CPITHI.PCX", 640, 480);
        writePicture(game + "/BITMAPS/CPITLOW.PCX", 320, 200);
        Settings::setGameExe(game + "/GP2.EXE");
        QDir().mkpath(app.path("mine"));
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y,
                               qRgb(x * 255 / width, (x + y) % 7 * 30 + y * 40 / height,
                                    255 - y * 255 / height));
        QImageWriter writer(painting, "png");
        writer.write(image);
    }
    PictureImportDialog* open() {
        app.prompts.answerFileDialog(painting);
        app.trigger(Commands::ImportPicture);
        return topLevel<PictureImportDialog>("FormImportPicture");
    }
    // What the core makes of the painting for the choice, at VGA size.
    std::vector<std::uint8_t> expected(const PictureImport& how) const {
        return importPicture(readSourcePicture(painting), pcxDistinctPalette(), how);
    }
};

class ImportChoicesTest : public QObject {
    Q_OBJECT
private slots:
    // Choices in turn, each compared with the core's own result: a switch
    // from sharp to smooth (and back) must not keep the other's scaling.
    void everyChoiceGivesTheCoresPicture() {
        ChoosingImport importing;
        PictureImportDialog* dialog = importing.open();
        dialog->setResolution(CockpitResolution::VGA);
        struct Choice {
            const char* name;
            PictureImportDialog::Scaling scaling;
            Dithering dithering;
            const char* keptOut;
        };
        const Choice choices[] = {
            {"sharp", PictureImportDialog::ScaleSharp, {}, ""},
            {"smooth", PictureImportDialog::ScaleSmooth, {}, ""},
            {"sharp again", PictureImportDialog::ScaleSharp, {}, ""},
            {"smooth, Floyd-Steinberg",
             PictureImportDialog::ScaleSmooth,
             {DitherMethod::FloydSteinberg},
             ""},
            {"smooth, serpentine at 60 %",
             PictureImportDialog::ScaleSmooth,
             {DitherMethod::FloydSteinberg, 60, true},
             ""},
            {"sharp, ordered at 50 %",
             PictureImportDialog::ScaleSharp,
             {DitherMethod::Ordered, 50},
             ""},
            {"sharp, ordered, kept out",
             PictureImportDialog::ScaleSharp,
             {DitherMethod::Ordered},
             "0-99"},
        };
        for (const Choice& choice : choices) {
            dialog->setScaling(choice.scaling);
            dialog->setDithering(choice.dithering);
            dialog->setKeptOut(parsePaletteEntries(choice.keptOut));
            const ResizeFilter filter = choice.scaling == PictureImportDialog::ScaleSmooth
                                            ? ResizeFilter::Smooth
                                            : ResizeFilter::Sharp;
            QVERIFY2(dialog->pcx() == importing.expected({320, 200, choice.dithering, filter,
                                                          parsePaletteEntries(choice.keptOut)}),
                     choice.name);
        }
    }

    // A newer choice while a large painting is being scaled: only the newest
    // result shows, also after the older run has had time to end.
    void aNewerChoiceStopsTheOlderRun() {
        ChoosingImport importing(2400, 1800);
        PictureImportDialog* dialog = importing.open();
        dialog->setResolution(CockpitResolution::VGA);
        dialog->setScaling(PictureImportDialog::ScaleSmooth);
        QVERIFY(dialog->importRunning());
        dialog->setDither(true);
        const auto wanted = importing.expected(
            {320, 200, {DitherMethod::FloydSteinberg}, ResizeFilter::Smooth, {}});
        QVERIFY(dialog->pcx() == wanted);
        QVERIFY(!dialog->importRunning());
        QTest::qWait(300);
        QVERIFY(dialog->pcx() == wanted);
        QVERIFY(!dialog->findChild<QWidget*>("ImportProgress")->isVisible());
    }

    // Clicked swatches are kept out of the picture and written to ZLT.INI; a
    // second click lets a colour back in.
    void keptOutColoursAreClickedAndRemembered() {
        ChoosingImport importing(320, 200);
        PictureImportDialog* dialog = importing.open();
        auto* swatches = dialog->findChild<PaletteSwatches*>("KeepOutSwatches");
        QVERIFY(swatches);
        for (const int entry : {5, 6, 7, 200, 6})
            QTest::mouseClick(swatches, Qt::LeftButton, {}, swatches->swatchRect(entry).center());
        const PaletteEntries wanted = parsePaletteEntries("5,7,200");
        QCOMPARE(dialog->keptOut(), wanted);
        QCOMPARE(Settings::importKeepOut(), wanted);
        QCOMPARE(importing.app.settings().readString("Import", "KeepOut", ""),
                 std::string("5,7,200"));
        const std::vector<std::uint8_t>& pcx = dialog->pcx();
        QVERIFY(pcx == importing.expected({320, 200, {}, ResizeFilter::Sharp, wanted}));
        QCOMPARE(pcxTrailingPalette(pcx), std::optional<PcxPalette>(pcxDistinctPalette()));
    }

    // Before and after: fitted, at the game's size and twice it, the two
    // pictures scrolled together.
    void theViewsShowBothPicturesAtOneScale() {
        ChoosingImport importing;
        PictureImportDialog* dialog = importing.open();
        dialog->setResolution(CockpitResolution::VGA);
        dialog->setScaling(PictureImportDialog::ScaleSharp);
        dialog->waitForImport();
        auto* scale = dialog->findChild<QComboBox*>("ViewScaleBox");
        auto* original = dialog->findChild<QLabel*>("OriginalView");
        auto* result = dialog->findChild<QLabel*>("PreviewView");
        const struct {
            int index;
            QSize original, result;
        } views[] = {{0, QSize(400, 240), QSize(400, 250)},
                     {1, QSize(320, 200), QSize(320, 200)},
                     {2, QSize(640, 400), QSize(640, 400)}};
        for (const auto& view : views) {
            scale->setCurrentIndex(view.index);
            QCOMPARE(original->pixmap().size(), view.original);
            QCOMPARE(result->pixmap().size(), view.result);
        }
        const QList<QScrollArea*> frames = dialog->findChildren<QScrollArea*>();
        QCOMPARE(frames.size(), 2);
        QTRY_VERIFY(frames[0]->horizontalScrollBar()->maximum() > 100);
        frames[0]->horizontalScrollBar()->setValue(100);
        QCOMPARE(frames[1]->horizontalScrollBar()->value(), 100);
        // At 2:1 the result is the PCX's own pixels, each twice.
        const QImage shown = result->pixmap().toImage();
        PcxPalette table{};
        const auto bitmap = PcxDecoder(table).LoadFromMemory(dialog->pcx());
        QVERIFY(bitmap);
        const std::uint8_t* entry = bitmap->colourTable.data() + 4 * bitmap->topDownRow(37)[55];
        QCOMPARE(QColor(shown.pixel(111, 75)), QColor(entry[2], entry[1], entry[0]));
    }
};

}  // namespace ImportChoices

using ImportChoicesTest = ImportChoices::ImportChoicesTest;
PITWRIGHT_GUI_TEST(ImportChoicesTest)
#include "import_choices_test.moc"
