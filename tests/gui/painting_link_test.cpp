// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's loop: the open picture shown again when it is saved on disk
// (in place and by rename), the painting an imported picture came from
// imported again at each save into the picture, the editing kept meanwhile;
// a painting or picture that cannot be read leaves the last good picture and
// says why; a picture another program changed is not replaced unasked; the
// link shown and dropped.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <filesystem>

#include "core/layout_patch.h"
#include "core/pcx.h"
#include "demo/demo_game.h"
#include "gui/settings/settings.h"
#include "gui/pictureimport/painting_watch.h"
#include "gui/pictureimport/picture_import_dialog.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"
#include "gui/support/windows.h"
#include "painting/openraster.h"
#include "support/gp2_exe_standin.h"
#include "support/pcx_fixtures.h"
#include "support/zlt_fixtures.h"

namespace PaintingLinkChecks {

using namespace Pitwright;
using namespace Pitwright::Testing;

// The fixture palette's colour of the pattern at (x + shift, y): a painting
// that maps onto known indices exactly.
QRgb shiftedPatternColour(int x, int y, int shift) {
    static const PcxPalette palette = pcxDistinctPalette();
    const auto at = static_cast<std::size_t>(3 * pcxPatternIndex(x + shift, y, 256));
    return qRgb(palette[at], palette[at + 1], palette[at + 2]);
}

QByteArray pngOf(int width, int height, int shift) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, shiftedPatternColour(x, y, shift));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) qFatal("no PNG: %s", qPrintable(writer.errorString()));
    return bytes;
}

QByteArray bytesOf(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

// A save by rename, as GIMP and Krita do: a new file beside, renamed over.
void saveByRename(const QString& path, const QByteArray& bytes) {
    const QString beside = path + ".saving";
    writeFile(beside, bytes);
    std::filesystem::rename(QFile::encodeName(beside).toStdString(),
                            QFile::encodeName(path).toStdString());
}

// Whether the PCX file holds the pattern shifted so, at every pixel.
bool holdsPattern(const QString& path, int shift) {
    PcxPalette table{};
    const auto bitmap = PcxDecoder(table).LoadFromFile(QFile::encodeName(path).toStdString());
    if (!bitmap || bitmap->width != 640 || bitmap->height != 480) return false;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (bitmap->topDownRow(y)[x] != pcxPatternIndex(x + shift, y, 256)) return false;
    return true;
}

// The editor's picture shows the pattern shifted so (sampled).
bool showsPattern(const CockpitDocument& document, int shift) {
    const QImage& picture = document.picture();
    if (picture.size() != QSize(640, 480)) return false;
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 5)
            if (picture.pixel(x, y) != (shiftedPatternColour(x, y, shift) | 0xff000000u))
                return false;
    return true;
}

// A configured game whose cockpit pictures carry the fixture palette, a
// painting imported into mine/cockpit.pcx and open in the editor, a layout
// shown on it and one display moved (an unsaved edit), at 200 %.
struct LinkingPainting {
    AppFixture app;
    QString game = app.path("game");
    QString painting = app.path("mine/painting.png");
    QString picture = app.path("mine/cockpit.pcx");
    PaintingWatch* watch = nullptr;

    LinkingPainting() {
        writeFile(game + "/GP2.EXE", "MZ");
        writePicture(game + "/BITMAPS/CPITHI.PCX", 640, 480);
        Settings::setGameExe(game + "/GP2.EXE");
        writeFile(painting, pngOf(640, 480, 0));
        watch = app.main->findChild<PaintingWatch*>("PaintingWatch");
        QVERIFY(watch);
        watch->setSettleTime(10);
    }
    void importAndEdit() {
        app.prompts.answerFileDialog(painting);
        app.trigger("ImportPicture1");
        auto* dialog = topLevel<PictureImportDialog>("FormImportPicture");
        dialog->waitForImport();
        app.prompts.answerFileDialog(picture);
        dialog->findChild<QPushButton*>("ButtonSave")->click();
        QCOMPARE(document().picturePath(), picture);
        QVERIFY(holdsPattern(picture, 0));
        edit();
    }
    void edit() {
        app.showLayout(zltFixtureLayout(CockpitResolution::SVGA), 230);
        document().select(&instrumentByNumber(3));
        document().moveSelection({2, 1});
        app.main->zoom().setZoomIndex(2);
        layout = document().CurrentLayout();
        steps = document().undoStack().count();
    }
    // The editing survives every change of the picture.
    void checkEditKept() {
        QCOMPARE(document().CurrentLayout(), layout);
        QCOMPARE(document().undoStack().count(), steps);
        QCOMPARE(document().selected(), &instrumentByNumber(3));
        QCOMPARE(app.main->zoom().ZoomIndex(), 2);
        QVERIFY(document().isModified());
        QCOMPARE(document().picturePath(), picture);
    }
    CockpitDocument& document() { return app.main->document(); }
    QString linkPanel() const { return app.main->statusText(StatusPanels::Link); }

    CockpitLayout layout{};
    int steps = 0;
};

class PaintingLinkTest : public QObject {
    Q_OBJECT
private slots:
    // The picture itself saved from a paint program, in place and by
    // rename: shown again, the editing kept; one of another size or that
    // does not decode leaves the last good picture and says why.
    void theOpenPictureFollowsItsFile() {
        LinkingPainting linking;
        const QString picture = linking.app.openPatternPicture("cockpit.pcx");
        linking.picture = picture;
        linking.edit();
        QCOMPARE(linking.linkPanel(), QString());

        writeFile(picture, bytesOf(pcxSingleColourFile(640, 480, 7)));
        QTRY_COMPARE(linking.document().picture().pixelIndex(10, 10), 7);
        linking.checkEditKept();
        saveByRename(picture, bytesOf(pcxSingleColourFile(640, 480, 9)));
        QTRY_COMPARE(linking.document().picture().pixelIndex(300, 200), 9);
        linking.checkEditKept();
        // Saved again after the rename: still followed.
        writeFile(picture, bytesOf(pcxSingleColourFile(640, 480, 11)));
        QTRY_COMPARE(linking.document().picture().pixelIndex(0, 0), 11);

        writeFile(picture, bytesOf(pcxSingleColourFile(320, 200, 4)));
        QTRY_VERIFY(linking.linkPanel().contains("320x200"));
        QVERIFY(linking.linkPanel().contains("The last good picture stays."));
        writeFile(picture, "half a picture");
        QTRY_VERIFY(linking.linkPanel().contains("is no picture that can be decoded"));
        QCOMPARE(linking.document().picture().pixelIndex(0, 0), 11);
        linking.checkEditKept();
        QCOMPARE(linking.app.prompts.shown, QStringList());
    }

    // Import Picture's Save links the picture to the painting: each save of
    // the painting, by rename and in place, is imported again with the same
    // settings, written into the picture and shown.
    void eachSaveOfThePaintingIsImportedAgain() {
        LinkingPainting linking;
        QVERIFY(!linking.app.main->command("UnlinkPainting1")->isEnabled());
        linking.importAndEdit();
        QVERIFY(linking.document().paintingLink().has_value());
        QCOMPARE(linking.linkPanel(), QString("Linked to painting.png"));
        QVERIFY(linking.app.main->editorWindow()->windowTitle().endsWith(
            QString::fromUtf8(" \u2190 painting.png")));
        QVERIFY(linking.app.main->command("UnlinkPainting1")->isEnabled());

        saveByRename(linking.painting, pngOf(640, 480, 1));
        QTRY_VERIFY(holdsPattern(linking.picture, 1));
        QTRY_VERIFY(showsPattern(linking.document(), 1));
        QVERIFY(linking.linkPanel().startsWith("painting.png imported again into cockpit.pcx"));
        linking.checkEditKept();

        writeFile(linking.painting, pngOf(640, 480, 2));
        QTRY_VERIFY(showsPattern(linking.document(), 2));
        QVERIFY(holdsPattern(linking.picture, 2));
        linking.checkEditKept();

        // Half written, or of another size with no scaling chosen: nothing changes.
        const QByteArray whole = pngOf(640, 480, 3);
        writeFile(linking.painting, whole.left(whole.size() / 2));
        QTRY_VERIFY(linking.linkPanel().startsWith("painting.png cannot be imported"));
        QVERIFY(linking.linkPanel().endsWith("The last good picture stays."));
        writeFile(linking.painting, pngOf(320, 200, 3));
        QTRY_VERIFY(linking.linkPanel().contains("is 320x200, and the picture takes 640x480"));
        QVERIFY(holdsPattern(linking.picture, 2));
        QVERIFY(showsPattern(linking.document(), 2));
        linking.checkEditKept();
        QCOMPARE(linking.app.prompts.shown,
                 QStringList({"open: Import Picture", "save: Save Imported Picture"}));

        // Dropped: the painting's saves reach the picture no more.
        linking.app.trigger("UnlinkPainting1");
        QVERIFY(!linking.document().paintingLink().has_value());
        QCOMPARE(linking.linkPanel(), QString());
        QVERIFY(!linking.app.main->editorWindow()->windowTitle().contains(QChar(0x2190)));
        QVERIFY(!linking.app.main->command("UnlinkPainting1")->isEnabled());
        writeFile(linking.painting, pngOf(640, 480, 4));
        linking.watch->checkFiles();
        QVERIFY(holdsPattern(linking.picture, 2));
    }

    // Another program wrote the picture after the link did: its work is not
    // replaced without asking; "No" keeps it and drops the link, "Yes"
    // imports the painting over it.
    void aPictureChangedElsewhereIsNotReplacedUnasked() {
        for (const bool replace : {false, true}) {
            LinkingPainting linking;
            linking.importAndEdit();
            const QByteArray theirs = bytesOf(pcxSingleColourFile(640, 480, 5));
            writeFile(linking.picture, theirs);
            QTRY_COMPARE(linking.document().picture().pixelIndex(1, 1), 5);

            linking.app.prompts.answerConfirm(replace);
            writeFile(linking.painting, pngOf(640, 480, 1));
            QTRY_COMPARE(linking.app.prompts.shown.size(), 3);
            QCOMPARE(linking.app.prompts.shown[2],
                     "confirm: " + linking.picture +
                         " was changed by another program since it was imported from "
                         "painting.png. Replace it with the painting imported again?");
            if (replace) {
                QTRY_VERIFY(holdsPattern(linking.picture, 1));
                QVERIFY(showsPattern(linking.document(), 1));
                QVERIFY(linking.document().paintingLink().has_value());
            } else {
                QTRY_VERIFY(!linking.document().paintingLink().has_value());
                QCOMPARE(fileBytes(linking.picture), theirs);
                QCOMPARE(linking.linkPanel(), QString("The link to painting.png is dropped: "
                                                      "cockpit.pcx keeps the other program's "
                                                      "changes."));
            }
            linking.checkEditKept();
        }
    }

    // A painting dropped on the window goes to Import Picture; a cockpit
    // picture dropped opens in the editor.
    void aDroppedFileIsImportedOrOpened() {
        LinkingPainting linking;
        const auto drop = [&](const QString& file) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(file)});
            QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(linking.app.main.get(), &enter);
            QDropEvent event(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(linking.app.main.get(), &event);
            return enter.isAccepted() && event.isAccepted();
        };
        QVERIFY(drop(linking.painting));
        auto* dialog = topLevel<PictureImportDialog>("FormImportPicture");
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->pictureFile(), linking.painting);
        dialog->findChild<QPushButton*>("ButtonClose")->click();

        QVERIFY(drop(linking.game + "/BITMAPS/CPITHI.PCX"));
        QCOMPARE(linking.document().picturePath(), linking.game + "/BITMAPS/CPITHI.PCX");
        QCOMPARE(linking.app.prompts.shown, QStringList());
        QCOMPARE(linking.app.main->session().PendingFileName(), QString());
    }

    // The displays' outlines over the result, at 1:1 and 2:1: where the
    // editor shows them on a picture of that resolution, else where GP2.EXE
    // puts every display; none until asked for.
    void theResultShowsTheDisplaysOverIt() {
        for (const bool fromEditor : {true, false}) {
            LinkingPainting linking;
            const std::filesystem::path exe =
                QFile::encodeName(linking.game + "/GP2.EXE").toStdString();
            writeGp2ExeStandin(exe, DemoGameExeSize, StandinFill::Pattern);
            QVERIFY(!writeLayoutToGameExe(exe, CockpitResolution::SVGA,
                                          demoLayout(CockpitResolution::SVGA)));
            const CockpitLayout layout = fromEditor ? zltFixtureLayout(CockpitResolution::SVGA)
                                                    : demoLayout(CockpitResolution::SVGA);
            const int lcdUnitX =
                fromEditor ? 200 : resolutionInfo(CockpitResolution::SVGA).lcdUnitXFromGame;
            if (fromEditor) {
                linking.app.openPatternPicture("open.pcx");
                linking.app.showLayout(layout, lcdUnitX);
                linking.document().setVisible(instrumentByNumber(5), false);
            }
            // One colour of the palette that is not the displays' colour.
            const PcxPalette palette = pcxDistinctPalette();
            const QRgb plain = qRgb(palette[3 * 40], palette[3 * 40 + 1], palette[3 * 40 + 2]);
            QImage flat(640, 480, QImage::Format_RGB32);
            flat.fill(plain);
            QVERIFY(flat.save(linking.painting, "png"));
            linking.app.prompts.answerFileDialog(linking.painting);
            linking.app.trigger("ImportPicture1");
            auto* dialog = topLevel<PictureImportDialog>("FormImportPicture");
            dialog->waitForImport();
            const QRgb outline = Settings::maskColour().rgb();
            QVERIFY(outline != plain);
            for (const int scale : {1, 2}) {
                dialog->findChild<QComboBox*>("ViewScaleBox")->setCurrentIndex(scale);
                const auto shown = [&] {
                    return dialog->findChild<QLabel*>("PreviewView")->pixmap().toImage();
                };
                QCOMPARE(shown().size(), QSize(640, 480) * scale);
                QCOMPARE(shown().pixel(0, 0), plain);
                dialog->findChild<QCheckBox*>("OutlinesBox")->setChecked(true);
                const QImage view = shown();
                int outlined = 0;
                for (int number = 0; number < InstrumentCount; ++number) {
                    const Instrument& display = instrumentByNumber(number);
                    const QPoint at(display.isDisplayUnit() ? lcdUnitX : layout[display.xIndex],
                                    layout[display.yIndex]);
                    const PixelSize size = display.baseSize(CockpitResolution::SVGA);
                    const QPoint last =
                        at * scale + QPoint(size.width, size.height) * scale - QPoint(1, 1);
                    const bool hidden = fromEditor && number == 5;
                    // Both corners drawn, unless a hidden display (another's
                    // outline may cross its corner, never both).
                    const bool corners =
                        view.pixel(at * scale) == outline && view.pixel(last) == outline;
                    if (!hidden) QVERIFY2(corners, display.hint.data());
                    outlined += corners;
                }
                QCOMPARE(outlined, fromEditor ? InstrumentCount - 1 : InstrumentCount);
                dialog->findChild<QCheckBox*>("OutlinesBox")->setChecked(false);
                QCOMPARE(shown().pixel(layout[0] * scale, layout[1] * scale), plain);
            }
            dialog->findChild<QPushButton*>("ButtonClose")->click();
        }
    }

    // File > "Export Template...": the picture as the bottom layer, a layer
    // per display shown above it; imported back with that stack hidden, the
    // picture comes back as it was.
    void theTemplateCarriesThePictureAndTheDisplaysShown() {
        LinkingPainting linking;
        QVERIFY(!linking.app.main->command("ExportTemplate1")->isEnabled());
        const QString picture = linking.app.openPatternPicture("cockpit.pcx");
        linking.picture = picture;
        linking.edit();
        linking.document().setVisible(instrumentByNumber(5), false);
        QVERIFY(linking.app.main->command("ExportTemplate1")->isEnabled());
        linking.app.prompts.answerFileDialog(linking.app.path("mine/template"));
        linking.app.trigger("ExportTemplate1");
        const QByteArray written = fileBytes(linking.app.path("mine/template.ora"));
        const std::vector<std::uint8_t> file(written.begin(), written.end());
        QVERIFY(isOpenRaster(file));
        const std::vector<std::uint8_t> xml = readOpenRasterEntry(file, "stack.xml", 1 << 20);
        const QString stack = QString::fromUtf8(reinterpret_cast<const char*>(xml.data()),
                                                static_cast<qsizetype>(xml.size()));
        QCOMPARE(stack.count("<layer "), InstrumentCount);  // 29 displays and the picture
        QVERIFY(!stack.contains(QString::fromLatin1(instrumentByNumber(5).hint.data(),
                                                    qsizetype(instrumentByNumber(5).hint.size())) +
                                "\""));
        const Instrument& moved = instrumentByNumber(3);
        const QPoint at = linking.document().position(moved);
        QVERIFY(stack.contains(QStringLiteral("x=\"%1\" y=\"%2\"").arg(at.x()).arg(at.y())));
        const RgbaPicture cockpit =
            decodePng(readOpenRasterEntry(file, "data/layer30.png", 64 << 20),
                      [](std::uint32_t, std::uint32_t) {});
        QCOMPARE(cockpit.width, 640);
        for (int y = 0; y < 480; y += 11)
            for (int x = 0; x < 640; x += 13) {
                const std::uint8_t* rgba = cockpit.rgba.data() + 4 * (y * 640 + x);
                QCOMPARE(qRgb(rgba[0], rgba[1], rgba[2]), linking.document().picture().pixel(x, y));
            }
    }

    // Another picture opened ends the link; the old painting is not followed.
    void openingAnotherPictureEndsTheLink() {
        LinkingPainting linking;
        linking.importAndEdit();
        linking.app.prompts.answerChoice("&Discard");
        const QString other = linking.app.openPatternPicture("other.pcx");
        QCOMPARE(linking.document().picturePath(), other);
        QVERIFY(!linking.document().paintingLink().has_value());
        QCOMPARE(linking.linkPanel(), QString());
        writeFile(linking.painting, pngOf(640, 480, 1));
        linking.watch->checkFiles();
        QVERIFY(holdsPattern(linking.picture, 0));
    }
};

}  // namespace PaintingLinkChecks

using PaintingLinkTest = PaintingLinkChecks::PaintingLinkTest;
PITWRIGHT_GUI_TEST(PaintingLinkTest)
#include "painting_link_test.moc"
