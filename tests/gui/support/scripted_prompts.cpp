// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/support/scripted_prompts.h"

#include <QTest>

namespace Pitwright::Testing {

// Answers are used once each, oldest first; with none queued the question is noted in unexpected,
// the test is failed and the answer is no.
bool ScriptedPrompts::confirm(QWidget*, const QString& text) {
    record("confirm", text);
    if (confirmAnswers.empty()) {
        unexpected << "confirm: " + text;
        QTest::qFail(qPrintable("unexpected question: " + text), __FILE__, __LINE__);
        return false;
    }
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

// The queued text must match a button exactly, ampersand included: "&Discard" among [&Patch
// GP2|&Save to ZLT File...|&Discard|Cancel] returns 2, and "" returns cancelButton.
int ScriptedPrompts::choose(QWidget*, const QString& text, const QStringList& buttons,
                            int cancelButton) {
    record("choose", text + " [" + buttons.join('|') + "]");
    if (choiceAnswers.empty()) {
        unexpected << "choose: " + text;
        QTest::qFail(qPrintable("unexpected question: " + text), __FILE__, __LINE__);
        return cancelButton;
    }
    const QString answer = choiceAnswers.front();
    choiceAnswers.pop_front();
    if (answer.isEmpty()) return cancelButton;
    const int index = static_cast<int>(buttons.indexOf(answer));
    if (index < 0) {
        unexpected << "choose: no button " + answer;
        QTest::qFail(qPrintable("no button " + answer + " in: " + text), __FILE__, __LINE__);
        return cancelButton;
    }
    return index;
}

bool ScriptedPrompts::informationDontAskAgain(QWidget*, const QString& text) {
    record("information (don't ask again)", text);
    // No queued tick is not a failure: the box is simply left unticked.
    if (dontAskAgainTicks.empty()) return false;
    const bool ticked = dontAskAgainTicks.front();
    dontAskAgainTicks.pop_front();
    return ticked;
}

QString ScriptedPrompts::fileDialog(const QString& kind, const QString& title,
                                    const QString& folder, const QString& filter) {
    record(kind, title);
    // The title, folder and filter are kept before the queue is checked, so even an unexpected
    // dialog leaves them readable.
    lastDialogTitle = title;
    lastDialogFolder = folder;
    lastDialogFilter = filter;
    if (fileAnswers.empty()) {
        unexpected << kind + ": " + title;
        QTest::qFail(qPrintable("unexpected file dialog: " + title), __FILE__, __LINE__);
        // An empty path is also what a cancelled dialog gives.
        return QString();
    }
    const QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString ScriptedPrompts::openFileName(QWidget*, const QString& title, const QString& folder,
                                      const QString& filter) {
    return fileDialog("open", title, folder, filter);
}

QString ScriptedPrompts::saveFileName(QWidget*, const QString& title, const QString& folder,
                                      const QString& filter, const QString& defaultExtension,
                                      QString* chosenFilter) {
    lastDefaultExtension = defaultExtension;
    // The default is the text before the first '|': "ZLT (*.zlt)|All (*)" reports "ZLT (*.zlt)". A
    // queued filter is used up even when no file answer follows.
    QString chosen = filter.section('|', 0, 0);
    if (!filterChoices.empty()) {
        chosen = filterChoices.front();
        filterChoices.pop_front();
    }
    if (chosenFilter) *chosenFilter = chosen;
    return fileDialog("save", title, folder, filter);
}

}  // namespace Pitwright::Testing
