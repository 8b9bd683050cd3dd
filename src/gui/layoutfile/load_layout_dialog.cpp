// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/layoutfile/load_layout_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/ansi_text.h"
#include "core/atomic_file.h"
#include "core/safe_file_name.h"
#include "core/zlt_file.h"
#include "gui/commands/command_registry.h"
#include "gui/files/native_path.h"
#include "gui/help/help.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"
#include "gui/widgets/window_placement.h"

namespace Pitwright {

namespace {

// Every text field read from a layout file passes through here, so the file's ANSI bytes become
// UTF-8 before they are made into a QString.
QString fromAnsi(const std::string& text) {
    return QString::fromStdString(ansiToUtf8(text));
}

}  // namespace

// The dialog has no parent, stays on top and has a fixed size; its fields are read-only and are
// filled only by readLayoutFile.
LoadLayoutDialog::LoadLayoutDialog(CommandRegistry& commands, Prompts& prompts)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      commands_(commands),
      prompts_(prompts) {
    setObjectName("FormLoadFromZLT");
    setWindowTitle("Load ZLT File - Author Info");
    setFixedSize(329, 288);

    GroupAuthor = new QGroupBox(" Author Info ", this);
    GroupAuthor->setObjectName("GroupAuthor");
    GroupAuthor->setGeometry(8, 4, 313, 242);
    // Each label is 150 by 16 pixels inside the author group, and no pointer to it is kept.
    auto label = [this](const char* text, int x, int y) {
        (new QLabel(text, GroupAuthor))->setGeometry(x, y, 150, 16);
    };
    // Each line edit is 22 pixels high and read-only; only its width and position differ.
    auto edit = [this](const char* name, int x, int y, int width) {
        auto* box = new QLineEdit(GroupAuthor);
        box->setObjectName(name);
        box->setReadOnly(true);  // shown, never edited: in the text's own colour, and copyable
        box->setGeometry(x, y, width, 22);
        return box;
    };
    label("Name:", 10, 18);
    EditName = edit("EditName", 10, 34, 293);
    label("E-mail:", 10, 58);
    EditEmail = edit("EditEmail", 10, 74, 193);
    label("Date of build:", 211, 58);
    EditDate = edit("EditDate", 211, 74, 92);
    label("Associated PCX File:", 10, 98);
    EditPicture = edit("EditPicture", 10, 114, 293);
    label("Comment:", 10, 138);
    MemoComment = new QPlainTextEdit(GroupAuthor);
    MemoComment->setObjectName("MemoComment");
    MemoComment->setGeometry(10, 154, 293, 48);
    MemoComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoComment->setReadOnly(true);

    RadioGroupType = new QGroupBox(" Cockpit Type ", GroupAuthor);
    RadioGroupType->setObjectName("RadioGroupType");
    RadioGroupType->setGeometry(10, 204, 150, 34);
    // The resolution comes from the file, so the SVGA/VGA choice is shown but cannot be changed
    // here.
    RadioGroupType->setEnabled(false);
    auto* types = new QHBoxLayout(RadioGroupType);
    types->setContentsMargins(8, 0, 8, 0);
    RadioSVGA = new QRadioButton("SVGA", RadioGroupType);
    RadioVGA = new QRadioButton("VGA", RadioGroupType);
    types->addWidget(RadioSVGA);
    types->addWidget(RadioVGA);
    LabelVersion = new QLabel("ZLT Version used:", GroupAuthor);
    LabelVersion->setObjectName("LabelVersion");
    LabelVersion->setGeometry(170, 216, 133, 16);

    ButtonHelp = new QPushButton("&Help", this);
    ButtonHelp->setObjectName("ButtonHelp");
    ButtonHelp->setGeometry(8, 254, 75, 27);
    // Help never becomes the default button when it takes focus, so Enter always goes to OK, which
    // is set as the default.
    ButtonHelp->setAutoDefault(false);
    ButtonOK = new QPushButton("&OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setGeometry(246, 254, 75, 27);
    ButtonOK->setDefault(true);

    connectSignals();
    // The dialog is centred only after its size is fixed and every child is placed.
    centreOnScreen(this);
}

void LoadLayoutDialog::connectSignals() {
    // OK hides the dialog and starts the load command; Help opens the "Loading" help topic.
    commands_.onSignal(ButtonOK, &QPushButton::clicked, this, &LoadLayoutDialog::acceptLayout);
    commands_.onSignal(ButtonHelp, &QPushButton::clicked, this, &LoadLayoutDialog::showHelp);
}

void LoadLayoutDialog::clearFields() {
    // Only the text fields are cleared; the version label and the radio buttons keep the last
    // file's values until a later read gets past readZltFile.
    for (QLineEdit* box : {EditName, EditEmail, EditDate, EditPicture}) box->clear();
    MemoComment->clear();
}

bool LoadLayoutDialog::readLayoutFile(const QString& layoutFile) {
    // The fields and LayoutFileRead are reset first, so every early return below leaves
    // LayoutFileRead false; layoutFile_ is set even when the read then fails.
    clearFields();
    LayoutFileRead = false;
    layoutFile_ = layoutFile;

    ZltContents contents;
    try {
        contents = readZltFile(nativePath(layoutFile));
    } catch (const ZltError&) {
        // Also a resolution byte that is neither SVGA nor VGA, or a picture
        // size that is no number: nothing of such a file is used.
        prompts_.error(this, "Unable to open " + layoutFile);
        return false;
    }
    // The stored number becomes the minor part of the version, e.g. version 5 reads "ZLT Version
    // used: 1.5".
    LabelVersion->setText("ZLT Version used: 1." + QString::number(contents.version));
    resolution_ = contents.resolution;
    // Resolution and layout are taken before the picture question, so after a cancel they hold
    // this file's values while LayoutFileRead stays false.
    layout_ = contents.layout;
    (resolution_ == CockpitResolution::SVGA ? RadioSVGA : RadioVGA)->setChecked(true);

    // The stored name may come from anywhere: only a plain file name of it is
    // proposed, in the layout file's folder.
    const std::string& stored = contents.author.PictureName;
    // With no stored name nothing is proposed, and the save prompt opens on the layout file's
    // folder with a trailing slash.
    const QString proposed = stored.empty() ? QString() : fromAnsi(safeFileName(stored));
    const QString folder = QFileInfo(layoutFile).absolutePath();
    const QString picture = prompts_.saveFileName(
        this, QStringLiteral("Please enter filename for Cockpit PCX File"),
        proposed.isEmpty() ? folder + '/' : QDir(folder).filePath(proposed),
        QStringLiteral("PCX File Format (*.PCX)|*.pcx"), QStringLiteral("pcx"));
    // Without a picture there is nothing to open: the load ends here.
    if (picture.isEmpty()) return false;

    // The picture path and the setting are updated before the write, so they still point at the
    // chosen path when the write fails.
    pictureFile_ = picture;
    Settings::setCurrentPicture(picture);
    try {
        // The chosen folder is created when it does not yet exist.
        QDir().mkpath(QFileInfo(picture).absolutePath());
        const std::filesystem::path inputs[] = {nativePath(layoutFile)};
        writeFileAtomically(nativePath(picture), contents.picture, inputs);
    } catch (const FileWriteError& error) {
        // The system's error text is decoded from the local 8-bit encoding.
        prompts_.plain(
            this, "Unable to create PCX File. Error : " + QString::fromLocal8Bit(error.what()));
        return false;
    }

    const ZltAuthorInfo& author = contents.author;
    // The file separates comment lines with CR LF, and the memo shows them as single line breaks.
    MemoComment->setPlainText(fromAnsi(author.AuthorComment).replace("\r\n", "\n"));
    EditName->setText(fromAnsi(author.AuthorName));
    EditEmail->setText(fromAnsi(author.AuthorEmail));
    EditDate->setText(fromAnsi(author.BuildDate));
    // This shows the name as stored in the file, not the sanitised proposal or the path the user
    // chose.
    EditPicture->setText(fromAnsi(author.PictureName));
    LayoutFileRead = true;
    return true;
}

void LoadLayoutDialog::acceptLayout() {
    // The dialog hides in every case, but the load command is triggered only when the last read
    // succeeded; OK after a failed read just closes it.
    hide();
    if (LayoutFileRead) commands_.trigger(Commands::LoadChosenLayoutFile);
}

void LoadLayoutDialog::showHelp() {
    openHelpTopic(prompts_, this, QStringLiteral("Loading"));
}

}  // namespace Pitwright
