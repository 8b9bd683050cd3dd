// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QAction;
class QTextBrowser;

namespace Pitwright {

// The folders where help pages sit as files: help/ beside the program (the
// build folder). An installed program has only the pages built into it.
QStringList helpFolders();

// The page of a help topic ("Pitwright", "Saving", ...): a file in the first
// of the folders that has it, else the page built into the program. Empty when
// there is no page for the topic.
QUrl helpTopicUrl(const QString& topic, const QStringList& folders = helpFolders());

// The program's help, read inside the program: one window with the pages,
// contents, back and forward. Links between pages stay inside it; links to the
// web go to the browser.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the window at the page and brings it to the front.
    void showPage(const QUrl& page);
    QTextBrowser* browser() const { return browser_; }

protected:
    // Esc closes the window, as it closes the program's dialogs.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectSignals();
    void updateTitle();

    QTextBrowser* browser_;
    QAction* contents_;
    QAction* back_;
    QAction* forward_;
};

}  // namespace Pitwright
