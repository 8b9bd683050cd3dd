// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <deque>

#include "gui/prompts/prompts.h"

namespace Pitwright::Testing {

// Prompts for tests: records every box and dialog as "kind: text", answers
// questions and file dialogs from queues, and fails the test on a question
// or dialog that nobody queued an answer for.
class ScriptedPrompts : public Prompts {
public:
    void error(QWidget* parent, const QString& text) override {
        lastParent = parent;
        record("error", text);
    }
    void information(QWidget*, const QString& text) override { record("information", text); }
    void plain(QWidget*, const QString& text) override { record("plain", text); }
    void defaultError(QWidget* parent, const QString& text) override {
        lastParent = parent;
        record("default error", text);
    }
    bool confirm(QWidget*, const QString& text) override;
    // Recorded as "choose: text [&Restore|&Discard]"; answered by the button
    // of the text queued with answerChoice ("" presses Esc).
    int choose(QWidget*, const QString& text, const QStringList& buttons,
               int cancelButton) override;
    // Recorded as "information (don't ask again): text"; the box is left
    // unticked unless a tick was queued.
    bool informationDontAskAgain(QWidget*, const QString& text) override;
    QString openFileName(QWidget*, const QString& title, const QString& folder,
                         const QString& filter) override;
    // The file type it reports chosen is the one queued with chooseFilter,
    // else the first the filter offers.
    QString saveFileName(QWidget*, const QString& title, const QString& folder,
                         const QString& filter, const QString& defaultExtension = QString(),
                         QString* chosenFilter = nullptr) override;
    // Answered from the file dialogs' queue, recorded as "folder: title".
    QString existingFolder(QWidget*, const QString& title, const QString& folder) override {
        return fileDialog("folder", title, folder, QString());
    }
    void beep() override { record("beep", QString()); }

    // Queue answers.
    void answerConfirm(bool yes) { confirmAnswers.push_back(yes); }
    void answerChoice(const QString& button) { choiceAnswers.push_back(button); }
    void answerFileDialog(const QString& path) { fileAnswers.push_back(path); }  // "" = cancel
    void tickDontAskAgain() { dontAskAgainTicks.push_back(true); }
    // The description of the file type the next save dialog reports chosen.
    void chooseFilter(const QString& description) { filterChoices.push_back(description); }

    // Everything shown so far, oldest first: "error: Unable to patch GP2".
    QStringList shown;
    // The last file dialog's title, folder and filter, and a save dialog's
    // default extension.
    QString lastDialogTitle, lastDialogFolder, lastDialogFilter, lastDefaultExtension;
    // The window the last error box was given to open over.
    QWidget* lastParent = nullptr;
    // Set when a question or dialog came with no answer queued.
    QStringList unexpected;

    void clear() {
        shown.clear();
        unexpected.clear();
    }

private:
    void record(const QString& kind, const QString& text) { shown << kind + ": " + text; }
    QString fileDialog(const QString& kind, const QString& title, const QString& folder,
                       const QString& filter);
    std::deque<bool> confirmAnswers;
    std::deque<QString> choiceAnswers;
    std::deque<QString> fileAnswers;
    std::deque<bool> dontAskAgainTicks;
    std::deque<QString> filterChoices;
};

}  // namespace Pitwright::Testing
