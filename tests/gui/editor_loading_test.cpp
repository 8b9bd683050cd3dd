// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include "core/pcx_writer.h"
#include "gui/app/main_window.h"
#include "gui/editor/cockpit_picture.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/displays_window.h"
#include "gui/editor/editor_window.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"
#include "support/pcx_fixtures.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// A failed open makes QVERIFY record the failure and return from this helper only, so the calling
// test keeps running and fails on its later checks.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A command, or a toolbar control with a rule of its own (BitBtn8).
bool enabled(MainWindow& main, const char* name) {
    // Names that are registered commands report their action's state; any other name is looked up
    // as a child widget of the toolbar by its object name.
    if (QAction* action = main.command(name)) return action->isEnabled();
    return main.toolbar()->findChild<QWidget*>(name)->isEnabled();
}

// With a pending file name set, OpenPicture opens that path without showing the file dialog;
// opensPicturesByTheirWidth checks that the name is cleared again afterwards.
void openPcx(AppFixture& app, const QString& path) {
    app.main->session().setPendingFileName(path);
    app.trigger(Commands::OpenPicture);
}

}  // namespace

// Every test builds its own AppFixture, so settings, files, prompts and windows start fresh in
// each one, and scripted dialog answers must be queued before the command that asks.
class EditorLoadingTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the picture's size, whether the document should count it as SVGA, and the
    // display area the editor should take.
    void opensPicturesByTheirWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("svga");
        QTest::addColumn<QSize>("area");
        QTest::newRow("SVGA") << 640 << 480 << true << QSize(640, 480);
        QTest::newRow("VGA") << 320 << 200 << false << QSize(320, 200);
        // Only the header's Xmax decides: a 640 x 400 picture is SVGA.
        QTest::newRow("640x400") << 640 << 400 << true << QSize(640, 480);
    }
    void opensPicturesByTheirWidth() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, svga);
        QFETCH(QSize, area);
        AppFixture app;
        MainWindow& main = *app.main;
        // The picture is written under the fixture's own folder, so the expected title, LastPath
        // and recent-file entries are all built from app.path().
        const QString path = writePicture(app.path("pics/cockpit.pcx"), width, height);
        openPcx(app, path);

        QVERIFY(app.prompts.shown.isEmpty());
        EditorWindow* editor = main.editorWindow();
        QVERIFY(editor);
        // The file name first: a title bar as narrow as a VGA picture cuts the end.
        QCOMPARE(editor->windowTitle(), "cockpit.pcx (" + app.path("pics") + ")");
        QCOMPARE((main.document().resolution() == CockpitResolution::SVGA), svga);
        QVERIFY(main.document().hasPicture());
        // The image label and the scroll widget both take the resolution's full area, which is 640
        // x 480 for the 640 x 400 row, not the picture's own height.
        QCOMPARE(editor->Image1()->size(), area);
        QCOMPARE(editor->widget()->size(), area);
        // The whole picture shows: the window's frame is around it, not over it.
        QCOMPARE(editor->contentsRect().size(), area);
        QCOMPARE(main.session().PendingFileName(), QString());
        QCOMPARE(main.document().picturePath(), path);
        QCOMPARE(main.session().RecentFiles().value(0), path);
        QCOMPARE(main.zoomBox()->currentText(), QString("100%"));
        // The zoom combo's text and the zoom index are checked together, so a reset of one without
        // the other fails here.
        QCOMPARE(main.zoom().ZoomIndex(), 1);
        // LastPath keeps the picture's folder with a trailing separator, while CurrentPCXFile
        // keeps the full file path.
        QCOMPARE(app.settings().readString("Paths", "LastPath", ""),
                 app.path("pics/").toStdString());
        QCOMPARE(app.settings().readString("CurrentPCXFile", "Location", ""), path.toStdString());
        // The picture is shown pixel for pixel, with its own palette.
        QCOMPARE(editor->Image1()->image().size(), QSize(width, height));
        const QImage shown = editor->Image1()->grab().toImage();
        // At 100% zoom, a pixel of the rendered widget must match the same pixel of the decoded
        // image, so a wrong palette or an offset changes the colour.
        QCOMPARE(shown.pixelColor(7, 3), editor->Image1()->image().pixelColor(7, 3));
        // A picture shows no shapes until a layout is loaded.
        for (CockpitShape* shape : editor->shapes()) QVERIFY(!shape->isVisibleTo(editor));
        // These checks set which commands a freshly loaded picture turns on and which ones stay
        // off.
        QVERIFY(enabled(main, "BitBtn6") && enabled(main, "FileOpenItem") &&
                enabled(main, "LoadMaskfromGP21"));
        QVERIFY(!enabled(main, "BitBtn2") && !enabled(main, "PatchGP21"));
    }

    void askingForTheFileAndCancelling() {
        AppFixture app;
        MainWindow& main = *app.main;
        // This stored LastPath must reach the file dialog as its starting folder.
        app.settings().writeString("Paths", "LastPath", "/pictures/");
        const QString first = writePicture(app.path("a.pcx"), 320, 200);
        app.prompts.answerFileDialog(first);
        app.trigger(Commands::OpenPicture);
        QCOMPARE(app.prompts.lastDialogTitle, QString("Please select Cockpit File"));
        QCOMPARE(app.prompts.lastDialogFilter, QString("PCX Files (*.PCX)|*.pcx"));
        QCOMPARE(app.prompts.lastDialogFolder, QString("/pictures/"));
        EditorWindow* editor = main.editorWindow();
        QVERIFY(editor);

        // An empty answer stands for cancelling: the same editor must stay, its picture still
        // loaded, and no prompt may appear that the test did not prepare.
        app.prompts.answerFileDialog("");  // cancel
        app.trigger(Commands::OpenPicture);
        QCOMPARE(main.editorWindow(), editor);
        QVERIFY(main.document().hasPicture());
        QVERIFY(app.prompts.unexpected.isEmpty());
    }

    void wrongWidthKeepsThePreviousSize() {
        AppFixture app;
        MainWindow& main = *app.main;
        // An 800 x 600 picture fits neither resolution, so it is refused with the message below.
        const QString odd = writePicture(app.path("big.pcx"), 800, 600);
        openPcx(app, odd);
        QCOMPARE(app.prompts.shown,
                 QStringList{"error: " + odd +
                             " has incorrect values for use in GP2 or PCX file is corrupt"});
        // Nothing was loaded before in this run: the window shows no picture.
        QCOMPARE(main.editorWindow()->Image1()->size(), QSize(0, 0));

        // A valid VGA picture is loaded first so the second refusal can show that the earlier size
        // and resolution survive.
        openPcx(app, writePicture(app.path("vga.pcx"), 320, 200));
        // Clearing here makes the count below cover only the second refusal.
        app.prompts.clear();
        openPcx(app, odd);
        QCOMPARE(app.prompts.shown.size(), 1);
        QCOMPARE(main.editorWindow()->Image1()->size(), QSize(320, 200));
        QVERIFY(!(main.document().resolution() == CockpitResolution::SVGA));
    }

    void unreadableFilesNeverCrash_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");  // empty: the editor opens empty
        // An empty row writes no file at all (see the test body), and %1 in the message is filled
        // with the path.
        QTest::newRow("missing") << QByteArray()
                                 << "default error: Cannot open file \"%1\": it does not exist.";
        // Nine bytes are too few for a header, so the read runs past the end of the file.
        QTest::newRow("9 bytes") << QByteArray(9, '\x0a')
                                 << "default error: Read beyond end of file.";
        // A header whose width is valid, followed only by filler, must open an empty editor with
        // no message.
        QByteArray garbage(4000, '\xc1');
        garbage[8] = char(0x7f);  // Xmax 639
        garbage[9] = char(0x02);
        QTest::newRow("garbage") << garbage << QString();
        // The header fields below claim far more lines and bytes per line than 128 bytes hold; the
        // expected result is the same empty editor, with no message.
        QByteArray huge(128, '\0');
        huge[0] = 10;
        huge[1] = 5;
        huge[2] = 1;
        huge[3] = 8;
        huge[65] = 1;
        huge[8] = char(0x7f);
        huge[9] = char(0x02);
        huge[10] = char(0xff);
        huge[11] = char(0xff);  // 65536 lines
        huge[66] = char(0xfe);
        huge[67] = char(0xff);  // bytes per line
        QTest::newRow("huge claimed size") << huge << QString();
    }
    void unreadableFilesNeverCrash() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        AppFixture app;
        MainWindow& main = *app.main;
        // A good picture is opened first, so the failing rows also show that the earlier editor
        // goes away.
        openPcx(app, writePicture(app.path("good.pcx"), 640, 480));
        const QString path = app.path("bad.pcx");
        // Leaving the file unwritten is what makes the "missing" row fail to open.
        if (!bytes.isEmpty()) writeBytes(path, bytes);
        openPcx(app, path);
        if (message.isEmpty()) {
            QVERIFY(app.prompts.shown.isEmpty());
            QVERIFY(main.editorWindow());
            QVERIFY(main.editorWindow()->Image1()->image().isNull());
            // Grabbing forces a paint with a null image, which must not crash.
            main.editorWindow()->Image1()->grab();  // paints without a picture
        } else {
            QCOMPARE(app.prompts.shown.size(), 1);
            // Rows with %1 must match exactly once the path is filled in; other rows match only a
            // prefix, and a failure prints the real text.
            if (message.contains("%1"))
                QCOMPARE(app.prompts.shown[0], message.arg(path));
            else
                QVERIFY2(app.prompts.shown[0].startsWith(message),
                         qPrintable(app.prompts.shown[0]));
            // The previous editor is closed and no new one is made.
            QVERIFY(!main.editorWindow());
            QVERIFY(!main.document().hasPicture());
        }
    }

    void currentCockpitFindsTheGameFileInAnyCase() {
        AppFixture app;
        MainWindow& main = *app.main;
        const QString game = app.path("GP2/");
        // Folder and file are written in upper case, yet the game command must find them and
        // report the path as it is on disk.
        const QString picture = writePicture(game + "BITMAPS/CPITHI.PCX", 640, 480);
        app.settings().writeString("Paths", "GP2", (game + "GP2.EXE").toStdString());
        // The VGA open below uses this pending name and replaces it; it is set again so the check
        // after the game command shows that command leaves it alone.
        main.session().setPendingFileName("/left/alone.zlt");
        openPcx(app,
                writePicture(app.path("vga.pcx"), 320, 200));  // replaced without closing steps
        main.session().setPendingFileName("/left/alone.zlt");
        app.trigger(Commands::OpenGameSvgaCockpit);

        EditorWindow* editor = main.editorWindow();
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(),
                 QFileInfo(picture).fileName() + " (" + QFileInfo(picture).path() + ")");
        QCOMPARE(main.document().picturePath(), picture);
        QVERIFY((main.document().resolution() == CockpitResolution::SVGA));
        QCOMPARE(editor->Image1()->size(), QSize(640, 480));
        QVERIFY(!editor->Image1()->image().isNull());
        QCOMPARE(main.session().PendingFileName(), QString("/left/alone.zlt"));
        // LastPath follows the game's bitmap folder, with its on-disk case and a trailing
        // separator.
        QCOMPARE(app.settings().readString("Paths", "LastPath", ""),
                 (game + "BITMAPS/").toStdString());
        QCOMPARE(main.zoomBox()->currentText(), QString("100%"));
        // One subwindow means the VGA editor was replaced, not stacked under the new one.
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        QVERIFY(app.prompts.shown.isEmpty());
    }

    void currentCockpitWithAWindowsGamePath() {
        AppFixture app;
        MainWindow& main = *app.main;
        // A Windows-style game path keeps its backslashes: the folder and file name are joined
        // with a backslash, not the host's separator.
        app.settings().writeString("Paths", "GP2", "C:\\GP2\\GP2.EXE");
        app.trigger(Commands::OpenGameVgaCockpit);
        // No such file here: the editor opens empty, without a message.
        QVERIFY(app.prompts.shown.isEmpty());
        QCOMPARE(main.editorWindow()->windowTitle(), QString("cpitlow.pcx (C:\\GP2\\bitmaps)"));
        QCOMPARE(main.document().picturePath(), QString("C:\\GP2\\bitmaps\\cpitlow.pcx"));
        QCOMPARE(app.settings().readString("Paths", "LastPath", ""),
                 std::string("C:\\GP2\\bitmaps\\"));
        // With no file behind the path, the editor still opens at the VGA area of 320 x 200.
        QCOMPARE(main.editorWindow()->Image1()->size(), QSize(320, 200));
    }

    void currentCockpitWithoutAGamePathOpensNothing() {
        AppFixture app;
        app.trigger(Commands::OpenGameSvgaCockpit);
        // The message holds an acute accent, built from UTF-8 so the comparison matches.
        QCOMPARE(
            app.prompts.shown,
            QStringList{QString::fromUtf8(
                "error: Can\u00b4t find GP2.EXE in configured directory. Please reconfigure.")});
        QVERIFY(!app.main->editorWindow());
        // Reading with a default of "none" shows the location key was never written.
        QCOMPARE(app.settings().readString("CurrentPCXFile", "Location", "none"),
                 std::string("none"));
    }

    void loadCockpitFileHandsTheFileOn() {
        AppFixture app;
        MainWindow& main = *app.main;
        app.settings().writeString("Paths", "LastZLTPath", "/designs/");
        const QString pcx = writePicture(app.path("c.PCX"), 320, 200);
        app.prompts.answerFileDialog(pcx);
        app.trigger(Commands::OpenCockpitFile);
        // One dialog offers both design files and pictures, starting in LastZLTPath instead of
        // LastPath.
        QCOMPARE(app.prompts.lastDialogFilter, QString("Pitwright Files|*.zlt|PCX Files|*.pcx"));
        QCOMPARE(app.prompts.lastDialogFolder, QString("/designs/"));
        QCOMPARE(main.document().picturePath(), pcx);

        // Choosing a .zlt file must hand it to the FromZLTFile1 command exactly once and put it
        // first among the recent files.
        QSignalSpy zlt(main.command("FromZLTFile1"), &QAction::triggered);
        app.prompts.answerFileDialog(app.path("design.zlt"));
        app.trigger(Commands::OpenCockpitFile);
        QCOMPARE(zlt.size(), 1);
        QCOMPARE(main.session().RecentFiles().value(0), app.path("design.zlt"));

        // The pending name served one command only: the menu asks again.
        app.prompts.answerFileDialog("");
        app.trigger(Commands::OpenPicture);
        QVERIFY(app.prompts.unexpected.isEmpty());
    }

    void alwaysLoadMaskRunsTheImport() {
        AppFixture app;
        // With this option on, each picture opened also runs the mask import from the game.
        app.settings().writeBool("Options", "Mask", true);
        QSignalSpy import(app.main->command("LoadMaskfromGP21"), &QAction::triggered);
        openPcx(app, writePicture(app.path("c.pcx"), 640, 480));
        QCOMPARE(import.size(), 1);
    }

    void closingTheEditor() {
        AppFixture app;
        MainWindow& main = *app.main;
        openPcx(app, writePicture(app.path("c.pcx"), 640, 480));
        // Changing a layout value makes closing ask a question; the prepared "&Discard" answer
        // lets the close go on.
        app.setLayoutValue(1, 77);
        main.setStatusText(1, "Gear Gauge");
        main.setStatusText(3, "77");
        app.prompts.answerChoice("&Discard");  // the changed value is in no file
        app.trigger(Commands::ClosePicture);

        QVERIFY(!main.editorWindow());
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());
        QVERIFY(!main.document().hasPicture());
        // Every listed command and toolbar control must be off once no picture is open; QVERIFY2
        // names the one that is still on.
        for (const char* name :
             {"BitBtn2", "BitBtn3", "BitBtn8", "BitBtn7", "BitBtn6", "Button1", "SpeedButton1",
              "SpeedButton2", "LoadMaskfromZLTfile1", "FileOpenItem", "ClearMask1", "PatchGP21",
              "LoadMask1", "LoadMaskfromGP21"})
            QVERIFY2(!enabled(main, name), name);
        QVERIFY(!main.zoomBox()->isEnabled());
        QCOMPARE(main.statusText(1), QString());
        QCOMPARE(main.statusText(3), QString());
        QVERIFY(!main.displaysWindow()->findChild<QWidget*>("Panel1")->isEnabled());
        // Discarding closes the picture but leaves the document's layout values as they were, so
        // the changed 77 is still there.
        QCOMPARE(main.document().CurrentLayout()[1], 77);
    }
};

PITWRIGHT_GUI_TEST(EditorLoadingTest)
#include "editor_loading_test.moc"
