// SPDX-License-Identifier: GPL-3.0-or-later
// "Launch GP2", "Launch GP2Edit" and "Launch Graphics Program" with stand-in
// runners on PATH that record their working folder and arguments: the runner
// is chosen by the file's header, a path with blanks stays one argument, and
// this program's own current folder does not move. "Launch GP2" hands DOSBox
// a configuration of its own, which goes when DOSBox ends.
#include <sys/stat.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/pcx_writer.h"
#include "gui/launch/dosbox.h"
#include "gui/launch/program_start.h"
#include "gui/settings/settings.h"
#include "gui/support/app_fixture.h"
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

// A DOSBox that records like the recorder and keeps a copy of the
// configuration it was given last on its command line, as NAME.conf.
void writeDosBoxRecorder(const QString& path) {
    writeFile(path,
              "#!/bin/sh\nfor last; do :; done\ncommand -p cp \"$last\" \"$0.conf\"\n"
              "printf '%s\\n' \"$PWD\" \"$@\" end > \"$0.record\"\n",
              true);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// True once the file is gone, within ten seconds.
bool removedSoon(const QString& path) {
    QDeadlineTimer deadline(10000);
    while (QFileInfo::exists(path) && !deadline.hasExpired()) QTest::qWait(20);
    return !QFileInfo::exists(path);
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
    QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    QString here = QDir::currentPath();
    QString bin = app.path("bin");
    QString cache = app.path("cache/Pitwright/dosbox");

    Launching() {
        qputenv("PATH", bin.toLocal8Bit());
        qputenv("XDG_CACHE_HOME", app.path("cache").toLocal8Bit());
        QDir().mkpath(bin);
    }
    ~Launching() {
        qputenv("PATH", oldPath);
        qputenv("XDG_CACHE_HOME", oldCache);
    }
    void addRunner(const QString& name) { writeRecorder(bin + "/" + name); }
    void addDosBox(const QString& name) { writeDosBoxRecorder(bin + "/" + name); }
    // The game: a plain DOS program.
    QString addGame(const QString& folder = "Grand Prix 2") {
        const QString game = app.path(folder + "/GP2.EXE");
        writeFile(game, executable({}));
        Settings::setGameExe(game);
        return game;
    }
    QStringList configurations() const { return QDir(cache).entryList({"*.conf"}, QDir::Files); }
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

    // A FIFO in the place of GP2.EXE (nobody writes it) is no program, and the
    // check of its kind returns at once instead of waiting for a writer.
    void aFifoInPlaceOfTheGameIsNeverWaitedOn() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("GP2.EXE");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0755), 0);
        QCOMPARE(int(executableKind(fifo)), int(ExecutableKind::Other));
    }

    // DOSBox reads the player's own file, then ours, which mounts the game's
    // folder and the CD and runs the game; the file goes when DOSBox ends.
    void theGameRunsInDosBoxWithItsCd() {
        Launching launch;
        launch.addDosBox("dosbox");
        launch.addGame("Grand Prix 2");
        const QString cd = launch.app.path("GP2 CD");
        QDir().mkpath(cd);
        launch.app.settings().writeString("Paths", "CD", cd.toStdString());
        launch.app.settings().writeString("Launch", "Cycles", "max");
        launch.app.trigger(Commands::LaunchGame);

        const QStringList words = recorded(launch.bin + "/dosbox");
        QCOMPARE(words.size(), 4);
        QCOMPARE(words.mid(0, 3),
                 (QStringList{launch.app.path("Grand Prix 2"), "-userconf", "-conf"}));
        QCOMPARE(QFileInfo(words[3]).absolutePath(), launch.cache);
        QVERIFY(removedSoon(words[3]));
        QCOMPARE(QString::fromUtf8(readAll(launch.bin + "/dosbox.conf")).section("\n\n", 1),
                 "[cpu]\ncycles=max\n\n[autoexec]\nmount -u c\nmount c \"" +
                     launch.app.path("Grand Prix 2") + "\"\nmount -u d\nmount d \"" + cd +
                     "\" -t cdrom\nc:\ncd \\\nGP2.EXE\nexit\n");
        QCOMPARE(launch.app.prompts.shown, QStringList());
        QCOMPARE(QDir::currentPath(), launch.here);
    }

    // Without dosbox, DOSBox-X or DOSBox Staging takes the same
    // configuration; Staging reads the player's file without being asked.
    void otherDosBoxBuilds_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("dosbox first") << QStringList{"dosbox-staging", "dosbox", "dosbox-x"}
                                      << "dosbox" << QStringList{"-userconf", "-conf"};
        QTest::newRow("DOSBox-X") << QStringList{"dosbox-staging", "dosbox-x"} << "dosbox-x"
                                  << QStringList{"-userconf", "-conf"};
        QTest::newRow("DOSBox Staging")
            << QStringList{"dosbox-staging"} << "dosbox-staging" << QStringList{"-conf"};
    }
    void otherDosBoxBuilds() {
        QFETCH(QStringList, installed);
        QFETCH(QString, used);
        QFETCH(QStringList, options);
        Launching launch;
        for (const QString& name : installed) launch.addDosBox(name);
        launch.addGame();
        launch.app.prompts.tickDontAskAgain();
        launch.app.trigger(Commands::LaunchGame);
        const QStringList words = recorded(launch.bin + "/" + used);
        QCOMPARE(words.mid(1, options.size()), options);
        QCOMPARE(words.size(), options.size() + 2);
        QVERIFY(readAll(launch.bin + "/" + used + ".conf").contains("GP2.EXE\nexit\n"));
        for (const QString& name : installed)
            QCOMPARE(QFileInfo::exists(launch.bin + "/" + name + ".record"), name == used);
    }

    // Without a CD the game starts all the same, after a notice that says
    // where to set it; "Don't ask again" is remembered.
    void noCdIsNoticedUntilTheNoticeIsTurnedOff() {
        Launching launch;
        launch.addDosBox("dosbox");
        launch.addGame();
        const QString notice =
            "information (don't ask again): Grand Prix 2 needs its CD, and no CD folder or CD "
            "image is set: the game starts without a D: drive. Set the CD on the \"Launch\" page "
            "of the Configuration Center.";
        launch.app.trigger(Commands::LaunchGame);
        QCOMPARE(launch.app.prompts.shown, QStringList{notice});
        QVERIFY(!readAll(launch.bin + "/dosbox.conf").contains("mount d"));
        QCOMPARE(recorded(launch.bin + "/dosbox").size(), 4);

        QFile::remove(launch.bin + "/dosbox.record");
        launch.app.prompts.tickDontAskAgain();
        launch.app.trigger(Commands::LaunchGame);
        QCOMPARE(recorded(launch.bin + "/dosbox").size(), 4);
        QVERIFY(!launch.app.settings().readBool("Launch", "CDNotice", true));

        QFile::remove(launch.bin + "/dosbox.record");
        launch.app.trigger(Commands::LaunchGame);
        QCOMPARE(recorded(launch.bin + "/dosbox").size(), 4);
        QCOMPARE(launch.app.prompts.shown, (QStringList{notice, notice}));
    }

    // The image wins over the folder and is mounted as a CD image.
    void theCdImageWinsOverTheFolder() {
        Launching launch;
        launch.addDosBox("dosbox");
        launch.addGame();
        const QString image = launch.app.path("images/Grand Prix 2.cue");
        writeFile(image, "FILE \"gp2.bin\" BINARY\n");
        launch.app.settings().writeString("Paths", "CD",
                                          launch.app.path("no such CD").toStdString());
        launch.app.settings().writeString("Launch", "CDImage", image.toStdString());
        launch.app.trigger(Commands::LaunchGame);
        QCOMPARE(recorded(launch.bin + "/dosbox").size(), 4);
        const QByteArray configuration = readAll(launch.bin + "/dosbox.conf");
        QVERIFY(
            configuration.contains("mount -u d\nimgmount d \"" + image.toUtf8() + "\" -t cdrom\n"));
        QVERIFY(!configuration.contains("no such CD"));
        QCOMPARE(launch.app.prompts.shown, QStringList());
    }

    // What DOSBox cannot take, or a CD that is not there, is said instead of
    // a start, and no configuration is left behind.
    void launchesDosBoxCannotTakeAreRefused_data() {
        QTest::addColumn<QString>("gameFolder");
        QTest::addColumn<QString>("cdFolder");
        QTest::addColumn<QString>("cdImage");
        QTest::addColumn<QString>("cycles");
        QTest::addColumn<QString>("message");
        QTest::newRow("quote in the game folder")
            << "Grand \"Prix\" 2"
            << ""
            << ""
            << ""
            << "plain: The game folder %1/Grand \"Prix\" 2 cannot be given to DOSBox: it holds a "
               "double quote.";
        QTest::newRow("CD folder missing")
            << "gp2"
            << "%1/gone"
            << ""
            << ""
            << "plain: The CD folder %1/gone was not found. Set the CD on the \"Launch\" page of "
               "the Configuration Center.";
        QTest::newRow("CD image missing")
            << "gp2"
            << ""
            << "%1/gp2.iso"
            << ""
            << "plain: The CD image %1/gp2.iso was not found. Set the CD on the \"Launch\" page "
               "of the Configuration Center.";
        QTest::newRow("Windows CD path") << "gp2"
                                         << "D:\\"
                                         << ""
                                         << ""
                                         << "plain: The CD folder D:\\ cannot be given to DOSBox: "
                                            "it is not a full path.";
        QTest::newRow("damaged speed")
            << "gp2"
            << ""
            << ""
            << "fast"
            << "plain: The CPU speed \"fast\" is not one DOSBox takes: choose \"max\", \"auto\" "
               "or a number of cycles from 1 to 2000000 in the Configuration Center.";
    }
    void launchesDosBoxCannotTakeAreRefused() {
        QFETCH(QString, gameFolder);
        QFETCH(QString, cdFolder);
        QFETCH(QString, cdImage);
        QFETCH(QString, cycles);
        QFETCH(QString, message);
        Launching launch;
        launch.addDosBox("dosbox");
        launch.addGame(gameFolder);
        const QString root = launch.app.dir.path();
        auto inRoot = [&root](QString text) { return text.replace("%1", root); };
        launch.app.settings().writeString("Paths", "CD", inRoot(cdFolder).toStdString());
        launch.app.settings().writeString("Launch", "CDImage", inRoot(cdImage).toStdString());
        launch.app.settings().writeString("Launch", "Cycles", cycles.toStdString());
        launch.app.trigger(Commands::LaunchGame);
        QCOMPARE(launch.app.prompts.shown, QStringList{inRoot(message)});
        QVERIFY(!QFileInfo::exists(launch.bin + "/dosbox.record"));
        QCOMPARE(launch.configurations(), QStringList());
    }

    // A cache folder that cannot be made (a file stands in its way) is said;
    // nothing starts.
    void anUnwritableCacheIsSaid() {
        Launching launch;
        launch.addDosBox("dosbox");
        launch.addGame();
        launch.app.settings().writeBool("Launch", "CDNotice", false);
        QDir().mkpath(QFileInfo(launch.cache).path());
        writeFile(launch.cache, "a file, not a folder");
        launch.app.trigger(Commands::LaunchGame);
        QCOMPARE(launch.app.prompts.shown,
                 QStringList{"plain: Unable to write the DOSBox configuration: cannot create " +
                             launch.cache});
        QVERIFY(!QFileInfo::exists(launch.bin + "/dosbox.record"));
    }

    // A configuration whose launch was ended before it could remove it goes
    // at the next launch; one just written for a DOSBox still starting stays.
    void leftoverConfigurationsGoAtTheNextLaunch() {
        Launching launch;
        launch.addDosBox("dosbox");
        launch.addGame();
        launch.app.settings().writeBool("Launch", "CDNotice", false);
        const QString old = launch.cache + "/dosbox-1-0000abcd.conf";
        const QString fresh = launch.cache + "/dosbox-2-0000abcd.conf";
        writeFile(old, "[autoexec]\n");
        writeFile(fresh, "[autoexec]\n");
        QFile oldFile(old);
        QVERIFY(oldFile.open(QIODevice::ReadWrite));
        QVERIFY(oldFile.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                    QFileDevice::FileModificationTime));
        oldFile.close();
        launch.app.trigger(Commands::LaunchGame);
        QCOMPARE(recorded(launch.bin + "/dosbox").size(), 4);
        QVERIFY(!QFileInfo::exists(old));
        QVERIFY(QFileInfo::exists(fresh));
    }

    void gp2EditRunsThroughWine() {
        Launching launch;
        launch.addRunner("wine");
        const QString editor = launch.app.path("tools/GP2Edit.exe");
        writeFile(editor, executable(Pe));
        Settings::setGp2EditProgram(editor);
        launch.app.trigger(Commands::LaunchGameEditor);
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
        launch.app.trigger(Commands::LaunchGraphicsProgram);
        QCOMPARE(recorded(launch.bin + "/paint"), QStringList{launch.here});
        QFile::remove(launch.bin + "/paint.record");

        // The picture this copy opened, not the one a second copy of the
        // program has since written into the shared ZLT.INI.
        const QString picture = launch.app.path("my pictures/red cockpit.pcx");
        QDir().mkpath(launch.app.path("my pictures"));
        writePcxFile(picture.toStdString(), Testing::pcxPatternPicture(8, 1, 640, 480),
                     TargetOwner::GameOperation);
        launch.app.main->session().setPendingFileName(picture);
        launch.app.trigger(Commands::OpenPicture);
        Settings::setCurrentPicture(launch.app.path("other copy.pcx"));
        launch.app.trigger(Commands::LaunchGraphicsProgram);
        QCOMPARE(recorded(launch.bin + "/paint"), (QStringList{launch.here, picture}));
        QCOMPARE(launch.app.prompts.shown, QStringList());
    }

    void failuresAreNamed_data() {
        QTest::addColumn<CommandColumn>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("no DOSBox of any build")
            << CommandColumn{Commands::LaunchGame} << "GP2.EXE" << executable({})
            << "plain: GP2.EXE is a DOS program; install DOSBox (apt install dosbox) to start it "
               "from here.";
        QTest::newRow("no wine")
            << CommandColumn{Commands::LaunchGameEditor} << "GP2Edit.exe" << executable(Pe)
            << "plain: GP2Edit.exe is a Windows program; install Wine (apt install wine) to start "
               "it from here.";
        QTest::newRow("missing game") << CommandColumn{Commands::LaunchGame} << "" << QByteArray()
                                      << "plain: Error : File not found";
        QTest::newRow("not a program")
            << CommandColumn{Commands::LaunchGraphicsProgram} << "notes.txt" << QByteArray("text")
            << "plain: Error : %1 is not a program";
    }
    void failuresAreNamed() {
        QFETCH(CommandColumn, command);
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
        launch.app.trigger(command.id);
        QCOMPARE(launch.app.prompts.shown,
                 QStringList{message.contains("%1") ? message.arg(path) : message});
    }

    void unconfiguredToolsAskForConfiguration() {
        Launching launch;
        launch.app.trigger(Commands::LaunchGameEditor);
        launch.app.trigger(Commands::LaunchGraphicsProgram);
        QCOMPARE(
            launch.app.prompts.shown,
            (QStringList{"error: Unable to launch GP2Edit. Please configure correctly.",
                         "error: Unable to launch graphics program. Please configure correctly."}));
    }
};

PITWRIGHT_GUI_TEST(LaunchersTest)
#include "launchers_test.moc"
