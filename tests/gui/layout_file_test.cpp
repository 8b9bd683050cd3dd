// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUndoStack>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/game_exe_reader.h"
#include "core/pcx_writer.h"
#include "core/zlt_file.h"
#include "demo/demo_game.h"
#include "gui/app/main_window.h"
#include "gui/layoutfile/direct_patch_dialog.h"
#include "gui/layoutfile/load_layout_dialog.h"
#include "gui/layoutfile/save_layout_dialog.h"
#include "gui/settings/app_folders.h"
#include "gui/settings/settings.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"
#include "gui/support/windows.h"
#include "support/pcx_fixtures.h"
#include "support/zlt_fixtures.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

using enum CockpitResolution;

// Copies the fixture's byte vector into a QByteArray. The size is cast to int, so it must fit in
// an int.
QByteArray bytesOf(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// A picture small enough for a layout file: plain colour with a few marks.
QString writeMarkedPicture(const QString& path, int width, int height, int seed = 0) {
    QDir().mkpath(QFileInfo(path).path());
    PcxPicture picture = Testing::pcxPatternPicture(8, 1, width, height);
    std::fill(picture.pixels.begin(), picture.pixels.end(), std::uint8_t(3));
    for (int i = 0; i < 40; ++i)
        picture.pixels[static_cast<std::size_t>(i * 997 % (width * height))] =
            static_cast<std::uint8_t>(i + seed);
    writePcxFile(path.toStdString(), picture, TargetOwner::GameOperation);
    return path;
}

// Builds a layout file from the fixture. The picture's bytes are embedded, but it is stored under
// pictureName, which need not match the file it came from. This lets tests give a file a stored
// name such as "../../evil.pcx".
QString writeZlt(const QString& path, CockpitResolution resolution, const std::string& pictureName,
                 const QString& picture, const CockpitLayout& layout) {
    const QByteArray pcx = fileBytes(picture);
    writeFile(path, bytesOf(Testing::zltFixtureImage(resolution, layout, pictureName,
                                                     {pcx.begin(), pcx.end()})));
    return path;
}

// Setting the pending file name makes OpenPicture use that path rather than ask with a file
// dialog.
void openPcx(AppFixture& app, const QString& path) {
    app.main->session().setPendingFileName(path);
    app.trigger(Commands::OpenPicture);
}

// Reads a little-endian 16-bit value. For example, bytes 0x2C 0x01 give 44 + 256 = 300.
int word(const QByteArray& bytes, int offset) {
    return static_cast<std::uint8_t>(bytes[offset]) +
           256 * static_cast<std::uint8_t>(bytes[offset + 1]);
}

// Reads a field made of a length byte at lengthOffset followed by that many bytes. For example,
// "\x06" then "1.2.24" gives the six bytes "1.2.24".
QByteArray countedText(const QByteArray& bytes, int lengthOffset) {
    return bytes.mid(lengthOffset + 1, static_cast<std::uint8_t>(bytes[lengthOffset]));
}

// Looks up a main window command by its object name.
bool enabled(AppFixture& app, const char* name) {
    return app.main->command(name)->isEnabled();
}

}  // namespace

// Each test builds its own AppFixture, so settings, prompts and files start afresh. Dialogs are
// answered in advance through app.prompts, and every shown message is checked as text.
class LayoutFileTest : public QObject {
    Q_OBJECT
private slots:
    // The file keeps the date in ten characters. A German locale gives "13.12.26", which is 8
    // characters. The C locale's short date would be 11 characters, so the result must be the
    // ten-character ISO form.
    void buildDateFitsTheFilesTenCharacters() {
        const QDate date(2026, 12, 13);
        QCOMPARE(buildDateText(QLocale(QLocale::German, QLocale::Germany), date),
                 QString("13.12.26"));
        // The C locale's short date is 11 characters long.
        QCOMPARE(buildDateText(QLocale::c(), date), QString("2026-12-13"));
    }

    void saveThenLoadRoundTripsEverything() {
        // Saves a design through the dialog and checks it byte by byte. It then checks that the
        // command-line tool writes the same bytes, and that loading gives back the picture, the
        // author fields and the layout.
        AppFixture app;
        Settings::setUserName(QString::fromUtf8("J\u00fcrgen"));
        Settings::setUserEmail("j@example.org");
        const QString picture = writeMarkedPicture(app.path("pictures/cockpit.pcx"), 640, 480);
        openPcx(app, picture);
        const CockpitLayout layout = Testing::zltFixtureLayout(SVGA);
        app.showLayout(layout, 230);

        // While the save dialog is open, the main window is disabled. The name comes from the
        // settings and the picture from the open document.
        app.trigger(Commands::SaveLayoutFile);
        auto* save = topLevel<SaveLayoutDialog>("FormSaveToZLT");
        QVERIFY(save && save->isVisible());
        QVERIFY(!app.main->isEnabled());
        QCOMPARE(save->EditName->text(), QString::fromUtf8("J\u00fcrgen"));
        QCOMPARE(save->EditPicture->text(), picture);
        QCOMPARE(save->EditDate->text(), buildDateText(QLocale::system(), QDate::currentDate()));
        QVERIFY(save->EditDate->text().size() <= 10);
        save->EditDate->setText("24.12.99");
        save->MemoComment->setPlainText("line one\nline two");
        const QString zlt = app.path("designs/design.zlt");
        QDir().mkpath(app.path("designs"));
        // The answer is queued before OK is clicked, because OK opens the file dialog.
        app.prompts.answerFileDialog(zlt);
        save->ButtonOK->click();
        QVERIFY(!save->isVisible());
        QVERIFY(app.main->isEnabled());
        QCOMPARE(app.prompts.lastDialogTitle, QString("Save to ZLT File"));
        QCOMPARE(app.prompts.lastDialogFilter, QString("Pitwright Files (*.ZLT)|*.zlt"));
        QCOMPARE(app.prompts.lastDefaultExtension, QString("ZLT"));
        QCOMPARE(app.prompts.shown, QStringList{"save: Save to ZLT File"});

        // The bytes where the file keeps them.
        const QByteArray saved = fileBytes(zlt);
        // 151001 is the 1000-byte header plus the largest picture allowed, 150001 bytes. The
        // picture starts at offset 1000 and the rest is filled with zeros, so every file has this
        // size.
        QCOMPARE(saved.size(), 151001);
        QCOMPARE(saved.left(6), QByteArray("ZLTQEB"));
        // Byte 7 holds the resolution: 0 here for SVGA, and 1 in the VGA save below.
        QCOMPARE(int(saved[6]), 4);
        QCOMPARE(int(saved[7]), 0);
        // Text is stored as Latin-1 bytes, so ü is the single byte 0xFC.
        QCOMPARE(countedText(saved, 51), QByteArray("J\xFCrgen"));
        QCOMPARE(countedText(saved, 651), QByteArray("j@example.org"));
        QCOMPARE(countedText(saved, 751), QByteArray("24.12.99"));
        QCOMPARE(countedText(saved, 762), QByteArray("cockpit.pcx"));
        // A line break in the comment box is stored as CR LF.
        QCOMPARE(countedText(saved, 832), QByteArray("line one\r\nline two"));
        QCOMPARE(int(std::uint8_t(saved[480])), 153);  // LCD unit at Y 322
        QCOMPARE(word(saved, 300), layout[1]);         // gear1 X
        QCOMPARE(word(saved, 304), layout[2]);         // gear1 Y
        QCOMPARE(word(saved, 468), layout[57]);        // reddamageled X
        QCOMPARE(word(saved, 244), layout[31]);        // auto1led X
        const QByteArray pcx = fileBytes(picture);
        QCOMPARE(saved.mid(1000, pcx.size()), pcx);
        // The picture's size is stored as decimal text at offset 32, with its length at byte 10.
        QCOMPARE(saved.mid(32, int(saved[10])), QByteArray::number(pcx.size()));
        QVERIFY(saved.mid(1000 + pcx.size()).count('\0') == saved.size() - 1000 - pcx.size());
        QVERIFY(!app.main->document().isModified());

        // The command-line tool makes the same file from the same inputs.
        QString json = "{\"resolution\": \"SVGA\", \"values\": [";
        // Writes the layout values as a JSON array in index order. This is the form the CLI reads
        // with --layout.
        for (int i = 0; i < LayoutValueCount; ++i) json += QString(i ? ",%1" : "%1").arg(layout[i]);
        writeFile(app.path("layout.json"), (json + "]}").toUtf8());
        QProcess cli;
        cli.start(PITWRIGHT_CLI,
                  {"zlt-create", app.path("cli.zlt"), "--picture", picture, "--layout",
                   app.path("layout.json"), "--name", QString::fromUtf8("J\u00fcrgen"), "--email",
                   "j@example.org", "--date", "24.12.99", "--comment", "line one\nline two"});
        QVERIFY(cli.waitForFinished());
        QCOMPARE(cli.exitCode(), 0);
        // The CLI run gets the same date "24.12.99" as the dialog, so its output can match byte
        // for byte.
        QVERIFY(fileBytes(app.path("cli.zlt")) == saved);

        // And back: the picture byte for byte, every author field, the layout.
        const QString extracted = app.path("extracted/cockpit.pcx");
        app.prompts.clear();
        // Loading asks twice: first for the layout file, then for where to write the embedded
        // picture. The answers are consumed in that order.
        app.prompts.answerFileDialog(zlt);
        app.prompts.answerFileDialog(extracted);
        app.trigger(Commands::OpenLayoutFile);
        QCOMPARE(app.prompts.lastDialogTitle,
                 QString("Please enter filename for Cockpit PCX File"));
        QCOMPARE(app.prompts.lastDialogFilter, QString("PCX File Format (*.PCX)|*.pcx"));
        // The picture dialog proposes the layout file's folder joined with the stored picture
        // name.
        QCOMPARE(app.prompts.lastDialogFolder, app.path("designs/cockpit.pcx"));
        QCOMPARE(app.prompts.lastDefaultExtension, QString("pcx"));
        QVERIFY(!app.main->editorWindow());  // the old editor went first
        auto* load = topLevel<LoadLayoutDialog>("FormLoadFromZLT");
        QVERIFY(load && load->isVisible());
        QVERIFY(!app.main->isEnabled());
        QCOMPARE(load->EditName->text(), QString::fromUtf8("J\u00fcrgen"));
        QCOMPARE(load->EditEmail->text(), QString("j@example.org"));
        QCOMPARE(load->EditDate->text(), QString("24.12.99"));
        QCOMPARE(load->EditPicture->text(), QString("cockpit.pcx"));
        QCOMPARE(load->MemoComment->toPlainText(), QString("line one\nline two"));
        QCOMPARE(load->LabelVersion->text(), QString("ZLT Version used: 1.4"));
        QVERIFY(load->RadioSVGA->isChecked());
        // The extracted picture becomes the current picture and sets the last picture folder. The
        // layout file sets the last layout folder.
        QCOMPARE(fileBytes(extracted), pcx);
        QCOMPARE(Settings::currentPicture(), extracted);
        QCOMPARE(Settings::lastLayoutFolder(), app.path("designs") + "/");

        load->ButtonOK->click();
        QVERIFY(app.main->isEnabled());
        QVERIFY(app.main->editorWindow());
        CockpitDocument& document = app.main->document();
        QCOMPARE(document.picturePath(), extracted);
        QCOMPARE(document.resolution(), SVGA);
        QVERIFY(document.CurrentLayout() == layout);
        QCOMPARE(document.LcdUnitX(), 230);
        // A loaded layout arrives as one undo step at zoom index 1. The LCD unit X saved earlier
        // (230) comes back.
        QCOMPARE(document.undoStack().count(), 1);
        QCOMPARE(app.main->zoom().ZoomIndex(), 1);
        QVERIFY(enabled(app, "BitBtn2") && enabled(app, "PatchGP21") && enabled(app, "BitBtn3"));
        QCOMPARE(Settings::lastPictureFolder(), app.path("extracted") + "/");
        QCOMPARE(app.main->session().RecentFiles().value(0), zlt);
        QVERIFY(app.prompts.unexpected.isEmpty());
    }

    // The file stores a line break as two bytes (CR LF): the box holds what
    // the 150 bytes hold, and the saved comment is never cut.
    void commentCountsALineBreakAsTheTwoBytesItIsStoredIn() {
        // 74 + 2 + 74 = 150 stored bytes, which is exactly the limit.
        AppFixture app;
        openPcx(app, writeMarkedPicture(app.path("p.pcx"), 640, 480));
        app.showLayout(Testing::zltFixtureLayout(SVGA), 230);
        app.trigger(Commands::SaveLayoutFile);
        auto* save = topLevel<SaveLayoutDialog>("FormSaveToZLT");
        const QString fits = QString(74, 'a') + "\n" + QString(74, 'b');  // 150 stored
        save->MemoComment->setPlainText(fits);
        QCOMPARE(save->MemoComment->toPlainText(), fits);
        // With 75 a's the text would need 151 bytes. The box is expected to end up holding the
        // 150-byte text again, not the longer one.
        save->MemoComment->setPlainText(QString(75, 'a') + "\n" + QString(74, 'b'));  // 151
        QCOMPARE(save->MemoComment->toPlainText(), fits);
        app.prompts.answerFileDialog(app.path("c.zlt"));
        save->ButtonOK->click();
        QVERIFY2(QFileInfo::exists(app.path("c.zlt")), qPrintable(app.prompts.shown.join(" | ")));
        // The comment field at 832 holds exactly the 150 bytes, with the break written as "\r\n".
        QCOMPARE(countedText(fileBytes(app.path("c.zlt")), 832),
                 QByteArray(74, 'a') + "\r\n" + QByteArray(74, 'b'));
    }

    // A layout file puts the VGA LCD display unit at X 110 (the game's own
    // table at 112).
    void aVgaLayoutFilePutsTheLcdUnitAt110() {
        // The VGA fixture is saved with a 320x200 picture. After loading, the document reports LCD
        // X 110 whatever the game's table holds.
        AppFixture app;
        const QString zlt = writeZlt(app.path("v.zlt"), VGA, "low.pcx",
                                     writeMarkedPicture(app.path("low.pcx"), 320, 200),
                                     Testing::zltFixtureLayout(VGA));
        app.prompts.answerFileDialog(zlt);
        app.prompts.answerFileDialog(app.path("out/low.pcx"));
        app.trigger(Commands::OpenLayoutFile);
        topLevel<LoadLayoutDialog>("FormLoadFromZLT")->ButtonOK->click();
        QCOMPARE(app.main->document().resolution(), VGA);
        QCOMPARE(app.main->document().LcdUnitX(), 110);
    }

    // Covers a VGA save, a name cleared when user info is turned off, and a date shorter than the
    // field.
    void savesVgaAnEmptyNameAndAShortDate() {
        AppFixture app;
        Settings::setUserName("Earlier");
        const QString picture = writeMarkedPicture(app.path("low.pcx"), 320, 200);
        openPcx(app, picture);
        CockpitLayout layout = Testing::zltFixtureLayout(VGA);
        // Layout value 0 is the LCD unit's Y. In a VGA file it is stored at byte 480 as Y minus
        // 126, so 200 becomes 74.
        layout[0] = 200;
        app.showLayout(layout, 110);
        const QString zlt = app.path("low.zlt");
        auto save = [&] {
            app.trigger(Commands::SaveLayoutFile);
            return topLevel<SaveLayoutDialog>("FormSaveToZLT");
        };
        SaveLayoutDialog* dialog = save();
        QCOMPARE(dialog->EditName->text(), QString("Earlier"));
        app.prompts.answerFileDialog(zlt);
        dialog->ButtonOK->click();
        QCOMPARE(countedText(fileBytes(zlt), 51), QByteArray("Earlier"));

        // With user info turned off, the dialog opens with an empty name. An empty name is stored
        // as a zero length byte at 51.
        Settings::setAddUserInfo(false);
        dialog = save();
        QVERIFY(dialog->EditName->text().isEmpty());
        dialog->EditDate->setText("1.2.24");
        // The same target is chosen again. The file dialog answer stands in for the replace
        // question.
        app.prompts.answerFileDialog(zlt);  // the dialog asked before replacing it
        dialog->ButtonOK->click();
        const QByteArray saved = fileBytes(zlt);
        QCOMPARE(int(saved[7]), 1);
        QCOMPARE(int(saved[51]), 0);
        QCOMPARE(int(std::uint8_t(saved[480])), 200 - 126);
        // The date field is one length byte plus ten characters, padded with zeros. 751 + 11 =
        // 762, where the picture name field starts.
        QCOMPARE(saved.mid(751, 11), QByteArray("\x06"
                                                "1.2.24\0\0\0\0",
                                                11));
    }

    // "message" lists the expected prompts separated by '|', after the save dialog itself. %P
    // stands for the picture path and %T for the target path.
    void saveFailuresLeaveTheTargetAsItWas_data() {
        QTest::addColumn<QString>("pictureName");
        QTest::addColumn<QString>("targetName");
        QTest::addColumn<QString>("message");
        QTest::newRow("picture gone") << "gone.pcx"
                                      << "old.zlt"
                                      << "plain: No such file or directory|beep: ";
        // large.pcx is 150002 bytes, one more than a layout file holds.
        QTest::newRow("picture too large")
            << "large.pcx"
            << "old.zlt"
            << "plain: %P is too large for a layout file (at most 150001 bytes).|beep: ";
        QTest::newRow("folder missing") << "cockpit.pcx"
                                        << "none/old.zlt"
                                        << "error: Unable to create %T";
        // Choosing the open picture itself as the target must be refused, and the picture left
        // unchanged.
        QTest::newRow("target is the picture") << "cockpit.pcx"
                                               << "cockpit.pcx"
                                               << "error: Unable to create %T";
    }
    void saveFailuresLeaveTheTargetAsItWas() {
        QFETCH(QString, pictureName);
        QFETCH(QString, targetName);
        QFETCH(QString, message);
        AppFixture app;
        const QString opened = writeMarkedPicture(app.path("cockpit.pcx"), 640, 480);
        openPcx(app, opened);
        writeFile(app.path("large.pcx"), QByteArray(150002, 'x'));
        writeFile(app.path("old.zlt"), "an older design");
        const QString target = app.path(targetName);
        // The target's bytes are read before the save, so the test can check that a failed save
        // changes nothing.
        const QByteArray before = fileBytes(target);

        app.trigger(Commands::SaveLayoutFile);
        auto* save = topLevel<SaveLayoutDialog>("FormSaveToZLT");
        save->EditPicture->setText(app.path(pictureName));
        app.prompts.answerFileDialog(target);
        save->ButtonOK->click();
        message.replace("%P", app.path(pictureName)).replace("%T", target);
        // shown[0] is the save file dialog, so only the later prompts are compared.
        QCOMPARE(app.prompts.shown.mid(1), message.split('|'));
        QCOMPARE(fileBytes(target), before);
        QVERIFY(!save->isVisible());
        QVERIFY(app.main->isEnabled());
    }

    // Each row spoils a good file in one way: a byte replaced at offset, a cut to truncateTo bytes
    // (0 means no cut), or a stored picture name. "proposed" is the name the picture dialog must
    // offer in the file's folder. "/" means the folder alone.
    void hostileLayoutFilesWriteNothingOutsideTheChosenPlace_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("spoiled");
        QTest::addColumn<int>("truncateTo");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("proposed");  // empty: the file is refused
        // 900 bytes ends before the picture, which starts at 1000.
        QTest::newRow("truncated") << 0 << QByteArray() << 900 << "c.pcx"
                                   << "";
        // Offset 33 is inside the decimal size text at 32, so the size no longer reads as a
        // number.
        QTest::newRow("size not a number") << 33 << QByteArray("x") << 0 << "c.pcx"
                                           << "";
        // Only 0 (SVGA) and 1 (VGA) are taken as the resolution byte.
        QTest::newRow("resolution byte 7") << 7 << QByteArray("\x07") << 0 << "c.pcx"
                                           << "";
        // Folder parts and a leading slash are stripped from the stored name, and control
        // characters are dropped. The name is never used as a path of its own.
        QTest::newRow("folders in the name") << 0 << QByteArray() << 0 << "../../evil.pcx"
                                             << "evil.pcx";
        QTest::newRow("absolute name") << 0 << QByteArray() << 0 << "/tmp/evil.pcx"
                                       << "evil.pcx";
        QTest::newRow("control characters") << 0 << QByteArray() << 0 << "a\nb\x01.pcx"
                                            << "ab.pcx";
        QTest::newRow("no name") << 0 << QByteArray() << 0 << ""
                                 << "/";
    }
    void hostileLayoutFilesWriteNothingOutsideTheChosenPlace() {
        QFETCH(int, offset);
        QFETCH(QByteArray, spoiled);
        QFETCH(int, truncateTo);
        QFETCH(QString, storedName);
        QFETCH(QString, proposed);
        AppFixture app;
        const QString picture = writeMarkedPicture(app.path("source/c.pcx"), 640, 480);
        const QString zlt = writeZlt(app.path("in/hostile.zlt"), SVGA, storedName.toStdString(),
                                     picture, Testing::zltFixtureLayout(SVGA));
        QByteArray bytes = fileBytes(zlt);
        // An empty replacement at offset 0 leaves the bytes unchanged. These rows test the stored
        // name alone.
        bytes.replace(offset, spoiled.size(), spoiled);
        if (truncateTo) bytes.truncate(truncateTo);
        writeFile(zlt, bytes);

        // The pending file name stands in for the layout file dialog. A refused file must show one
        // error and leave no editor and no dialog behind.
        app.main->session().setPendingFileName(zlt);
        if (proposed.isEmpty()) {
            app.trigger(Commands::OpenLayoutFile);
            QCOMPARE(app.prompts.shown, QStringList{"error: Unable to open " + zlt});
            QVERIFY(!topLevel<LoadLayoutDialog>("FormLoadFromZLT")->isVisible());
            QVERIFY(!app.main->editorWindow());
            QVERIFY(app.main->isEnabled());
            // Nothing besides the layout file may appear in its folder.
            QCOMPARE(QDir(app.path("in")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                     QStringList{"hostile.zlt"});
            return;
        }
        const QString chosen = app.path("out/chosen.pcx");
        app.prompts.answerFileDialog(chosen);
        app.trigger(Commands::OpenLayoutFile);
        QCOMPARE(app.prompts.lastDialogFolder,
                 proposed == "/" ? app.path("in") + "/" : app.path("in/") + proposed);
        QCOMPARE(fileBytes(chosen), fileBytes(picture));
        // A name that climbed out of the folder would have put evil.pcx in the fixture root.
        QVERIFY(!QFile::exists(app.path("evil.pcx")));
        QCOMPARE(QDir(app.path("in")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"hostile.zlt"});
    }

    void cancellingThePictureDialogEndsTheLoad() {
        AppFixture app;
        openPcx(app, writeMarkedPicture(app.path("open.pcx"), 640, 480));
        const QString zlt = writeZlt(app.path("d.zlt"), SVGA, "d.pcx", app.path("open.pcx"),
                                     Testing::zltFixtureLayout(SVGA));
        app.prompts.answerFileDialog(zlt);
        // An empty answer cancels the picture dialog. The load then ends with no editor, and
        // BitBtn3 stays disabled.
        app.prompts.answerFileDialog("");
        app.trigger(Commands::OpenLayoutFile);
        QVERIFY(!app.main->editorWindow());
        QVERIFY(!topLevel<LoadLayoutDialog>("FormLoadFromZLT")->isVisible());
        QVERIFY(app.main->isEnabled());
        QVERIFY(!enabled(app, "BitBtn3"));
        // Nothing is pending afterwards: the next picture command asks.
        app.prompts.answerFileDialog("");
        app.trigger(Commands::OpenPicture);
        QCOMPARE(app.prompts.shown.last(), QString("open: Please select Cockpit File"));
    }

    // Named on the command line or chosen in the dialog: a FIFO that nobody
    // writes must not keep the program waiting.
    void aFifoNobodyWritesIsRefusedAtOnce() {
        // If opening the FIFO blocked, the watchdog would release it after about 5 s by opening
        // and closing it for writing. The test would then fail on the 4 s limit instead of
        // hanging.
        AppFixture app;
        QDir().mkpath(app.path("in"));
        const QString fifo = app.path("in/design.zlt");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Set by the main thread once the trigger returns, so the watchdog stops sleeping early.
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 50 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!done)  // the program waits: a writer that comes and goes lets it go
                ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
        });
        const auto start = std::chrono::steady_clock::now();
        app.main->session().setPendingFileName(fifo);
        app.trigger(Commands::OpenLayoutFile);
        done = true;
        watchdog.join();
        QVERIFY(std::chrono::steady_clock::now() - start < std::chrono::seconds(4));
        QCOMPARE(app.prompts.shown, QStringList{"error: Unable to open " + fifo});
        QVERIFY(!app.main->editorWindow());
    }

    // LoadLayoutFromFile replaces only the layout values, and only when the file's resolution
    // matches the open picture.
    void loadMaskFromZltNeedsTheSameResolution() {
        AppFixture app;
        const QString svgaPicture = writeMarkedPicture(app.path("hi.pcx"), 640, 480);
        const QString vgaPicture = writeMarkedPicture(app.path("low.pcx"), 320, 200);
        openPcx(app, svgaPicture);
        CockpitLayout before{};
        before[0] = 300;
        before[1] = 17;
        // LCD X 99 is set here to show that loading a layout from a file does not touch it.
        app.showLayout(before, 99);
        const QString vga =
            writeZlt(app.path("v.zlt"), VGA, "v.pcx", vgaPicture, Testing::zltFixtureLayout(VGA));
        const QString svga = writeZlt(app.path("s.zlt"), SVGA, "s.pcx", svgaPicture,
                                      Testing::zltFixtureLayout(SVGA));

        app.prompts.answerFileDialog(vga);
        app.trigger(Commands::LoadLayoutFromFile);
        QCOMPARE(app.prompts.lastDialogTitle, QString("Please Select ZLT File"));
        QCOMPARE(app.prompts.lastDialogFilter, QString("Pitwright Files (*.ZLT)|*.ZLT"));
        QCOMPARE(app.prompts.shown.last(),
                 QString("error: ZLT file has a lowresolution (VGA) cockpit layout\r\n\r\nYou must "
                         "load a highresolution (SVGA) cockpit layout with a SVGA PCX file"));
        // A refused file leaves the layout unchanged.
        QVERIFY(app.layout() == before);

        app.prompts.answerFileDialog(app.path("missing.zlt"));
        app.trigger(Commands::LoadLayoutFromFile);
        QCOMPARE(app.prompts.shown.last(), "error: Unable to open " + app.path("missing.zlt"));
        QVERIFY(app.layout() == before);

        // A matching file replaces the layout, yet LcdUnitX stays 99.
        app.prompts.answerFileDialog(svga);
        app.trigger(Commands::LoadLayoutFromFile);
        QVERIFY(app.layout() == Testing::zltFixtureLayout(SVGA));
        QCOMPARE(app.main->document().LcdUnitX(), 99);

        openPcx(app, vgaPicture);
        app.prompts.answerFileDialog(svga);
        app.trigger(Commands::LoadLayoutFromFile);
        QCOMPARE(app.prompts.shown.last(),
                 QString("error: ZLT file has a highresolution (SVGA) cockpit layout\r\n\r\nYou "
                         "must load a lowresolution (VGA) cockpit layout with a VGA PCX file"));
    }

    void directPatchInstallsLayoutAndPicture() {
        AppFixture app;
        // The demo game supplies GP2.EXE and the BITMAPS pictures. The old picture bytes are kept
        // to check the backup.
        const std::filesystem::path game = app.path("game").toStdString();
        makeDemoGame(game);
        const QString exe = app.path("game/GP2.EXE");
        Settings::setGameExe(exe);
        const QString oldHigh = app.path("game/BITMAPS/CPITHI.PCX");
        const QString oldLow = app.path("game/BITMAPS/CPITLOW.PCX");
        const QByteArray oldHighBytes = fileBytes(oldHigh);
        const QByteArray oldLowBytes = fileBytes(oldLow);
        // Seed 9 makes the new picture's bytes differ from the game's own.
        const QString newHigh = writeMarkedPicture(app.path("new/hi.pcx"), 640, 480, 9);
        CockpitLayout svgaLayout = Testing::zltFixtureLayout(SVGA);
        svgaLayout[1] = 300;
        svgaLayout[2] = 200;
        const QString svgaFile = writeZlt(app.path("s.zlt"), SVGA, "new.pcx", newHigh, svgaLayout);
        // Byte 480 is set to zero. After the patch, the game is expected to hold 322 as layout
        // value 0.
        QByteArray zeroLcd = fileBytes(svgaFile);
        zeroLcd[480] = 0;
        writeFile(svgaFile, zeroLcd);
        svgaLayout[0] = 322;

        app.trigger(Commands::DirectPatch);
        auto* patch = topLevel<DirectPatchDialog>("FormDirectPatch");
        QVERIFY(patch && patch->isVisible());
        QVERIFY(!app.main->isEnabled());
        QVERIFY(!patch->ButtonPatch->isEnabled());
        app.prompts.answerFileDialog(svgaFile);
        patch->ButtonLoad->click();
        QCOMPARE(app.prompts.lastDialogTitle, QString("Please select ZLT file for Direct Patch"));
        // Loading the SVGA file fills the preview at half scale. The gear at 300,200 shows at
        // 150,100; the LCD unit at 115,161 is half of 230,322.
        QCOMPARE(patch->GroupCockpit->title(),
                 QString(" Cockpit designed using Pitwright version 1.4 "));
        QVERIFY(patch->RadioSVGA->isChecked() && patch->SvgaFileLoaded && !patch->VgaFileLoaded);
        QCOMPARE(patch->findChild<QWidget*>("gear")->geometry(), QRect(150, 100, 10, 14));
        QCOMPARE(patch->findChild<QWidget*>("lcdunit")->geometry(), QRect(115, 161, 94, 45));
        QCOMPARE(patch->ImagePreview->size(), QSize(320, 240));
        // The embedded picture is written to the temp folder under its stored name until the patch
        // uses it.
        const QString temporary = tempFolder() + "new.pcx";
        QCOMPARE(patch->temporaryPicture(), temporary);
        QCOMPARE(fileBytes(temporary), fileBytes(newHigh));
        QVERIFY(patch->ButtonPatch->isEnabled());

        // "Always prompt when patching GP2" is on: asked before a byte is
        // written, and No writes nothing.
        const QByteArray exeBefore = fileBytes(exe);
        app.prompts.clear();
        // A No to the first question returns before anything is written. The Patch button stays
        // enabled.
        app.prompts.answerConfirm(false);
        patch->ButtonPatch->click();
        QCOMPARE(
            app.prompts.shown,
            QStringList{"confirm: Are you sure you want to patch GP2 with new cockpit layout?"});
        QCOMPARE(fileBytes(exe), exeBefore);
        QVERIFY(patch->ButtonPatch->isEnabled());

        // Yes to patch, to using the new picture, and to a backup. The information notice needs no
        // answer.
        app.prompts.clear();
        app.prompts.answerConfirm(true);
        app.prompts.answerConfirm(true);
        app.prompts.answerConfirm(true);
        patch->ButtonPatch->click();
        QCOMPARE(
            app.prompts.shown,
            (QStringList{"confirm: Are you sure you want to patch GP2 with new cockpit layout?",
                         "information: GP2 has successfully been patched with new cockpit layout",
                         "confirm: Do you want to use the new Cockpit PCX file in GP2?",
                         "confirm: Make backup of old Cockpit PCX file?"}));
        for (int index = 0; index < LayoutValueCount; ++index)
            QCOMPARE(GameExeReader(exe.toStdString()).value(SVGA, index), svgaLayout[index]);
        // The new picture replaces CPITHI.PCX and the old one is kept as CPITHI.BAK. The game's
        // upper-case BITMAPS folder is used, and no lower-case one is made.
        QCOMPARE(fileBytes(oldHigh), fileBytes(newHigh));
        QCOMPARE(fileBytes(app.path("game/BITMAPS/CPITHI.BAK")), oldHighBytes);
        QVERIFY(!QDir(app.path("game/bitmaps")).exists());
        QVERIFY(!QFile::exists(temporary));
        // Nothing is left to install until the next load: a second press
        // would only ask again and spoil the backup.
        QVERIFY(!patch->ButtonPatch->isEnabled());

        // A VGA file next: only VGA is written; No leaves the pictures alone,
        // and the question says that this picture does not fit.
        const CockpitLayout vgaLayout = Testing::zltFixtureLayout(VGA);
        // An empty stored name falls back to "cockpit.pcx" for the temporary picture. The 640x480
        // picture does not fit VGA.
        const QString vgaFile =
            writeZlt(app.path("v.zlt"), VGA, "", newHigh, vgaLayout);  // an SVGA-sized picture
        app.prompts.clear();
        app.prompts.answerFileDialog(vgaFile);
        patch->ButtonLoad->click();
        QVERIFY(patch->VgaFileLoaded && !patch->SvgaFileLoaded && patch->RadioVGA->isChecked());
        // VGA is shown at full scale, so the gear sits at its layout values.
        QCOMPARE(patch->findChild<QWidget*>("gear")->geometry(),
                 QRect(vgaLayout[1], vgaLayout[2], 14, 11));
        QCOMPARE(patch->findChild<QWidget*>("lcdunit")->geometry(), QRect(110, 200, 94, 38));
        QCOMPARE(patch->ImagePreview->size(), QSize(320, 200));
        QCOMPARE(patch->temporaryPicture(), tempFolder() + "cockpit.pcx");
        // Yes to patch, No to the picture: the VGA values are written, but CPITLOW.PCX keeps its
        // bytes.
        app.prompts.answerConfirm(true);
        app.prompts.answerConfirm(false);
        patch->ButtonPatch->click();
        QCOMPARE(app.prompts.shown.last(),
                 QString("confirm: The picture of this layout file is 640x480; the game's VGA "
                         "cockpit is 320x200.\r\n\r\nDo you want to use the new Cockpit PCX file "
                         "in GP2?"));
        // Patching VGA leaves the SVGA values from the first patch as they were.
        for (int index = 0; index < LayoutValueCount; ++index) {
            QCOMPARE(GameExeReader(exe.toStdString()).value(VGA, index), vgaLayout[index]);
            QCOMPARE(GameExeReader(exe.toStdString()).value(SVGA, index), svgaLayout[index]);
        }
        QCOMPARE(fileBytes(oldLow), oldLowBytes);
        QCOMPARE(fileBytes(oldHigh), fileBytes(newHigh));
        QVERIFY(!QFile::exists(patch->temporaryPicture()));

        patch->ButtonOK->click();
        QVERIFY(!patch->isVisible());
        QVERIFY(app.main->isEnabled());
    }

    // A design whose picture is empty or does not decode says so in the
    // question; only a Yes puts it in the game.
    void directPatchInstallsAPictureThatDoesNotDecodeOnlyOnYes() {
        // The embedded picture is empty, so it cannot be decoded. The question says so, and the
        // load and patch are run once with No and once with Yes.
        AppFixture app;
        makeDemoGame(app.path("game").toStdString());
        Settings::setGameExe(app.path("game/GP2.EXE"));
        const QString high = app.path("game/BITMAPS/CPITHI.PCX");
        const QByteArray old = fileBytes(high);
        writeFile(app.path("empty.pcx"), QByteArray());
        const QString zlt = writeZlt(app.path("e.zlt"), SVGA, "e.pcx", app.path("empty.pcx"),
                                     Testing::zltFixtureLayout(SVGA));
        app.trigger(Commands::DirectPatch);
        auto* patch = topLevel<DirectPatchDialog>("FormDirectPatch");
        for (bool yes : {false, true}) {
            app.prompts.clear();
            app.prompts.answerFileDialog(zlt);
            patch->ButtonLoad->click();
            app.prompts.answerConfirm(true);  // patch GP2
            app.prompts.answerConfirm(yes);
            // The backup question is asked only after a Yes to the picture.
            if (yes) app.prompts.answerConfirm(false);  // no backup
            patch->ButtonPatch->click();
            // shown holds the file dialog, the patch question and the success notice before the
            // picture question, so that question is at index 3.
            QCOMPARE(app.prompts.shown.value(3),
                     QString("confirm: The picture of this layout file cannot be decoded; the "
                             "game's SVGA cockpit is 640x480.\r\n\r\nDo you want to use the new "
                             "Cockpit PCX file in GP2?"));
            // Yes installs the empty picture as CPITHI.PCX. No leaves the old bytes. The file
            // exists either way.
            QCOMPARE(fileBytes(high), yes ? QByteArray() : old);
            QVERIFY(QFileInfo::exists(high));
        }
        QVERIFY(app.prompts.unexpected.isEmpty());
    }

    void directPatchRefusedWritesNothing() {
        // A 4000-byte GP2.EXE of 'Z' bytes cannot be patched. An error is shown, the file keeps
        // its bytes, and no .bak is made.
        AppFixture app;
        const QString exe = app.path("short/GP2.EXE");
        writeFile(exe, QByteArray(4000, '\x5a'));
        Settings::setGameExe(exe);
        const QString picture = writeMarkedPicture(app.path("p.pcx"), 640, 480);
        const QString zlt =
            writeZlt(app.path("s.zlt"), SVGA, "p.pcx", picture, Testing::zltFixtureLayout(SVGA));
        app.trigger(Commands::DirectPatch);
        auto* patch = topLevel<DirectPatchDialog>("FormDirectPatch");
        app.prompts.answerFileDialog(zlt);
        patch->ButtonLoad->click();
        app.prompts.answerConfirm(true);
        patch->ButtonPatch->click();
        QCOMPARE(app.prompts.shown.last(), QString("error: Unable to patch GP2"));
        QCOMPARE(fileBytes(exe), QByteArray(4000, '\x5a'));
        QVERIFY(!QFile::exists(exe + ".bak"));
        // Closing the dialog by its window, rather than OK, also enables the main window again.
        patch->close();
        QVERIFY(app.main->isEnabled());
    }
};

PITWRIGHT_GUI_TEST(LayoutFileTest)
#include "layout_file_test.moc"
