// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plugins/plugin_host.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "gui/plugins/plugin_start_record.h"
#include "gui/support/scripted_prompts.h"

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// Given to every folder and installed file so the host's ownership and permission checks pass;
// unsafeFilesAreNotLoaded loosens them case by case.
const QFileDevice::Permissions OwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Path of a test plug-in as the build leaves it: the two macros give its folder and suffix, e.g.
// "beta" becomes the folder, "/beta" and the suffix.
QString builtPlugin(const QString& target) {
    return QString(TEST_PLUGIN_DIR) + "/" + target + TEST_PLUGIN_SUFFIX;
}

// A missing log gives no lines, as before any plug-in has logged; empty lines are dropped, so the
// trailing newline of the last call adds no entry.
QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Scripted prompts that can look around when a plain message box is shown.
class WatchedPrompts : public ScriptedPrompts {
public:
    // Runs after the scripted prompt has recorded the message, so a test can look at the state at
    // the moment the box appears.
    std::function<void()> onPlain;
    void plain(QWidget* parent, const QString& text) override {
        ScriptedPrompts::plain(parent, text);
        if (onPlain) onPlain();
    }
};

// Plug-in folders in a temporary folder, the host over a menu of its own,
// and the calls the test plug-ins log.
class HostRun {
public:
    // Each plug-in reads this variable on every logged call, so it must be set before load; the
    // old log is removed so calls() shows this run only.
    HostRun() {
        qputenv("PITWRIGHT_TEST_PLUGIN_LOG", QFile::encodeName(logPath()));
        QFile::remove(logPath());
    }
    // Plug-ins called after this run ends find no variable and log nothing.
    ~HostRun() { qunsetenv("PITWRIGHT_TEST_PLUGIN_LOG"); }

    // A folder only its owner can change, as a safe plug-in folder is.
    QString folder(const QString& name) {
        // Always ends in "/", so callers append file names directly; calling it again for the same
        // name keeps what is already there and sets the mode again.
        const QString path = root.filePath(name) + "/";
        QDir().mkpath(path);
        QFile::setPermissions(path, OwnerOnly);
        return path;
    }
    QString install(const QString& target, const QString& folderName, QString fileName = {}) {
        // With no file name the copy keeps the built name, e.g. "alpha" gives alpha plus the
        // suffix; a failed copy only warns, so the test fails later on captions or calls.
        if (fileName.isEmpty()) fileName = target + TEST_PLUGIN_SUFFIX;
        const QString path = folder(folderName) + fileName;
        if (!QFile::copy(builtPlugin(target), path)) qWarning("cannot copy %s", qPrintable(target));
        QFile::setPermissions(path, OwnerOnly);
        return path;
    }

    // Each call makes a new PluginHost over the same menu, so tests reset the host and clear the
    // menu before loading again.
    void load(const QStringList& folderNames) {
        QStringList folders;
        for (const QString& name : folderNames) folders << root.filePath(name) + "/";
        // Errors, warnings and progress land in lists the tests read afterwards.
        host = std::make_unique<PluginHost>(prompts, folders, &menu, &parent,
                                            [this](const QString& text) { errors << text; });
        host->setWarningOutput([this](const QString& text) { warnings << text; });
        host->setProgressOutput([this](const QString& text) { progress << text; });
        // Set before loadAll, so the record of an unfinished load is read and written during that
        // load.
        if (!recordFolder.isEmpty()) host->setStartRecordFolder(recordFolder);
        host->loadAll();
    }

    QStringList captions() const {
        QStringList result;
        for (QAction* item : menu.actions()) result << item->text();
        return result;
    }
    // Data of each menu item in menu order; as the tests show, a tag is the plug-in's number times
    // 256 plus the process index, e.g. 258 is plug-in 1, entry 2.
    QList<int> tags() const {
        QList<int> result;
        for (QAction* item : menu.actions()) result << item->data().toInt();
        return result;
    }
    // Clicks the item at this position of the menu.
    void click(int position) { menu.actions().at(position)->trigger(); }

    // Inside the temporary folder, so each run has its own log and it goes with the folder.
    QString logPath() const { return root.filePath("calls.log"); }
    QStringList calls() const { return readLines(logPath()); }

    // Declared first so it is destroyed last, after the host that may still call plug-ins logging
    // into it.
    QTemporaryDir root;
    WatchedPrompts prompts;
    QMenu menu;
    QWidget parent;
    QStringList errors;
    QStringList warnings;
    QStringList progress;
    QString recordFolder;
    // Declared last so it is destroyed first, while the prompts, menu and parent it was given
    // still exist.
    std::unique_ptr<PluginHost> host;
};

// Whether the library at path is still mapped into the process.
bool stillLoaded(const QString& path) {
#ifdef Q_OS_LINUX
    // RTLD_NOLOAD gives a handle only for a library already mapped, without loading it; the
    // reference that handle adds is dropped at once.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
#else
    // Elsewhere it always answers unloaded, so the !stillLoaded checks hold there without looking.
    Q_UNUSED(path);
    return false;
#endif
}

}  // namespace

class PluginHostTest : public QObject {
    Q_OBJECT
private slots:
    // Alpha in folder one loads before beta in two, yet the menu lists later plug-ins and later
    // processes first: tags 256, 1, 0 are beta's 0, then alpha's 1 and 0.
    void menuListsLaterPluginsAndProcessesFirst() {
        HostRun run;
        const QString alpha = run.install("alpha", "one");
        const QString beta = run.install("beta", "two");
        run.load({"one", "two"});

        QCOMPARE(run.captions(), QStringList({"Beta One", "Alpha Two", "Alpha One"}));
        QCOMPARE(run.tags(), QList<int>({256, 1, 0}));
        QCOMPARE(run.calls(),
                 QStringList({"A Initialize", "A GetProcesses", "B Initialize", "B GetProcesses"}));

        // A process gets its name, not its caption, after a fresh GetProcesses.
        run.click(1);
        // Each click runs GetProcesses again before ExecuteProcess, so each adds two log lines
        // after the four from loading.
        run.click(0);
        // mid(4) skips the four load lines; position 1 was alpha's tag 1 (a2), position 0 beta's
        // tag 256 (b1).
        QCOMPARE(run.calls().mid(4), QStringList({"A GetProcesses", "A ExecuteProcess a2",
                                                  "B GetProcesses", "B ExecuteProcess b1"}));
        QVERIFY(run.prompts.shown.isEmpty());
        QVERIFY(run.errors.isEmpty());

        // At exit: the count first, then Finalize last plug-in first, and unloaded.
        QStringList callsAtMessage;
        // Captures the log when the count box appears: 8 lines there means only the load and click
        // calls came before it, no Finalize yet.
        run.prompts.onPlain = [&] { callsAtMessage = run.calls(); };
        run.host->shutdown();
        QCOMPARE(run.prompts.shown, QStringList({"plain: 2"}));
        QCOMPARE(callsAtMessage.size(), 8);
        QCOMPARE(run.calls().mid(8), QStringList({"B Finalize", "A Finalize"}));
        // After shutdown no plug-in is counted and, on Linux, neither library is mapped any more.
        QCOMPARE(run.host->count(), 0);
        QVERIFY(!stillLoaded(alpha));
        QVERIFY(!stillLoaded(beta));
        // Destroying the host after shutdown calls no plug-in again: the log stays at 10 lines and
        // no second box is shown.
        run.host.reset();
        QCOMPARE(run.calls().size(), 10);
        QCOMPARE(run.prompts.shown.size(), 1);
    }

    // A start that never came back from a plug-in's load is traced to it:
    // the next start names it and offers to skip it, and a skip is kept.
    void aPluginThatStoppedAStartCanBeSkipped() {
        HostRun run;
        const QString alpha = run.install("alpha", "one");
        const QString beta = run.install("beta", "one");
        // With a record folder the host keeps a start record; here each load comes back, so
        // nothing is asked.
        run.recordFolder = run.root.filePath("data");
        run.load({"one"});
        // One progress line per plug-in load, naming its native path.
        QCOMPARE(run.progress.size(), 2);
        QVERIFY(run.progress.contains("loading plug-in " + QDir::toNativeSeparators(alpha)));
        QVERIFY(run.prompts.shown.isEmpty());  // every load came back
        // The host goes before the menu is cleared, so the next load starts from an empty menu.
        run.host.reset();
        run.menu.clear();

        // As a crash in beta's Initialize leaves it.
        PluginStartRecord(run.recordFolder).beginLoad(beta);
        // The exact confirm text expected, with beta's path in native separators.
        const QString question =
            "confirm: The last start of Pitwright did not come back from "
            "loading the plug-in " +
            QDir::toNativeSeparators(beta) + ". Skip this plug-in from now on?";
        // The answer is queued before load, because the question is asked during loadAll.
        run.prompts.answerConfirm(true);
        run.load({"one"});
        QCOMPARE(run.prompts.shown, QStringList{question});
        // Beta is left out, so only alpha's two processes are offered.
        QCOMPARE(run.captions(), (QStringList{"Alpha Two", "Alpha One"}));
        QCOMPARE(run.warnings.size(), 1);
        QVERIFY(run.warnings.first().startsWith("plug-in " + QDir::toNativeSeparators(beta) +
                                                " skipped"));
        run.host.reset();
        run.menu.clear();

        // Remembered: no question, still skipped.
        run.prompts.clear();
        // The skip is kept in the record folder, so a fresh host skips beta again without asking
        // and still warns once.
        run.warnings.clear();
        run.load({"one"});
        QVERIFY(run.prompts.shown.isEmpty());
        QCOMPARE(run.captions(), (QStringList{"Alpha Two", "Alpha One"}));
        QCOMPARE(run.warnings.size(), 1);
        run.host.reset();
        run.menu.clear();

        // A No loads it as before, and it is not asked about again.
        QFile::remove(run.recordFolder + "/plugins-skipped");
        // Removing the kept skips and recording an unfinished beta load again brings the question
        // back.
        PluginStartRecord(run.recordFolder).beginLoad(beta);
        run.prompts.clear();
        run.prompts.answerConfirm(false);
        run.load({"one"});
        QCOMPARE(run.prompts.shown, QStringList{question});
        // Beta's one process plus alpha's two.
        QCOMPARE(run.captions().size(), 3);
        // Beta's load came back this time, so the record no longer names an unfinished load.
        QVERIFY(PluginStartRecord(run.recordFolder).interruptedLoad().isEmpty());
        QVERIFY(run.prompts.unexpected.isEmpty());
    }

    void modulesThatAreNotPluginsArePassedOver_data() {
        // Each entry is "target:file name": target "text" writes a file that is no library,
        // "folder" makes a folder, and ":" only makes the folder.
        QTest::addColumn<QStringList>("files");  // "target:file name" in folder "p"
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("warning");

        // The single disabled item shown when no plug-in is accepted.
        const QStringList none{"No plugins found"};
        QTest::newRow("no folder") << QStringList() << none << QString();
        QTest::newRow("empty folder") << QStringList({":"}) << none << QString();
        QTest::newRow("without ExecuteProcess")
            << QStringList({"without_execute:n.so"}) << none << QString();
        QTest::newRow("without ExecuteProcess beside a plug-in")
            << QStringList({"without_execute:n.so", "beta:b.so"}) << QStringList({"Beta One"})
            << QString();
        // %1 is filled with the folder's native path; a module without ExecuteProcess is passed
        // over silently, one without Finalize with a warning.
        QTest::newRow("without Finalize beside a plug-in")
            << QStringList({"without_finalize:n.so", "beta:b.so"}) << QStringList({"Beta One"})
            << "plug-in %1/n.so not loaded: no Finalize";
        // A library that does not load says why, in the loader's words.
        QTest::newRow("not a shared library")
            << QStringList({"text:junk.so", "beta:b.so"}) << QStringList({"Beta One"})
            << "plug-in %1/junk.so not loaded: *";
        // Both are rejected: only f.so warns, and the disabled item is shown.
        QTest::newRow("none accepted")
            << QStringList({"without_execute:n.so", "without_finalize:f.so"}) << none
            << "plug-in %1/f.so not loaded: no Finalize";
        // A name starting with a dot is still loaded.
        QTest::newRow("hidden file")
            << QStringList({"beta:.b.so"}) << QStringList({"Beta One"}) << QString();
        // The suffix is matched without regard to case: BETA.SO loads.
        QTest::newRow("name in capitals")
            << QStringList({"beta:BETA.SO"}) << QStringList({"Beta One"}) << QString();
        // None of these three names is tried, so nothing loads and nothing warns.
        QTest::newRow("other names")
            << QStringList({"beta:b.dll", "beta:b.so.1", "beta:b_so"}) << none << QString();
        QTest::newRow("a folder named like a plug-in")
            << QStringList({"folder:dir.so", "beta:b.so"}) << QStringList({"Beta One"})
            << QString();
    }

    void modulesThatAreNotPluginsArePassedOver() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, captions);
        QFETCH(QString, warning);
        HostRun run;
        for (const QString& file : files) {
            // section splits at the first colon: "beta:b.so" gives beta and b.so, ":" gives two
            // empty parts.
            const QString target = file.section(':', 0, 0);
            const QString name = file.section(':', 1);
            // Called for every entry, which also makes p for the ":" row; the "no folder" row has
            // no entries, so p never exists there.
            const QString folder = run.folder("p");
            if (target == "text") {
                QFile text(folder + name);
                QVERIFY(text.open(QIODevice::WriteOnly));
                text.write("not a library\n");
            } else if (target == "folder") {
                QVERIFY(QDir().mkpath(folder + name));
            } else if (!target.isEmpty()) {
                run.install(target, "p", name);
            }
        }
        run.load({"p"});

        QCOMPARE(run.captions(), captions);
        // No accepted plug-in is recognised by the disabled placeholder item.
        const bool noneAccepted = captions.first() == "No plugins found";
        if (noneAccepted) QVERIFY(!run.menu.actions().first()->isEnabled());
        // A module passed over is never called.
        for (const QString& call : run.calls()) QVERIFY2(call.startsWith("B "), qPrintable(call));
        if (warning.isEmpty()) {
            QVERIFY2(run.warnings.isEmpty(), qPrintable(run.warnings.join('\n')));
        } else if (warning.endsWith('*')) {
            QCOMPARE(run.warnings.size(), 1);
            // chopped(1) drops the * before %1 takes the folder path.
            const QString start =
                warning.chopped(1).arg(QDir::toNativeSeparators(run.root.filePath("p")));
            QVERIFY2(run.warnings.first().startsWith(start) &&
                         run.warnings.first().size() > start.size(),
                     qPrintable(run.warnings.first()));
        } else {
            QCOMPARE(run.warnings,
                     QStringList({warning.arg(QDir::toNativeSeparators(run.root.filePath("p")))}));
        }

        // Shutdown shows the count of loaded plug-ins: 0 when none was accepted, else 1, since
        // beta is the only one any row loads.
        run.host->shutdown();
        QCOMPARE(run.prompts.shown, QStringList({noneAccepted ? "plain: 0" : "plain: 1"}));
        QVERIFY(run.errors.isEmpty());
    }

#ifdef Q_OS_UNIX
    void unsafeFilesAreNotLoaded_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("warning");
        // Modes are written in octal and parsed with base 8: 0770 gives the group write, 0702
        // others.
        QTest::newRow("group-writable file")
            << "file 0770"
            << "plug-in %1/b.so not loaded: writable by other users";
        QTest::newRow("world-writable file")
            << "file 0702"
            << "plug-in %1/b.so not loaded: writable by other users";
        QTest::newRow("group-writable folder")
            << "folder 0770"
            << "plug-in folder %1/ not searched: writable by other users";
        // Even with the sticky bit, a folder others can write is not searched.
        QTest::newRow("world-writable folder with the sticky bit")
            << "folder 1777"
            << "plug-in folder %1/ not searched: writable by other users";
        QTest::newRow("symbolic link") << "link"
                                       << "plug-in %1/b.so not loaded: a symbolic link";
        QTest::newRow("FIFO") << "fifo"
                              << "plug-in %1/b.so not loaded: not a regular file";
        // Changing a file's owner needs root, so these rows exist only when running as root.
        if (geteuid() == 0) {
            QTest::newRow("file of another user")
                << "owner file"
                << "plug-in %1/b.so not loaded: owned by another user";
            QTest::newRow("folder of another user")
                << "owner folder"
                << "plug-in folder %1/ not searched: owned by another user";
        }
    }

    void unsafeFilesAreNotLoaded() {
        QFETCH(QString, kind);
        QFETCH(QString, warning);
        HostRun run;
        const QString folder = run.folder("p");
        const QByteArray file = QFile::encodeName(folder + "b.so");
        const QByteArray dir = QFile::encodeName(folder);
        // The owner given in the two root-only rows.
        const uid_t nobody = 65534;
        if (kind.startsWith("file ")) {
            run.install("beta", "p", "b.so");
            // For "file 0770", mid(5) is "0770", read as octal and applied to b.so.
            QCOMPARE(chmod(file, mode_t(kind.mid(5).toInt(nullptr, 8))), 0);
        } else if (kind.startsWith("folder ")) {
            run.install("beta", "p", "b.so");
            // mid(7) skips "folder ", so the folder itself gets the mode.
            QCOMPARE(chmod(dir, mode_t(kind.mid(7).toInt(nullptr, 8))), 0);
        } else if (kind == "link") {
            // The plug-in lives outside p and only a link to it is inside.
            const QString elsewhere = run.install("beta", "elsewhere");
            QVERIFY(QFile::link(elsewhere, folder + "b.so"));
        } else if (kind == "fifo") {
            // Opening it would wait for a writer for ever.
            QCOMPARE(mkfifo(file, 0600), 0);
        } else if (kind == "owner file") {
            run.install("beta", "p", "b.so");
            QCOMPARE(chown(file, nobody, nobody), 0);
        } else if (kind == "owner folder") {
            run.install("beta", "p", "b.so");
            QCOMPARE(chown(dir, nobody, nobody), 0);
        }
        // Every kind leaves exactly one reason to refuse, so exactly one warning is expected.
        run.load({"p"});

        QCOMPARE(run.captions(), QStringList({"No plugins found"}));
        // Nothing refused is ever called, so the log stays empty.
        QVERIFY(run.calls().isEmpty());
        // The path is not converted to native separators here; these rows run only on Unix.
        QCOMPARE(run.warnings, QStringList({warning.arg(run.root.filePath("p"))}));
        // Gives the folder back an owner-only mode before the temporary folder is removed.
        chmod(dir, 0700);
    }
#endif

#ifdef Q_OS_UNIX
    // A name that is not UTF-8 is loaded by its own bytes, the file the check
    // looked at: never the file whose name Qt's conversion would make of it
    // (a link there to a library outside the folder is not followed).
    void aNameThatIsNotUtf8IsLoadedByItsOwnBytes() {
        HostRun run;
        const QString folder = run.folder("p");
        const std::string bytes = QFile::encodeName(folder).toStdString();
        // b\xff.so: no plug-in (no ExecuteProcess); b\xef\xbf\xbd.so (what Qt
        // would make of that name): a link to a plug-in elsewhere.
        QVERIFY(QFile::copy(builtPlugin("without_execute"), folder + "tmp.so"));
        // rename, chmod and symlink take raw bytes, so the names on disk are exactly the bytes
        // written, with no Qt conversion.
        QCOMPARE(::rename(QFile::encodeName(folder + "tmp.so").constData(),
                          (bytes + "b\xff.so").c_str()),
                 0);
        // Owner-only, as install gives the other plug-ins.
        QCOMPARE(::chmod((bytes + "b\xff.so").c_str(), 0700), 0);
        const QString elsewhere = run.install("beta", "elsewhere");
        QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(),
                           (bytes + "b\xef\xbf\xbd.so").c_str()),
                 0);
        run.load({"p"});
        QCOMPARE(run.captions(), QStringList({"No plugins found"}));
        QVERIFY(run.calls().isEmpty());
        // The only warning is the link's: the module without ExecuteProcess is passed over
        // silently, and no module was called.
        QCOMPARE(run.warnings.size(), 1);
        QVERIFY2(run.warnings.first().endsWith("not loaded: a symbolic link"),
                 qPrintable(run.warnings.first()));
    }
#endif

    void sharedListsKeepTheEntriesOfEarlierPlugins() {
        HostRun run;
        run.install("alpha_appending", "one");
        run.install("beta_appending", "two");
        run.load({"one", "two"});

        // B finds A's entries and appends its own after them: all three are B's.
        QCOMPARE(run.captions(),
                 QStringList({"Beta One", "Alpha Two", "Alpha One", "Alpha Two", "Alpha One"}));
        // 258, 257, 256 are B's entries 2, 1, 0 and 1, 0 are A's: B's list held A's two names with
        // its own after them.
        QCOMPARE(run.tags(), QList<int>({258, 257, 256, 1, 0}));

        // B's "Alpha One" runs B with a1; A's "Alpha Two" runs A with entry 1, a2.
        run.click(2);
        // Position 2 is B's entry 0 ("Alpha One", name a1) and position 3 is A's entry 1 (a2):
        // each click goes to the plug-in that owns the tag.
        run.click(3);
        QCOMPARE(run.calls().mid(4), QStringList({"B GetProcesses", "B ExecuteProcess a1",
                                                  "A GetProcesses", "A ExecuteProcess a2"}));
        QVERIFY(run.errors.isEmpty());
    }

    void listsStoredIntoTheHandles() {
        HostRun run;
        run.install("replacing", "one");
        run.install("rogue", "two");
        run.install("beta", "three");
        run.load({"one", "two", "three"});

        // R's lists stand in for the host's from then on; X's pointer is refused
        // and X offers nothing, but stays a plug-in (number 1).
        QCOMPARE(run.captions(), QStringList({"Beta One", "Replaced"}));
        // R is plug-in 0 with one process, X plug-in 1 with none, B plug-in 2, so B's tag is 2 ×
        // 256 = 512.
        QCOMPARE(run.tags(), QList<int>({512, 0}));
        // X's pointer is reported by file name, not by path.
        QCOMPARE(run.errors,
                 QStringList(
                     {"Plug-in rogue.so put a process list of its own in place of the program's"}));
        // R's try with a copy of its handle is refused, while the host's handles take its lists.
        QCOMPARE(run.calls(),
                 QStringList({"R Initialize", "R GetProcesses", "R replaces a local handle refused",
                              "X Initialize", "X GetProcesses", "B Initialize", "B GetProcesses"}));
        // Position 1 is R's "Replaced", run with the name r1 from R's own list.
        run.click(1);
        QCOMPARE(run.calls().last(), QString("R ExecuteProcess r1"));
        run.host->shutdown();
        // All three count as loaded, X included.
        QCOMPARE(run.prompts.shown, QStringList({"plain: 3"}));
        QCOMPARE(run.calls().mid(run.calls().size() - 3),
                 QStringList({"B Finalize", "X Finalize", "R Finalize"}));
    }

    void failedProcessesEndInTheDefaultErrorBox() {
        HostRun run;
        run.install("failing", "one");
        run.install("throwing", "two");
        run.load({"one", "two"});
        // "throw" is captioned with its name; OK and Fail are the failing plug-in's, shown last
        // first.
        QCOMPARE(run.captions(), QStringList({"throw", "OK", "Fail"}));

        // Position 2 is "Fail": its message reaches the error output.
        run.click(2);
        QCOMPARE(run.errors, QStringList({"Failing on purpose"}));
        // The exception's message reaches the error output too.
        run.click(0);
        QCOMPARE(run.errors, QStringList({"Failing on purpose", "Thrown on purpose"}));
        // The program goes on: the next process runs, and no error is left over.
        run.click(1);
        QCOMPARE(run.calls().last(), QString("F ExecuteProcess ok"));
        QCOMPARE(run.errors.size(), 2);
    }

    void processesAndPluginsPastTheTagsAreNotOffered() {
        HostRun run;
        run.install("many", "one");
        run.load({"one"});
        // many offers 257 names; only 256 are shown, last first, so the top item is index 255.
        QCOMPARE(run.menu.actions().size(), 256);
        QCOMPARE(run.captions().first(), QString("p255"));
        QCOMPARE(run.tags().first(), 255);
        // One caption for 257 names: the others are captioned with their names.
        QCOMPARE(run.captions().mid(254), QStringList({"p1", "First"}));
        // A single warning tells how many were offered and how many are shown.
        QCOMPARE(
            run.warnings,
            QStringList({"plug-in many.so offers 257 processes; only the first 256 are shown"}));
        // The top item runs index 255, named p255.
        run.click(0);
        QCOMPARE(run.calls().last(), QString("M ExecuteProcess p255"));

        // A second run, with its own folder and log.
        HostRun crowd;
        // 257 copies of beta, named b0.so to b256.so.
        for (int i = 0; i < 257; ++i) crowd.install("beta", "p", QString("b%1.so").arg(i));
        crowd.load({"p"});
        // Only 256 plug-ins are kept, one process each; the top item's tag 255 × 256 = 65280 is
        // plug-in 255.
        QCOMPARE(crowd.host->count(), 256);
        QCOMPARE(crowd.menu.actions().size(), 256);
        QCOMPARE(crowd.tags().first(), 255 * 256);
        QCOMPARE(crowd.warnings.size(), 1);
        // The 257th plug-in is refused, with one warning.
        QVERIFY(crowd.warnings.first().endsWith("not loaded: only 256 plug-ins can be offered"));
        crowd.click(0);
        // Every copy is beta, so any item logs "B ExecuteProcess b1".
        QCOMPARE(crowd.calls().last(), QString("B ExecuteProcess b1"));
        QVERIFY(crowd.errors.isEmpty());
    }
};

// Makes a main with an application object that runs every private slot, each _data slot feeding
// rows to the test of the same name.
QTEST_MAIN(PluginHostTest)
#include "plugin_host_test.moc"
