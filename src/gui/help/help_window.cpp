// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/help/help_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/resources/resources.h"

namespace Pitwright {

namespace {

// The topic the Contents action opens.
const QString contentsTopic = "Pitwright";
// The title while the page shown has no title of its own.
const QString windowCaption = "Pitwright Help";

}  // namespace

// helpTopicUrl searches these folders in order before it falls back to the pages built into the
// program.
QStringList helpFolders() {
    const QString dir = QCoreApplication::applicationDirPath();
    // The pages beside the program in its build tree; everywhere else the
    // ones built into it, which are the only ones installed.
    return {dir + "/help"};
}

QUrl helpTopicUrl(const QString& topic, const QStringList& folders) {
    // A topic names a page, never a path.
    static const QRegularExpression plainName("^[A-Za-z0-9_-]+$");
    // Only letters, digits, '_' and '-' pass, so a topic such as "../x" gives an empty URL.
    if (!plainName.match(topic).hasMatch()) return {};
    // Example: "Setmasktodefault" becomes "setmasktodefault.html".
    const QString name = topic.toLower() + ".html";
    // Makes the built-in pages available before the ":/help/" lookup below. A file in a folder
    // still wins over them.
    ensureResources();
    for (const QString& folder : folders) {
        const QFileInfo page(QDir(folder).filePath(name));
        // The URL carries the absolute path with its '.' and '..' segments removed.
        if (page.isFile()) return QUrl::fromLocalFile(QDir::cleanPath(page.absoluteFilePath()));
    }
    if (QFileInfo(":/help/" + name).isFile()) return QUrl("qrc:/help/" + name);
    return {};
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    // Only a bare Esc closes the window. Other keys, Esc with modifiers among them, go to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Qt::Window makes this a top-level window even when it is given a parent.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("HelpWindow");
    setWindowTitle(windowCaption);
    resize(760, 600);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName("HelpToolBar");
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    back_ = toolBar->addAction("&Back");
    back_->setObjectName("HelpBack");
    back_->setShortcut(QKeySequence::Back);
    forward_ = toolBar->addAction("&Forward");
    forward_->setObjectName("HelpForward");
    forward_->setShortcut(QKeySequence::Forward);
    contents_ = toolBar->addAction("&Contents");
    contents_->setObjectName("HelpContents");
    contents_->setShortcut(QKeySequence("Alt+Home"));
    // Both start off. The browser's history signals enable them once there is a page to go back or
    // forward to.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName("HelpBrowser");
    // Web links open in the system browser, and links between pages load in this browser.
    browser_->setOpenExternalLinks(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(browser_);
    connectSignals();
}

void HelpWindow::connectSignals() {
    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    // Looks the contents page up at each click. If it is missing, the click does nothing.
    connect(contents_, &QAction::triggered, this, [this] {
        const QUrl contents = helpTopicUrl(contentsTopic);
        if (!contents.isEmpty()) browser_->setSource(contents);
    });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::updateTitle);
}

void HelpWindow::showPage(const QUrl& page) {
    browser_->setSource(page);
    // A minimized window is restored first, so that raise and activate take effect on a visible
    // window.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void HelpWindow::updateTitle() {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? windowCaption : title);
}

}  // namespace Pitwright
