// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/first_run_dialog.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/game_files.h"
#include "gui/app/logo.h"
#include "gui/commands/command_registry.h"
#include "gui/files/native_path.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"
#include "gui/widgets/window_placement.h"

namespace Pitwright {

// The dialog has no Qt parent; frame_ is the window that is closed when the dialog ends without a
// stored path.
FirstRunDialog::FirstRunDialog(Prompts& prompts, CommandRegistry& commands, QWidget& frame)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      prompts_(prompts),
      commands_(commands),
      frame_(frame) {
    setObjectName("FormImportantInformation");
    setWindowTitle("Important Information");
    setFixedSize(450, 358);

    auto* group = new QGroupBox(this);
    group->setGeometry(8, 4, 434, 306);
    auto* picture = new QLabel(group);
    picture->setGeometry(10, 16, 119, 275);
    // The label is exactly the size firstRunPicture paints (119x275), so the picture is shown
    // unscaled.
    picture->setPixmap(firstRunPicture());

    // Each text goes into the right-hand column of the group box at x 140, 284 wide; only the top
    // and height vary.
    auto addText = [&](const char* text, int y, int height) {
        auto* label = new QLabel(text, group);
        label->setWordWrap(true);
        label->setGeometry(140, y, 284, height);
        return label;
    };
    addText(
        "Pitwright has discovered that you are running this program for the first time. Before "
        "you can continue, Pitwright requires information regarding the path to GP2.EXE on our "
        "hard drive for configuration purposes.",
        12, 90);
    addText("To configure other options  enter the configuration center in the main program.", 104,
            36);
    addText(
        "If you decide not to enter the required information, Pitwright will not be able to start.",
        142, 36);
    addText("Please enter path to GP2.EXE (i.e. C:\\GP2\\GP2.EXE):", 196, 36);
    // The edit field and Browse are children of the group, so their geometry is relative to the
    // group box, not the dialog.
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(140, 236, 284, 24);
    ButtonBrowse = new QPushButton("&Browse", group);
    ButtonBrowse->setObjectName("ButtonBrowse");
    ButtonBrowse->setGeometry(349, 266, 75, 27);

    ButtonCancel = new QPushButton("&Cancel", this);
    ButtonCancel->setObjectName("ButtonCancel");
    ButtonCancel->setGeometry(280, 320, 75, 27);
    ButtonOK = new QPushButton("&OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setGeometry(367, 320, 75, 27);
    // OK starts disabled and enableOk turns it on at the first text change. It is never disabled
    // again, so confirmGamePath checks for an empty path itself.
    ButtonOK->setEnabled(false);
    // With autoDefault off on every button, moving focus onto Cancel or Browse does not make that
    // button the default in place of OK.
    ButtonOK->setAutoDefault(false);
    ButtonCancel->setAutoDefault(false);
    ButtonBrowse->setAutoDefault(false);
    // Enter after typing the path presses OK (once typing has enabled it).
    ButtonOK->setDefault(true);

    connectSignals();
    centreOnScreen(this);
}

void FirstRunDialog::connectSignals() {
    // Any change to the text enables OK, including the setText done after Browse.
    connect(Edit1, &QLineEdit::textChanged, this, &FirstRunDialog::enableOk);
    commands_.onSignal(ButtonBrowse, &QPushButton::clicked, this,
                       &FirstRunDialog::browseForGameExe);
    commands_.onSignal(ButtonOK, &QPushButton::clicked, this, &FirstRunDialog::confirmGamePath);
    commands_.onSignal(ButtonCancel, &QPushButton::clicked, this, &FirstRunDialog::cancelAndQuit);
    // However the dialog is left (Cancel, Esc, close box, OK), the program ends
    // unless a path was stored.
    connect(this, &QDialog::finished, this, [this] {
        // finished is emitted for accept and reject alike, so this one check covers every way out
        // of the dialog.
        if (!PathConfirmed) frame_.close();
    });
}

void FirstRunDialog::enableOk() {
    ButtonOK->setEnabled(true);
}

void FirstRunDialog::browseForGameExe() {
    const QString file = prompts_.openFileName(this, "Please select GP2.EXE on your hard drive",
                                               QString(), "GP2 Executable (GP2.EXE)|GP2.EXE");
    // An empty result means the file dialog was cancelled, and the field is left as it was.
    if (!file.isEmpty()) Edit1->setText(file);
}

void FirstRunDialog::confirmGamePath() {
    const QString path = Edit1->text();
    // QFileInfo::isFile is false both for a missing path and for a folder. The message names the
    // folder part of what was typed.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        prompts_.error(this,
                       "Can not find GP2.EXE in " + pathFromNative(folderPart(pathToNative(path))));
        return;
    }
    // The flag is set before the settings are written. If writing throws, the error is reported
    // and the dialog stays open with the flag already true.
    PathConfirmed = true;
    try {
        Settings::setGameExe(path);
        Settings::setConfigured(true);
    } catch (const IniWriteError& error) {
        commands_.reportError(QString::fromStdString(error.what()));
        return;
    }
    // accept() emits finished, and because PathConfirmed is true the frame is left open.
    accept();
}

void FirstRunDialog::cancelAndQuit() {
    // reject() ends the dialog first, and then the frame is closed directly.
    reject();
    frame_.close();
}

}  // namespace Pitwright
