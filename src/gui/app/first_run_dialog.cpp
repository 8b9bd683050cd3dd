#include "gui/app/first_run_dialog.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/game_files.h"
#include "gui/app/logo.h"
#include "gui/app/main_window.h"
#include "gui/app/prompts.h"
#include "gui/app/settings.h"
#include "gui/app/window_placement.h"

namespace Pitwright {

TFormImportantInformation::TFormImportantInformation(TMainForm& main)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      main_(main) {
    setObjectName("FormImportantInformation");
    setWindowTitle("Important Information");
    setFixedSize(450, 358);

    auto* group = new QGroupBox(this);
    group->setGeometry(8, 4, 434, 306);
    auto* picture = new QLabel(group);
    picture->setGeometry(10, 16, 119, 275);
    picture->setPixmap(firstRunPicture());

    auto addText = [&](const char* text, int y, int height) {
        auto* label = new QLabel(text, group);
        label->setWordWrap(true);
        label->setGeometry(140, y, 284, height);
        return label;
    };
    addText("Pitwright has discovered that you are running this program for the first time. Before "
            "you can continue, Pitwright requires information regarding the path to GP2.EXE on our "
            "hard drive for configuration purposes.",
            12, 90);
    addText("To configure other options  enter the configuration center in the main program.", 104, 36);
    addText("If you decide not to enter the required information, Pitwright will not be able to start.",
            142, 36);
    addText("Please enter path to GP2.EXE (i.e. C:\\GP2\\GP2.EXE):", 196, 36);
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
    ButtonOK->setEnabled(false);
    ButtonOK->setAutoDefault(false);
    ButtonCancel->setAutoDefault(false);

    connectSignals();
    centreOnScreen(this);
}

void TFormImportantInformation::connectSignals() {
    connect(Edit1, &QLineEdit::textChanged, this, &TFormImportantInformation::Edit1Change);
    connect(ButtonBrowse, &QPushButton::clicked, this, &TFormImportantInformation::ButtonBrowseClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormImportantInformation::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormImportantInformation::ButtonCancelClick);
    // However the dialog is left (Cancel, Esc, close box, OK), the program ends
    // unless a path was stored.
    connect(this, &QDialog::finished, this, [this] {
        if (!PathConfirmed) main_.close();
    });
}

void TFormImportantInformation::Edit1Change() { ButtonOK->setEnabled(true); }

void TFormImportantInformation::ButtonBrowseClick() {
    const QString file = main_.prompts().openFileName(this, "Please select GP2.EXE on your hard drive",
                                                      QString(), "GP2 Executable (GP2.EXE)|GP2.EXE");
    if (!file.isEmpty()) Edit1->setText(file);
}

void TFormImportantInformation::ButtonOKClick() {
    const QString path = Edit1->text();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        main_.prompts().error(this, "Can not find GP2.EXE in " + QString::fromStdString(folderPart(path.toStdString())));
        return;
    }
    PathConfirmed = true;
    try {
        IniFile settings = settingsFile();
        settings.writeString("Paths", "GP2", path.toStdString());
        settings.writeBool("Config", "OK", true);
    } catch (const IniWriteError& error) {
        main_.showDefaultError(QString::fromStdString(error.what()));
        return;
    }
    main_.setEnabled(true);
    accept();
}

void TFormImportantInformation::ButtonCancelClick() {
    reject();
    main_.close();
}

}  // namespace Pitwright
