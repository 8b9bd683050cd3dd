// SPDX-License-Identifier: GPL-3.0-or-later
// How the frame looks: the toolbar's pictures, the program's icon on every
// window, and texts that fit the small fixed windows they are in.
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "gui/app/about_box.h"
#include "gui/app/first_run_dialog.h"
#include "gui/app/main_window.h"
#include "gui/app/startup.h"
#include "gui/document/session.h"
#include "gui/editor/displays_window.h"
#include "gui/editor/editor_window.h"
#include "gui/prompts/qt_prompts.h"
#include "gui/resources/icons.h"
#include "gui/support/app_fixture.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// Twelve object names looked up on the main window. Each must name a tool button whose normal
// picture differs from that of every name before it in this list.
const char* const ToolbarButtons[] = {"BitBtn1",      "BitBtn3", "BitBtn11", "SpeedButton1",
                                      "SpeedButton2", "Button1", "BitBtn2",  "BitBtn7",
                                      "BitBtn10",     "BitBtn5", "BitBtn8",  "BitBtn4"};

// Summary of one rendered pixmap. The toolbar test compares it between an icon's Normal and
// Disabled modes.
struct PictureStats {
    double opacity = 0;    // mean alpha of the picture, 0..255
    int strongestHue = 0;  // the largest colour saturation of a visible pixel
};

// Converts to ARGB32 so that pixelColor yields each pixel's alpha, then sums alpha over all
// pixels. Saturation counts only for pixels with alpha above 32, so faint edge pixels cannot make
// a grey picture look coloured. For example, a 2x2 image with alphas 255, 255, 0 and 0 gives an
// opacity of 127.5.
PictureStats statsOf(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    PictureStats stats;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            stats.opacity += colour.alpha();
            if (colour.alpha() > 32)
                stats.strongestHue = std::max(stats.strongestHue, colour.hsvSaturation());
        }
    // The max with 1 keeps an empty pixmap from dividing by zero; its opacity then stays 0.
    stats.opacity /= std::max(1, image.width() * image.height());
    return stats;
}

// Renders at 32 pixels in one fixed format so that two icons can be compared with QImage equality,
// pixel by pixel.
QImage asImage(const QIcon& icon) {
    return icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class FrameLooksTest : public QObject {
    Q_OBJECT
private slots:
    // Every button a picture of its own; disabled it is plainly paler and grey.
    void toolbarPicturesWithVisibleDisabledStates() {
        AppFixture app;
        QList<QImage> seen;
        for (const char* name : ToolbarButtons) {
            auto* button = app.main->findChild<QToolButton*>(name);
            QVERIFY2(button, name);
            const QIcon icon = button->icon();
            QVERIFY2(!icon.isNull(), name);
            const QPixmap normal = icon.pixmap(QSize(18, 18), QIcon::Normal);
            const QPixmap disabled = icon.pixmap(QSize(18, 18), QIcon::Disabled);
            const PictureStats on = statsOf(normal);
            const PictureStats off = statsOf(disabled);
            // The normal picture must really be there: a mean alpha above 20 of 255.
            QVERIFY2(on.opacity > 20, name);
            // Disabled must keep under half the normal mean alpha. A normal mean of 120 requires a
            // disabled mean below 60.
            QVERIFY2(off.opacity < on.opacity * 0.5, name);
            // No visible disabled pixel may have a saturation of 40 or more out of 255, so the
            // disabled picture reads as grey.
            QVERIFY2(off.strongestHue < 40, name);
            const QImage image = normal.toImage();
            // Equality is pixel-wise, so two buttons sharing one picture fail here under the later
            // button's name.
            QVERIFY2(!seen.contains(image), name);
            seen << image;
        }
        // The "1:1" button keeps its caption.
        QCOMPARE(app.main->findChild<QToolButton*>("BitBtn6")->text(), QString("1:1"));
        // An unknown picture name gives a null icon, not a fallback picture.
        QVERIFY(commandIcon("no-such-picture").isNull());
    }

    void everyWindowCarriesTheProgramIcon() {
        // The program icon goes through the same 32-pixel rendering as every window icon, so the
        // comparison is between like images.
        const QImage program = asImage(programIcon());
        QVERIFY(!program.isNull());
        AppFixture app;
        MainWindow& main = *app.main;
        main.show();
        // startUp is given an empty string and a zero pair. The splash it returns is owned here
        // and destroyed when the test ends.
        std::unique_ptr<SplashWindow> splash(startUp(main, QString(), {0, 0}));
        app.openPatternPicture("c.pcx", false);
        // The windows come from accessors. A null one fails at QVERIFY(window) before its icon is
        // read.
        const QList<QWidget*> windows = {&main,
                                         splash.get(),
                                         main.aboutBox(),
                                         main.firstRunDialog(),
                                         main.displaysWindow(),
                                         main.editorWindow()};
        for (QWidget* window : windows) {
            QVERIFY(window);
            // The window's object name labels the failure.
            QVERIFY2(asImage(window->windowIcon()) == program, qPrintable(window->objectName()));
        }
    }

    // Texts are checked with a large desktop font too, where cutting shows first.
    void textsFitTheirWindows_data() {
        // A value of 0 keeps the application font unchanged; 13 sets a 13-point size.
        QTest::addColumn<qreal>("points");
        QTest::newRow("desktop font") << 0.0;
        QTest::newRow("large font") << 13.0;
    }
    void textsFitTheirWindows() {
        QFETCH(qreal, points);
        // The font is saved so it can be restored after the inner block. That block makes the
        // fixture and its windows die before the original font returns.
        const QFont original = QApplication::font();
        QFont font = original;
        if (points > 0) font.setPointSizeF(points);
        // The font is set before the fixture is built, so every widget it creates starts with the
        // chosen size.
        QApplication::setFont(font);
        {
            AppFixture app;
            MainWindow& main = *app.main;
            // A 1200x900 main window gives the MDI area the room the Displays window must fit in
            // later.
            main.resize(1200, 900);
            main.show();

            // The About box keeps its size and its last sentence.
            QWidget* about = main.aboutBox();
            about->show();
            // The size stays 389x239 even at 13 points, so the text has to fit rather than the box
            // grow.
            QCOMPARE(about->size(), QSize(389, 239));
            auto* notice = about->findChild<QLabel*>("LegalNotice");
            QVERIFY(notice->text().endsWith("Back up GP2.EXE before patching it."));
            // heightForWidth gives the height the wrapped text needs at the label's present width.
            // Not exceeding the actual height means no line is cut off.
            QVERIFY(notice->heightForWidth(notice->width()) <= notice->height());
            // A floor of 7 points stops the label from fitting only by shrinking its font.
            QVERIFY(notice->font().pointSizeF() >= 7);
            // The licence, whole, beside the button.
            auto* licence = about->findChild<QLabel*>("LicenceNotice");
            QVERIFY(licence->text().contains("GNU GPL, version 3 or later"));
            QVERIFY(licence->heightForWidth(licence->width()) <= licence->height());
            // The licence label and the button must not share any pixel of their geometries.
            QVERIFY(!licence->geometry().intersects(
                about->findChild<QPushButton*>("Button1")->geometry()));
            about->hide();

            // The splash's caption is on its progress bar, not under it.
            std::unique_ptr<SplashWindow> splash(startUp(main, QString(), {0, 0}));
            // The caption is the progress bar's own text, drawn on the bar itself.
            QCOMPARE(splash->ProgressBar1->text(), QString("Initializing ..."));
            QVERIFY(splash->ProgressBar1->isTextVisible());
            // A label may overlap the bar only if it has another parent. Geometries of widgets
            // with different parents are in different coordinates and cannot be compared.
            for (QLabel* label : splash->findChildren<QLabel*>())
                QVERIFY(!label->geometry().intersects(splash->ProgressBar1->geometry()) ||
                        label->parentWidget() != splash->ProgressBar1->parentWidget());

            // Displays On/Off: the desktop's font, every caption whole, and
            // placed in the main window's work area rather than over its menus.
            DisplaysWindow* displays = main.displaysWindow();
            // The command shows the Displays window. processEvents lets the showing and layout
            // happen before sizes are read.
            app.trigger(Commands::ShowDisplaySelection);
            QApplication::processEvents();
            auto* list = displays->findChild<QListWidget*>("RxCheckListBox1");
            // The list must follow the application font, so in the large-font row it is 13 points
            // too.
            QCOMPARE(list->font().pointSizeF(), QApplication::font().pointSizeF());
            QVERIFY(displays->width() >= 143);
            // Its caption whole on a title bar that also holds three boxes.
            QVERIFY(displays->width() >=
                    displays->fontMetrics().horizontalAdvance("Displays On/Off") +
                        6 * displays->fontMetrics().height());
            // The height is fixed at 303 whatever the font.
            QCOMPARE(displays->height(), 303);
            // Each line needs its text advance plus the check indicator's width to fit in the
            // viewport width minus the scroll bar's width.
            const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorWidth);
            const int room = list->viewport()->width() - list->verticalScrollBar()->width();
            for (int line = 0; line < list->count(); ++line)
                QVERIFY2(
                    list->fontMetrics().horizontalAdvance(list->item(line)->text()) + indicator <=
                        room,
                    qPrintable(list->item(line)->text()));
            // The work area is the MDI area as a global rectangle; the window's geometry must lie
            // wholly inside it.
            const QRect work(main.mdiArea()->mapToGlobal(QPoint(0, 0)), main.mdiArea()->size());
            QVERIFY(work.contains(displays->geometry()));
        }
        // Restoring the font here means the next data row and later tests start from the desktop
        // font.
        QApplication::setFont(original);
    }

    // Each filter's pattern is shown once; Qt reads it from the last brackets.
    void fileFilterShowsEachPatternOnce_data() {
        // Each row holds a pipe-separated pairs string and the ";;"-joined Qt filter text that
        // qtNameFilters must return for it.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("shown");
        // The description already ends in bracketed patterns, so nothing is appended, even though
        // the case differs from the pattern after the pipe.
        QTest::newRow("pattern in the description") << "PCX Files (*.PCX)|*.pcx"
                                                    << "PCX Files (*.PCX)";
        QTest::newRow("exact file name") << "GP2 Executable (GP2.EXE)|GP2.EXE"
                                         << "GP2 Executable (GP2.EXE)";
        // Descriptions without brackets get their pattern appended in brackets, and the pairs are
        // joined with ";;".
        QTest::newRow("description without pattern")
            << "Pitwright Files|*.zlt|PCX Files|*.pcx"
            << "Pitwright Files (*.zlt);;PCX Files (*.pcx)";
        // Brackets that hold no wildcard do not count as the pattern. The patterns are still
        // appended, with the ";" between them turned into a space.
        QTest::newRow("another pattern in brackets") << "Pictures (PCX)|*.pcx;*.bmp"
                                                     << "Pictures (PCX) (*.pcx *.bmp)";
    }
    void fileFilterShowsEachPatternOnce() {
        QFETCH(QString, filter);
        QFETCH(QString, shown);
        QCOMPARE(qtNameFilters(filter), shown);
    }

    // The save dialog tells which of its file types the player picked, in
    // the words the caller wrote (a description without its pattern too).
    void saveDialogTellsTheChosenFileType() {
        QTemporaryDir folder;
        QtPrompts prompts;
        // The zero-delay timer runs once an event loop turns, which happens while saveFileName
        // waits on the modal dialog. This lets the lambda find the dialog and answer it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // This is the second filter, which already carries its brackets, so its shown text
            // equals the caller's description. The first filter is shown as "Shown (*.png)".
            dialog->selectNameFilter("Alone (*.png)");
            dialog->selectFile(folder.filePath("out.png"));
            static_cast<QDialog*>(dialog)->accept();
        });
        QString chosen;
        const QString path = prompts.saveFileName(
            nullptr, "Save", folder.path(), "Shown|*.png|Alone (*.png)|*.png", "png", &chosen);
        QCOMPARE(path, folder.filePath("out.png"));
        // The chosen type comes back in the caller's own words, not rewritten.
        QCOMPARE(chosen, QString("Alone (*.png)"));
    }
};

PITWRIGHT_GUI_TEST(FrameLooksTest)
#include "frame_looks_test.moc"
