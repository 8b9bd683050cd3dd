// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/help/help_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "gui/help/help.h"
#include "gui/support/app_fixture.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// Lists every top-level HelpWindow. cleanup deletes them all after each test, so every test starts
// with none open.
QList<HelpWindow*> helpWindows() {
    QList<HelpWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<HelpWindow*>(widget)) windows << window;
    return windows;
}

// Returns null unless exactly one help window exists. A topic that opened a second window then
// fails the QVERIFY checks that follow.
HelpWindow* theHelpWindow() {
    const QList<HelpWindow*> windows = helpWindows();
    return windows.size() == 1 ? windows.first() : nullptr;
}

// Gives the file name of the browser's source, which is the same whether the page came from
// qrc:/help or from a folder (for example "saving.html"). It is empty when there is not exactly
// one window.
QString shownPage() {
    return theHelpWindow() ? theHelpWindow()->browser()->source().fileName() : QString();
}

// The title as the page in the source tree has it, so that a page missing
// from the program's resources or a page shown empty is noticed.
QString titleInSource(const QString& page) {
    // Reads the page from the source tree rather than from the resources, so the test compares
    // what the window shows against what the page itself says.
    QFile file(QStringLiteral(PITWRIGHT_SOURCE_DIR "/data/help/") + page);
    // This text never starts with "Pitwright Help", so the startsWith check fails and the message
    // names the missing page.
    if (!file.open(QIODevice::ReadOnly)) return "(no page " + page + " in data/help)";
    static const QRegularExpression title("<title>(.*)</title>");
    // When the title element is not found, captured(1) is empty, and the startsWith check then
    // fails.
    const QString text = title.match(QString::fromUtf8(file.readAll())).captured(1);
    // Converting through a fragment turns entities in the raw title into plain text, which matches
    // what documentTitle reports.
    return QTextDocumentFragment::fromHtml(text).toPlainText();
}

// Finds the action by object name. It must be enabled, because triggering a disabled QAction does
// nothing and the following page comparison would fail for an unclear reason. A failed QVERIFY
// here returns from this helper only.
void trigger(const char* name) {
    QVERIFY(theHelpWindow());
    auto* action = theHelpWindow()->findChild<QAction*>(name);
    QVERIFY2(action, name);
    QVERIFY2(action->isEnabled(), name);
    action->trigger();
}

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { qDeleteAll(helpWindows()); }

    // Each row pairs the topic passed to openHelpTopic with the page it must open.
    // "CockpitOptions" opening "cockpitoptions.html" shows that the topic's case differs from the
    // file name's.
    void eachTopicOpensAtItsPage_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("page");
        QTest::newRow("contents") << "Pitwright"
                                  << "pitwright.html";
        QTest::newRow("configure") << "Configure"
                                   << "configure.html";
        QTest::newRow("loading") << "Loading"
                                 << "loading.html";
        QTest::newRow("saving") << "Saving"
                                << "saving.html";
        QTest::newRow("direct") << "Direct"
                                << "direct.html";
        QTest::newRow("arrange") << "Arrange"
                                 << "arrange.html";
        QTest::newRow("options") << "CockpitOptions"
                                 << "cockpitoptions.html";
        QTest::newRow("default") << "Setmasktodefault"
                                 << "setmasktodefault.html";
    }
    void eachTopicOpensAtItsPage() {
        QFETCH(QString, topic);
        QFETCH(QString, page);
        ScriptedPrompts prompts;
        // The test program has no pages beside it: these come from the resources.
        openHelpTopic(prompts, nullptr, topic);
        // An empty prompt list means the page was found and no error was reported.
        QCOMPARE(prompts.shown, QStringList());
        QVERIFY(theHelpWindow() && theHelpWindow()->isVisible());
        QCOMPARE(shownPage(), page);
        const QString title = titleInSource(page);
        // Without this check, two empty titles would compare equal and a blank page would pass.
        QVERIFY(title.startsWith("Pitwright Help"));
        QCOMPARE(theHelpWindow()->browser()->documentTitle(), title);
        QCOMPARE(theHelpWindow()->windowTitle(), title);
        // Every page links the one style sheet, which comes with the program.
        const QVariant style = theHelpWindow()->browser()->loadResource(
            QTextDocument::StyleSheetResource, QUrl("help.css"));
        // The marker text shows that real style-sheet content was loaded, not an empty resource.
        QVERIFY(style.toByteArray().contains("p.caption"));
    }

    void pagesBesideTheProgramComeFirst() {
        QTemporaryDir installed, empty;
        QFile page(installed.filePath("saving.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>Saved elsewhere</title></head><body>x</body></html>");
        page.close();
        // The empty folder comes first and has no pages, so lookups pass on to the installed
        // folder and then to the built-in resources.
        const QStringList folders{empty.path(), installed.path()};
        QCOMPARE(helpTopicUrl("Saving", folders), QUrl::fromLocalFile(page.fileName()));
        // Loading exists only in the resources, so the URL falls back to qrc:/help.
        QCOMPARE(helpTopicUrl("Loading", folders), QUrl("qrc:/help/loading.html"));
        QCOMPARE(helpTopicUrl("NoSuchTopic", folders), QUrl());
        // A topic names a page, not a path.
        QCOMPARE(helpTopicUrl("../" + QFileInfo(installed.path()).fileName() + "/Saving",
                              {empty.path()}),
                 QUrl());
        // An empty topic names no page and gives an invalid URL.
        QCOMPARE(helpTopicUrl("", folders), QUrl());
    }

    void oneWindowWithBackForwardAndContents() {
        ScriptedPrompts prompts;
        openHelpTopic(prompts, nullptr, "Saving");
        HelpWindow* window = theHelpWindow();
        QVERIFY(window);
        // With a single page in the history there is nothing to go back to.
        QVERIFY(!window->findChild<QAction*>("HelpBack")->isEnabled());
        openHelpTopic(prompts, nullptr, "Loading");
        // A second topic reuses the open window instead of opening another one.
        QCOMPARE(theHelpWindow(), window);
        QCOMPARE(shownPage(), QString("loading.html"));
        trigger("HelpBack");
        QCOMPARE(shownPage(), QString("saving.html"));
        // Back is disabled again once the first page is reached.
        QVERIFY(!window->findChild<QAction*>("HelpBack")->isEnabled());
        trigger("HelpForward");
        QCOMPARE(shownPage(), QString("loading.html"));
        QVERIFY(!window->findChild<QAction*>("HelpForward")->isEnabled());
        trigger("HelpContents");
        QCOMPARE(shownPage(), QString("pitwright.html"));
        // A link on a page stays in the window.
        window->browser()->setSource(QUrl("direct.html"));
        QCOMPARE(window->browser()->documentTitle(), titleInSource("direct.html"));
        trigger("HelpBack");
        QCOMPARE(shownPage(), QString("pitwright.html"));
        QCOMPARE(prompts.shown, QStringList());
    }

    void thePicturesOfThePagesComeWithTheProgram() {
        ScriptedPrompts prompts;
        openHelpTopic(prompts, nullptr, "Pitwright");
        // As the window resolves a page's picture: beside the page it is shown from.
        const QVariant shown = theHelpWindow()->browser()->loadResource(
            QTextDocument::ImageResource, QUrl("images/main-window.png"));
        // A null result would mean the picture was not found beside the page shown.
        QVERIFY(!shown.isNull());

        const QDir pages(QStringLiteral(PITWRIGHT_SOURCE_DIR "/data/help"));
        // Only src values made of lowercase letters, digits and hyphens under images/ are matched
        // and checked.
        static const QRegularExpression picture(R"re(src="(images/[a-z0-9-]+\.png)")re");
        int checked = 0;
        for (const QString& name : pages.entryList({"*.html"})) {
            QFile page(pages.filePath(name));
            QVERIFY(page.open(QIODevice::ReadOnly));
            auto found = picture.globalMatch(QString::fromUtf8(page.readAll()));
            while (found.hasNext()) {
                const QString image = found.next().captured(1);
                // A screenshot not taken yet is desktop.help_topics' to report.
                if (!QFileInfo::exists(QStringLiteral(PITWRIGHT_SOURCE_DIR "/docs/") + image))
                    continue;
                QVERIFY2(!QImage(":/help/" + image).isNull(),
                         qPrintable(name + " shows " + image + ", which is not built in"));
                ++checked;
            }
        }
        // Ensures the loop actually checked at least one picture, so a pattern that matched
        // nothing cannot pass silently.
        QVERIFY(checked > 0);
    }

    void aTopicWithoutAPageIsReported() {
        ScriptedPrompts prompts;
        openHelpTopic(prompts, nullptr, "Nonsense");
        QCOMPARE(prompts.shown, QStringList{"error: The help page \"Nonsense\" is missing."});
        // A missing page is reported and no window is left open.
        QVERIFY(helpWindows().isEmpty());
    }

    void helpMenuOpensTheContentsEvenWhileTheMainWindowIsDisabled() {
        AppFixture app;
        app.trigger(Commands::Help);
        QCOMPARE(shownPage(), QString("pitwright.html"));
        theHelpWindow()->close();
        // Dialogs disable the main window while they are open; their help stays usable.
        app.main->setEnabled(false);
        openHelpTopic(app.prompts, app.main.get(), "Configure");
        QVERIFY(theHelpWindow()->isVisible());
        QVERIFY(theHelpWindow()->isEnabled());
        QCOMPARE(shownPage(), QString("configure.html"));
        QCOMPARE(app.prompts.shown, QStringList());
    }
};

// Registers the class with the shared GUI test program, which runs it through runGuiTests.
PITWRIGHT_GUI_TEST(HelpWindowTest)
#include "help_window_test.moc"
