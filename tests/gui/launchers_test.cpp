// SPDX-License-Identifier: GPL-3.0-or-later
// "Launch GP2", "Launch GP2Edit" and "Launch Graphics Program" with stand-in
// runners on PATH that record their working folder and arguments: the runner
// is chosen by the file's header, a path with blanks stays one argument, and
// this program's own current folder does not move.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "gui/common/settings.h"
#include "gui/launch/program_start.h"
#include "gui/support/app_fixture.h"
#include "demo/pcx_writer.h"
#include "gui/support/files.h"
#include "support/pcx_fixtures.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {


// An executable's first bytes: "MZ", and at 0x3C the offset of a newer header
// with the given signature (none for a plain DOS program).
QByteArray executable(const QByteArray& signature) {
    QByteArray bytes(0x80, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    if (!signature.isEmpty()) {
        bytes[0x3C] = 0x40;
        bytes.replace(0x40, signature.size(), signature);
    }
    return bytes;
}
const QByteArray Pe("PE\0\0", 4);

// A program that writes its working folder, its arguments one per line and a
// closing line to NAME.record beside itself, with the shell's own commands.
void writeRecorder(const QString& path) {
    writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" end > \"$0.record\"\n", true);
}

// The recorder's lines without the closing one, once it has finished;
// "(never ran)" when it did not within ten seconds.
QStringList recorded(const QString& recorder) {
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile file(recorder + ".record");
        if (file.open(QIODevice::ReadOnly)) {
            const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
            if (lines.size() >= 2 && lines[lines.size() - 2] == "end")
                return lines.mid(0, lines.size() - 2);
        }
        QTest::qWait(20);
    }
    return {"(never ran)"};
}

struct Launching {
    AppFixture app;
    QByteArray oldPath = qgetenv("PATH");
    QString here = QDir::currentPath();
    QString bin = app.path("bin");

    Launching() {
        qputenv("PATH", bin.toLocal8Bit());
        QDir().mkpath(bin);
    }
    ~Launching() { qputenv("PATH", oldPath); }
    void addRunner(const QString& name) { writeRecorder(bin + "/" + name); }
};

}  // namespace

class LaunchersTest : public QObject {
    Q_OBJECT
private slots:
    void theFileDecidesTheRunner_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        auto row = [](const char* name, const QByteArray& bytes, ExecutableKind kind) {
            QTest::newRow(name) << bytes << int(kind);
        };
        row("plain DOS", executable({}), ExecutableKind::Dos);
        row("DOS extender (LE)", executable("LE"), ExecutableKind::Dos);
        row("PE", executable(Pe), ExecutableKind::Windows);
        row("NE", executable("NE"), ExecutableKind::Windows);
        row("short MZ", "MZ", ExecutableKind::Dos);
        QByteArray pointsOutside = executable({});
        pointsOutside[0x3D] = 0x7F;  // far beyond the end of the file
        row("header offset outside the file", pointsOutside, ExecutableKind::Dos);
        row("shell script", "#!/bin/sh\n", ExecutableKind::Other);
        row("ELF",
            QByteArray("\x7f"
                       "ELF\2\1\1",
                       7),
            ExecutableKind::Other);
        row("empty", "", ExecutableKind::Other);
    }
    void theFileDecidesTheRunner() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QTemporaryDir dir;
        writeFile(dir.filePath("program"), bytes);
        QCOMPARE(int(executableKind(dir.filePath("program"))), kind);
    }

    void theGameRunsInDosBoxInItsFolder() {
        Launching launch;
        launch.addRunner("dosbox");
        const QString game = launch.app.path("Grand Prix 2/GP2.EXE");
        writeFile(game, executable({}));
        Settings::setGameExe(game);
        launch.app.trigger("BitBtn10");  // the toolbar button runs "Launch GP2"
        QCOMPARE(recorded(launch.bin + "/dosbox"),
                 (QStringList{launch.app.path("Grand Prix 2"), game}));
        QCOMPARE(launch.app.prompts.shown, QStringList());
        QCOMPARE(QDir::currentPath(), launch.here);
    }

    void gp2EditRunsThroughWine() {
        Launching launch;
        launch.addRunner("wine");
        const QString editor = launch.app.path("tools/GP2Edit.exe");
        writeFile(editor, executable(Pe));
        Settings::setGp2EditProgram(editor);
        launch.app.trigger("LaunchGP2Edit1");  // the menu item presses BitBtn5
        QCOMPARE(recorded(launch.bin + "/wine"), (QStringList{launch.app.path("tools"), editor}));
        QCOMPARE(QDir::currentPath(), launch.here);
    }

    // A native program named on PATH gets the picture as one argument however
    // many blanks its path holds, in this program's own current folder.
    void theGraphicsProgramGetsThePictureAsOneArgument() {
        Launching launch;
        launch.addRunner("paint");
        Settings::setGraphicsProgram("paint");

        // Never a picture loaded: no argument at all, whatever ZLT.INI holds.
        Settings::setCurrentPicture(launch.app.path("other copy.pcx"));
        launch.app.trigger("LaunchGraphicsProgram1");
        QCOMPARE(recorded(launch.bin + "/paint"), QStringList{launch.here});
        QFile::remove(launch.bin + "/paint.record");

        // The picture this copy opened, not the one a second copy of the
        // program has since written into the shared ZLT.INI.
        const QString picture = launch.app.path("my pictures/red cockpit.pcx");
        QDir().mkpath(launch.app.path("my pictures"));
        writePcxFile(picture.toStdString(), Testing::pcxPatternPicture(8, 1, 640, 480));
        launch.app.main->session().setPendingFileName(picture);
        launch.app.trigger("FromPCXFile1");
        Settings::setCurrentPicture(launch.app.path("other copy.pcx"));
        launch.app.trigger("BitBtn8");
        QCOMPARE(recorded(launch.bin + "/paint"), (QStringList{launch.here, picture}));
        QCOMPARE(launch.app.prompts.shown, QStringList());
    }

    void failuresAreNamed_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("no DOSBox")
            << "PlayGP21"
            << "GP2.EXE" << executable({})
            << "plain: GP2.EXE is a DOS program; install DOSBox (apt install dosbox) to start it "
               "from here.";
        QTest::newRow("no wine")
            << "BitBtn5"
            << "GP2Edit.exe" << executable(Pe)
            << "plain: GP2Edit.exe is a Windows program; install Wine (apt install wine) to start "
               "it from here.";
        QTest::newRow("missing game") << "PlayGP21"
                                      << "" << QByteArray() << "plain: Error : File not found";
        QTest::newRow("not a program")
            << "LaunchGraphicsProgram1"
            << "notes.txt" << QByteArray("text") << "plain: Error : %1 is not a program";
    }
    void failuresAreNamed() {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Launching launch;
        const QString path =
            file.isEmpty() ? launch.app.path("missing/GP2.EXE") : launch.app.path("folder/" + file);
        if (!file.isEmpty()) writeFile(path, bytes);
        Settings::setGameExe(path);
        Settings::setGp2EditProgram(path);
        Settings::setGraphicsProgram(path);
        launch.app.trigger(command);
        QCOMPARE(launch.app.prompts.shown,
                 QStringList{message.contains("%1") ? message.arg(path) : message});
    }

    void unconfiguredToolsAskForConfiguration() {
        Launching launch;
        launch.app.trigger("BitBtn5");
        launch.app.trigger("BitBtn8");
        QCOMPARE(
            launch.app.prompts.shown,
            (QStringList{"error: Unable to launch GP2Edit. Please configure correctly.",
                         "error: Unable to launch graphics program. Please configure correctly."}));
    }
};

QTEST_MAIN(LaunchersTest)
#include "launchers_test.moc"
