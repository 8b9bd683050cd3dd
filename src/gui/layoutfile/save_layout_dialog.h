// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QDate;
class QLineEdit;
class QLocale;
class QPlainTextEdit;
class QPushButton;

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;
class Prompts;

// The date of build as the dialog proposes it: the system's short date when it
// fits the file's 10 characters, else the same date as yyyy-MM-dd.
QString buildDateText(const QLocale& locale, const QDate& date);

// "Save to ZLT File" ("FormSaveToZLT"): author information for the cockpit in
// the editor, then the whole layout file written at once.
class SaveLayoutDialog : public QDialog {
    Q_OBJECT
public:
    SaveLayoutDialog(CockpitDocument& document, CommandRegistry& commands, Prompts& prompts);

    // Fills the fields afresh (each time the dialog is shown).
    void clearForNewLayout();
    void choosePicture();  // "..."
    void saveLayoutFile();
    void showHelp();

    QLineEdit* EditName = nullptr;
    QLineEdit* EditEmail = nullptr;
    QLineEdit* EditDate = nullptr;
    QPlainTextEdit* MemoComment = nullptr;
    QLineEdit* EditPicture = nullptr;
    QPushButton* ButtonPicture = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void connectSignals();
    void limitComment();
    void finish(const QString& plainMessage = QString());

    CockpitDocument& document_;
    CommandRegistry& commands_;
    Prompts& prompts_;
    QString acceptedComment_;
};

}  // namespace Pitwright
