// SPDX-License-Identifier: GPL-3.0-or-later
// Registering the layout file type for the user on a freedesktop desktop, in
// temporary XDG folders, with stand-ins for the cache tools that record how
// they were run; and the two text pieces it is made of (the Exec argument,
// the mimeapps.list edit).
#include "gui/config/file_association.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "gui/config/mime_apps_list.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"
#include "gui/support/windows.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

const QString Id = QStringLiteral("io.github.pitwright.Pitwright");
const QByteArray OurDefault = QByteArrayLiteral(
    "[Default Applications]\napplication/x-pitwright-zlt=io.github.pitwright.Pitwright.desktop;\n");

// Every file under the folder, relative to it, sorted.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// XDG folders of their own and a PATH that holds only the given folder.
struct Desktop {
    QTemporaryDir dir;
    QByteArray oldPath = qgetenv("PATH");
    QByteArray oldData = qgetenv("XDG_DATA_HOME");
    QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    QByteArray oldSystem = qgetenv("XDG_DATA_DIRS");

    // The system's data folders hold no packaged entry unless a test puts one.
    Desktop() {
        qputenv("XDG_DATA_DIRS", system().toLocal8Bit());
        qputenv("XDG_DATA_HOME", data().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", config().toLocal8Bit());
        qputenv("PATH", bin().toLocal8Bit());
        QDir().mkpath(bin());
    }
    ~Desktop() {
        qputenv("PATH", oldPath);
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qputenv("XDG_DATA_DIRS", oldSystem);
    }
    QString system() const { return dir.filePath("system"); }
    QString data() const { return dir.filePath("data"); }
    QString config() const { return dir.filePath("config"); }
    QString bin() const { return dir.filePath("bin"); }
    QString log() const { return dir.filePath("tools.log"); }

    // A cache tool that writes its name, its arguments one per line and a
    // closing line, using only the shell's own commands.
    void addRecordingTool(const QString& name) {
        writeFile(bin() + "/" + name,
                  "#!/bin/sh\nprintf '%s\\n' \"" + name.toUtf8() + "\" \"$@\" end >> '" +
                      log().toUtf8() + "'\n",
                  true);
    }
};

int runTool(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (output) *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace

class FileAssociationTest : public QObject {
    Q_OBJECT
private slots:
    void registerThenUnregisterLeavesNothing() {
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        const QString xmllint = QStandardPaths::findExecutable("xmllint");
        Desktop desktop;
        desktop.addRecordingTool("update-mime-database");
        desktop.addRecordingTool("update-desktop-database");

        FileAssociation::registerLayoutFiles("/opt/pit wright/pitwright");
        const QString data = desktop.data();
        QCOMPARE(filesUnder(data), (QStringList{"applications/" + Id + ".desktop",
                                                "icons/hicolor/scalable/apps/" + Id + ".svg",
                                                "mime/packages/" + Id + ".xml"}));
        QCOMPARE(filesUnder(desktop.config()), QStringList{"mimeapps.list"});
        // The very files the package installs.
        const QString shipped = QStringLiteral(PITWRIGHT_SOURCE_DIR "/data/desktop/");
        QCOMPARE(fileBytes(data + "/mime/packages/" + Id + ".xml"),
                 fileBytes(shipped + Id + ".xml"));
        QCOMPARE(fileBytes(data + "/icons/hicolor/scalable/apps/" + Id + ".svg"),
                 fileBytes(shipped + Id + ".svg"));
        QByteArray entry = fileBytes(shipped + Id + ".desktop.in");
        entry.replace("@PITWRIGHT_EXEC@", "\"/opt/pit wright/pitwright\"");
        entry.replace("@PITWRIGHT_TRYEXEC@", "/opt/pit wright/pitwright");
        entry += "X-Pitwright-Registered=user\n";
        QCOMPARE(fileBytes(data + "/applications/" + Id + ".desktop"), entry);
        QVERIFY(entry.contains("\nExec=\"/opt/pit wright/pitwright\" %f\n"));
        QCOMPARE(fileBytes(desktop.config() + "/mimeapps.list"), OurDefault);
        QCOMPARE(QString::fromUtf8(fileBytes(desktop.log())),
                 "update-mime-database\n" + data + "/mime\nend\nupdate-desktop-database\n" + data +
                     "/applications\nend\n");

        if (!validator.isEmpty()) {
            QString output;
            QCOMPARE(runTool(validator, {data + "/applications/" + Id + ".desktop"}, &output), 0);
            QVERIFY2(!output.contains("error:"), qPrintable(output));
        }
        if (!xmllint.isEmpty())
            QCOMPARE(runTool(xmllint, {"--noout", data + "/mime/packages/" + Id + ".xml"}), 0);

        QFile::remove(desktop.log());
        FileAssociation::unregisterLayoutFiles();
        QCOMPARE(filesUnder(data), QStringList());
        // The list may have become the user's meanwhile: emptied, not removed.
        QCOMPARE(filesUnder(desktop.config()), QStringList{"mimeapps.list"});
        QCOMPARE(fileBytes(desktop.config() + "/mimeapps.list"), QByteArray());
        QCOMPARE(QString::fromUtf8(fileBytes(desktop.log())),
                 "update-mime-database\n" + data + "/mime\nend\nupdate-desktop-database\n" + data +
                     "/applications\nend\n");
    }

    // With the package's entry installed, registering only makes it the
    // default: a copy in the user's folders would hide it and outlive the
    // package. An earlier registration's copy goes; what the user made in its
    // place, or changed, stays through both steps.
    void aPackagedEntryIsOnlyMadeTheDefault() {
        Desktop desktop;
        const QString data = desktop.data();
        FileAssociation::registerLayoutFiles("/opt/pitwright/pitwright");
        QCOMPARE(filesUnder(data).size(), 3);
        writeFile(desktop.system() + "/applications/" + Id + ".desktop", "[Desktop Entry]\n");
        FileAssociation::registerLayoutFiles("/usr/bin/pitwright");
        QCOMPARE(filesUnder(data), QStringList());
        QCOMPARE(fileBytes(desktop.config() + "/mimeapps.list"), OurDefault);
        FileAssociation::unregisterLayoutFiles();
        QCOMPARE(fileBytes(desktop.config() + "/mimeapps.list"), QByteArray());

        const QByteArray ownEntry = "[Desktop Entry]\nType=Application\nExec=my-pitwright %f\n";
        const QByteArray ownIcon = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
        writeFile(data + "/applications/" + Id + ".desktop", ownEntry);
        writeFile(data + "/icons/hicolor/scalable/apps/" + Id + ".svg", ownIcon);
        FileAssociation::registerLayoutFiles("/usr/bin/pitwright");
        FileAssociation::unregisterLayoutFiles();
        QCOMPARE(fileBytes(data + "/applications/" + Id + ".desktop"), ownEntry);
        QCOMPARE(fileBytes(data + "/icons/hicolor/scalable/apps/" + Id + ".svg"), ownIcon);
    }

    // The user's other defaults survive both steps; a default the user has
    // since given to another program is not taken away.
    void theUsersOwnDefaultsStay() {
        Desktop desktop;
        const QString list = desktop.config() + "/mimeapps.list";
        const QByteArray before = "[Default Applications]\ntext/plain=gedit.desktop;\n";
        writeFile(list, before);
        FileAssociation::registerLayoutFiles("/usr/bin/pitwright");
        FileAssociation::unregisterLayoutFiles();
        QCOMPARE(fileBytes(list), before);

        FileAssociation::registerLayoutFiles("/usr/bin/pitwright");
        QByteArray changed = fileBytes(list);
        changed.replace("=io.github.pitwright.Pitwright.desktop;", "=other.desktop;");
        writeFile(list, changed);
        FileAssociation::unregisterLayoutFiles();
        QCOMPARE(fileBytes(list), changed);
    }

    // A list kept in the user's dotfiles and linked into place is written
    // through the link, byte for byte in the lines that are not ours, and
    // the link stays; a FIFO in its place is refused at once.
    void aLinkedListIsWrittenThroughAndAFifoRefused() {
        Desktop desktop;
        QDir().mkpath(desktop.config());
        const QString dotfile = desktop.dir.filePath("dotfiles-mimeapps.list");
        const QByteArray before = "# caf\xe9\n[Default Applications]\ntext/plain=gedit.desktop;\n";
        writeFile(dotfile, before);
        const QString list = desktop.config() + "/mimeapps.list";
        QVERIFY(QFile::link(dotfile, list));
        FileAssociation::registerLayoutFiles("/usr/bin/pitwright");
        QVERIFY(QFileInfo(list).isSymLink());
        QVERIFY(fileBytes(dotfile).startsWith(before));
        QVERIFY(fileBytes(dotfile).contains("application/x-pitwright-zlt="));
        FileAssociation::unregisterLayoutFiles();
        QVERIFY(QFileInfo(list).isSymLink());
        QCOMPARE(fileBytes(dotfile), before);

        // Only our line gone: the file stays, empty.
        writeFile(dotfile, OurDefault);
        FileAssociation::unregisterLayoutFiles();
        QVERIFY(QFileInfo(list).isSymLink());
        QCOMPARE(fileBytes(dotfile), QByteArray());

        QFile::remove(list);
        QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
        for (auto step : {&FileAssociation::registerLayoutFiles,
                          +[](const QString&) { FileAssociation::unregisterLayoutFiles(); }}) {
            try {
                step("/usr/bin/pitwright");
                QFAIL("a FIFO was taken for the list");
            } catch (const AssociationError& error) {
                QVERIFY2(QString(error.what()).contains("it is not a file"), error.what());
            }
        }
    }

    // With the real cache tool the desktop sees the type by name and by content.
    void theDesktopKnowsTheType() {
        const QString tool = QStandardPaths::findExecutable("update-mime-database");
        if (tool.isEmpty()) QSKIP("update-mime-database is not installed");
        Desktop desktop;
        QFile::link(tool, desktop.bin() + "/update-mime-database");
        FileAssociation::registerLayoutFiles("/usr/bin/pitwright");
        const QByteArray globs = fileBytes(desktop.data() + "/mime/globs2");
        // Globs match without regard to case, so the tool keeps *.zlt for both.
        QVERIFY(globs.contains(":application/x-pitwright-zlt:*.zlt"));
        QVERIFY(fileBytes(desktop.data() + "/mime/magic").contains("ZLTQEB"));
        FileAssociation::unregisterLayoutFiles();
        QVERIFY(!fileBytes(desktop.data() + "/mime/globs2").contains("pitwright"));
    }

    void theCenterReportsTheOutcome() {
        AppFixture app;
        Desktop desktop;
        app.trigger(Commands::ConfigurationCenter);
        QWidget* center = topLevel("FormConfigurationCenter");
        QVERIFY(center);
        auto press = [center](const char* name) { center->findChild<QPushButton*>(name)->click(); };
        press("ButtonUnregister");  // nothing registered yet: still a success
        press("ButtonRegister");
        press("ButtonRegister");  // again: the same files, the same message
        QVERIFY(QFileInfo::exists(desktop.data() + "/applications/" + Id + ".desktop"));
        QVERIFY(fileBytes(desktop.data() + "/applications/" + Id + ".desktop")
                    .contains("Exec=" + QFile::encodeName(QCoreApplication::applicationFilePath()) +
                              " %f\n"));
        QCOMPARE(fileBytes(desktop.config() + "/mimeapps.list"), OurDefault);
        press("ButtonUnregister");
        QCOMPARE(app.prompts.shown,
                 (QStringList{"plain: .ZLT file extension successfully unregistered.",
                              "plain: .ZLT file extension successfully registered to Pitwright",
                              "plain: .ZLT file extension successfully registered to Pitwright",
                              "plain: .ZLT file extension successfully unregistered."}));

        // A folder that cannot be written is reported, not passed over.
        app.prompts.clear();
        QDir(desktop.data() + "/applications").removeRecursively();
        writeFile(desktop.data() + "/applications", "a file where the folder should be");
        press("ButtonRegister");
        QCOMPARE(app.prompts.shown.size(), 1);
        QVERIFY2(app.prompts.shown[0].startsWith("error: Unable to write " + desktop.data() +
                                                 "/applications/" + Id + ".desktop"),
                 qPrintable(app.prompts.shown[0]));
    }

    void execArgumentsAreQuotedForTheDesktop_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/usr/bin/pitwright"
                               << "/usr/bin/pitwright";
        QTest::newRow("blank") << "/home/a b/pitwright"
                               << "\"/home/a b/pitwright\"";
        // Quoted with a backslash before '"', '$', '`' and '\', and then every
        // backslash doubled once more by the value's own escaping.
        QTest::newRow("quote and dollar") << "/x/$HOME\"q/p"
                                          << "\"/x/\\\\$HOME\\\\\"q/p\"";
        QTest::newRow("backslash") << "/x/a\\b"
                                   << "\"/x/a\\\\\\\\b\"";
        QTest::newRow("percent") << "/x/100%/p"
                                 << "/x/100%%/p";
        QTest::newRow("line break") << "/x/a\nb"
                                    << "\"/x/a\\nb\"";
    }
    void execArgumentsAreQuotedForTheDesktop() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(FileAssociation::desktopExecArgument(path), expected);
    }

    void theDefaultListIsEditedInPlace_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("registered");
        const QByteArray ours =
            "application/x-pitwright-zlt=io.github.pitwright.Pitwright.desktop;";
        QTest::newRow("no file") << QByteArray() << OurDefault;
        // Latin-1 and broken UTF-8 in lines that are not ours stay as they are.
        QTest::newRow("bytes that are no UTF-8")
            << QByteArray("# caf\xe9 \xff\xfe\n[Default Applications]\ntext/x-\xe9=\xe9.desktop;\n")
            << QByteArray(
                   "# caf\xe9 \xff\xfe\n[Default Applications]\ntext/x-\xe9=\xe9.desktop;\n") +
                   ours + "\n";
        QTest::newRow("another section")
            << QByteArray("[Added Associations]\ntext/plain=gedit.desktop;\n")
            << "[Added Associations]\ntext/plain=gedit.desktop;\n\n" + OurDefault;
        QTest::newRow("another default first")
            << QByteArray("[Default Applications]\napplication/x-pitwright-zlt=other.desktop;\n")
            << QByteArray(
                   "[Default Applications]\napplication/x-pitwright-zlt="
                   "io.github.pitwright.Pitwright.desktop;other.desktop;\n");
        QTest::newRow("a section after it")
            << QByteArray("[Default Applications]\ntext/plain=gedit.desktop;\n\n[Other]\nk=v\n")
            << "[Default Applications]\ntext/plain=gedit.desktop;\n" + ours + "\n\n[Other]\nk=v\n";
        QTest::newRow("no final line end")
            << QByteArray("# mine\n[Default Applications]\ntext/plain=gedit.desktop;")
            << "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n" + ours + "\n";
    }
    void theDefaultListIsEditedInPlace() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, registered);
        const QString type = FileAssociation::MimeType;
        const QString id = FileAssociation::DesktopId;
        QCOMPARE(withDefaultApplication(before, type, id), registered);
        QCOMPARE(withDefaultApplication(registered, type, id), registered);
        QByteArray restored = before;
        if (!restored.isEmpty() && !restored.endsWith('\n')) restored += '\n';
        QCOMPARE(withoutDefaultApplication(registered, type, id), restored);
    }
};

PITWRIGHT_GUI_TEST(FileAssociationTest)
#include "file_association_test.moc"
