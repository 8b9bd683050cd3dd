// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace Pitwright {

class CommandRegistry;
class Prompts;

// "Important Information" ("FormImportantInformation"): asks for GP2.EXE on the first start.
// Leaving it without a stored path ends the program.
class FirstRunDialog : public QDialog {
    Q_OBJECT
public:
    FirstRunDialog(Prompts& prompts, CommandRegistry& commands, QWidget& frame);

    bool PathConfirmed = false;

    void enableOk();
    void browseForGameExe();
    void confirmGamePath();
    void cancelAndQuit();

private:
    void connectSignals();

    Prompts& prompts_;
    CommandRegistry& commands_;
    QWidget& frame_;
    QLineEdit* Edit1 = nullptr;
    QPushButton* ButtonBrowse = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonOK = nullptr;
};

}  // namespace Pitwright
