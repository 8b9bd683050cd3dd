// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Pitwright {

// Every message box, question, file dialog and beep of the program goes
// through this one interface, so tests can script and record them.
class Prompts {
public:
    virtual ~Prompts() = default;

    // Error box: caption "Error", error icon, OK.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // Information box: caption "Information", information icon, OK.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // Plain message box: caption "Pitwright", no icon, OK.
    virtual void plain(QWidget* parent, const QString& text) = 0;
    // The box for an error that no command caught: caption "Pitwright",
    // stop icon (MainWindow::showDefaultError prepares the text).
    virtual void defaultError(QWidget* parent, const QString& text) = 0;
    // Question box: caption "Confirm", Yes and No. True for Yes.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // Question box (caption "Confirm") with buttons of its own, the first the
    // default; the index of the one pressed. `cancelButton` is what Esc and
    // the close box press; without one (-1) they answer -1.
    virtual int choose(QWidget* parent, const QString& text, const QStringList& buttons,
                       int cancelButton) = 0;
    // Information box with a "Don't ask again" check box. True when the user
    // ticked it.
    virtual bool informationDontAskAgain(QWidget* parent, const QString& text) = 0;

    // File dialogs. The filter is written the way the game's tools write it,
    // description and pattern separated by '|': "PCX Files (*.PCX)|*.pcx".
    // An empty result means the user cancelled. `folder` may end in a file
    // name, which the dialog then proposes.
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& filter) = 0;
    // Asks before an existing file is replaced; a name typed without an
    // extension gets defaultExtension ("ZLT"). When the filter offers more
    // than one kind of file, chosenFilter (if given) receives the description
    // of the one the user picked, as the filter writes it.
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& filter, const QString& defaultExtension = QString(),
                                 QString* chosenFilter = nullptr) = 0;

    // An existing folder; empty when the user cancelled.
    virtual QString existingFolder(QWidget* parent, const QString& title,
                                   const QString& folder) = 0;

    virtual void beep() = 0;
};

}  // namespace Pitwright
