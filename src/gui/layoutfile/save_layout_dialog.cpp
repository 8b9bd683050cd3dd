// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/layoutfile/save_layout_dialog.h"

#include <QDate>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "core/ansi_text.h"
#include "core/atomic_file.h"
#include "core/layout_patch.h"
#include "core/whole_file_read.h"
#include "core/zlt_file.h"
#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/files/native_path.h"
#include "gui/help/help.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"
#include "gui/widgets/window_placement.h"

namespace Pitwright {

namespace {

// The memo counts a line break as the two characters the file stores.
int storedLength(const QString& text) {
    // For example, "ab\ncd" has 5 characters but counts as 6.
    return static_cast<int>(text.size() + text.count('\n'));
}

// The message names the file and the byte limit, Zlt::PictureCapacity.
QString pictureTooLarge(const QString& path) {
    return path + " is too large for a layout file (at most " +
           QString::number(Zlt::PictureCapacity) + " bytes).";
}

}  // namespace

// The dialog has no parent and stays on top; its fields are refilled by clearForNewLayout.
SaveLayoutDialog::SaveLayoutDialog(CockpitDocument& document, CommandRegistry& commands,
                                   Prompts& prompts)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      document_(document),
      commands_(commands),
      prompts_(prompts) {
    setObjectName("FormSaveToZLT");
    setWindowTitle("Save to ZLT File");
    setFixedSize(326, 288);

    auto* group = new QGroupBox(" Author Info ", this);
    group->setGeometry(8, 4, 310, 238);
    auto label = [group](const char* text, int x, int y) {
        (new QLabel(text, group))->setGeometry(x, y, 150, 16);
    };
    // A maxLength of 0 leaves the box without a limit; this is used for the picture path, while
    // name and e-mail allow 100 characters and the date 10.
    auto edit = [group](const char* name, int x, int y, int width, int maxLength) {
        auto* box = new QLineEdit(group);
        box->setObjectName(name);
        box->setGeometry(x, y, width, 22);
        if (maxLength > 0) box->setMaxLength(maxLength);
        return box;
    };
    label("Name:", 10, 20);
    EditName = edit("EditName", 10, 36, 290, 100);
    label("E-mail:", 10, 62);
    EditEmail = edit("EditEmail", 10, 78, 190, 100);
    label("Date of build:", 208, 62);
    EditDate = edit("EditDate", 208, 78, 92, 10);
    label("Comment:", 10, 104);
    MemoComment = new QPlainTextEdit(group);
    MemoComment->setObjectName("MemoComment");
    MemoComment->setGeometry(10, 120, 290, 64);
    // Tab moves on to the next control instead of inserting a tab character into the comment.
    MemoComment->setTabChangesFocus(true);
    label("Associated PCX File:", 10, 188);
    EditPicture = edit("EditPicture", 10, 204, 262, 0);
    ButtonPicture = new QPushButton("...", group);
    ButtonPicture->setObjectName("ButtonPicture");
    ButtonPicture->setGeometry(276, 204, 24, 22);
    QFont bold = ButtonPicture->font();
    bold.setBold(true);
    ButtonPicture->setFont(bold);
    ButtonPicture->setFocusPolicy(Qt::ClickFocus);  // Tab skips it
    ButtonPicture->setAutoDefault(false);

    ButtonHelp = new QPushButton("&Help", this);
    ButtonHelp->setObjectName("ButtonHelp");
    ButtonHelp->setGeometry(8, 252, 75, 27);
    ButtonHelp->setAutoDefault(false);
    ButtonOK = new QPushButton("&OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setGeometry(243, 252, 75, 27);
    ButtonOK->setDefault(true);

    connectSignals();
    centreOnScreen(this);
}

void SaveLayoutDialog::connectSignals() {
    commands_.onSignal(ButtonPicture, &QPushButton::clicked, this,
                       &SaveLayoutDialog::choosePicture);
    commands_.onSignal(ButtonOK, &QPushButton::clicked, this, &SaveLayoutDialog::saveLayoutFile);
    commands_.onSignal(ButtonHelp, &QPushButton::clicked, this, &SaveLayoutDialog::showHelp);
    // This is connected directly, not through the command registry, so limitComment runs after
    // every change to the memo.
    connect(MemoComment, &QPlainTextEdit::textChanged, this, &SaveLayoutDialog::limitComment);
}

void SaveLayoutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // OK takes the focus on each show, so Enter saves at once with the fields as they were filled.
    ButtonOK->setFocus();
}

// The system's short date, unless it is longer than the file's 10 characters
// (the C locale writes "13 Dec 2026"): then the same date in ISO form.
QString buildDateText(const QLocale& locale, const QDate& date) {
    const QString text = locale.toString(date, QLocale::ShortFormat);
    // A short date such as "12/13/26" (8 characters) is kept as it is.
    return text.size() <= 10 ? text : date.toString(Qt::ISODate);
}

void SaveLayoutDialog::clearForNewLayout() {
    EditName->clear();
    EditEmail->clear();
    MemoComment->clear();
    // The date is today's date each time the fields are refilled, not the date of any earlier
    // save.
    EditDate->setText(buildDateText(QLocale::system(), QDate::currentDate()));
    EditPicture->setText(document_.picturePath());
    // Only when the setting is on are name, e-mail and comment taken from the settings; otherwise
    // they stay empty.
    if (Settings::addUserInfo()) {
        EditName->setText(Settings::userName());
        EditEmail->setText(Settings::userEmail());
        MemoComment->setPlainText(Settings::userComment());
    }
}

void SaveLayoutDialog::limitComment() {
    const QString text = MemoComment->toPlainText();
    // acceptedComment_ always holds the last text that fit and starts empty, so the first edit
    // that overflows can go back to it.
    if (storedLength(text) <= static_cast<int>(Zlt::CommentField.capacity)) {
        acceptedComment_ = text;
        return;
    }
    // Typing past what the file holds is refused, as a box with a length limit does.
    const QSignalBlocker blocker(MemoComment);
    MemoComment->setPlainText(acceptedComment_);
    // setPlainText puts the cursor at the start, so it is moved back to the end, where typing was
    // going on.
    MemoComment->moveCursor(QTextCursor::End);
}

void SaveLayoutDialog::choosePicture() {
    const QString file = prompts_.openFileName(this, QString(), QString(),
                                               QStringLiteral("PCX Files (*.PCX)|*.pcx"));
    if (file.isEmpty()) return;
    try {
        // The whole file is read here only to prove that it opens and fits; the bytes are dropped
        // and read again when the layout is saved.
        readFileBytes(nativePath(file), Zlt::PictureCapacity);
        EditPicture->setText(file);
    } catch (const FileTooLargeError&) {
        prompts_.error(this, pictureTooLarge(file));
    } catch (const FileReadError&) {
        // After either error, EditPicture keeps its previous path.
        prompts_.error(this, "Unable to open " + file);
    }
}

void SaveLayoutDialog::saveLayoutFile() {
    // A value the file cannot hold is named with its value before a file is
    // chosen; the dialog stays open with everything typed into it, so the
    // display can be moved back and the layout saved.
    if (const auto problem = checkLayoutForZlt(document_.resolution(), document_.CurrentLayout())) {
        prompts_.error(this, QStringLiteral("Unable to write offsets to file") + "\r\n\r\n" +
                                 QString::fromStdString(problem->message));
        return;
    }
    const QString target = prompts_.saveFileName(
        this, QStringLiteral("Save to ZLT File"), QString(),
        QStringLiteral("Pitwright Files (*.ZLT)|*.zlt"), QStringLiteral("ZLT"));
    // Cancelling the file prompt leaves the dialog open with its fields untouched.
    if (target.isEmpty()) return;

    // The picture is read before anything is written, so a picture that cannot
    // be used leaves an existing layout file as it was.
    const QString picturePath = EditPicture->text();
    ZltFileContents contents;
    try {
        // EditPicture can also be typed into, so the size limit and readability are checked again
        // here, against the path as it is now.
        contents.picture = readFileBytes(nativePath(picturePath), Zlt::PictureCapacity);
    } catch (const FileTooLargeError&) {
        // Unlike the layout check above, finish closes the dialog after showing the message and
        // beeping.
        finish(pictureTooLarge(picturePath));
        return;
    } catch (const FileReadError& error) {
        finish(QString::fromLocal8Bit(error.what()));
        return;
    }

    QStringList replaced;
    // Each field is converted to ANSI and back; when the round trip differs from what was typed,
    // the field's name is collected for the notice below.
    auto ansi = [&replaced](const QString& text, const char* field) {
        const std::string bytes = utf8ToAnsi(text.toStdString());
        if (QString::fromStdString(ansiToUtf8(bytes)) != text) replaced << field;
        return bytes;
    };
    contents.author.AuthorName = ansi(EditName->text(), "Name");
    contents.author.AuthorEmail = ansi(EditEmail->text(), "E-mail");
    contents.author.BuildDate = ansi(EditDate->text(), "Date of build");
    // Only the picture's file name is stored, without its folder.
    contents.author.PictureName = ansi(QFileInfo(picturePath).fileName(), "Associated PCX File");
    contents.author.AuthorComment = ansi(MemoComment->toPlainText(), "Comment");
    contents.resolution = document_.resolution();
    contents.layout = document_.CurrentLayout();

    try {
        const std::filesystem::path inputs[] = {nativePath(picturePath)};
        writeZltFile(nativePath(target), contents, inputs);
    } catch (const FileWriteError&) {
        prompts_.error(this, "Unable to create " + target);
        hide();
        return;
    } catch (const ZltError&) {
        prompts_.beep();
        hide();
        return;
    }
    // The document is marked saved under the target path only after the write succeeded.
    document_.markSaved(target);
    if (!replaced.isEmpty())
        prompts_.information(this,
                             "Some characters have no place in a layout file and were "
                             "saved as '?' in: " +
                                 replaced.join(", ") + ".");
    hide();
}

// The message is shown before the beep, and the dialog is hidden afterwards in every case.
void SaveLayoutDialog::finish(const QString& plainMessage) {
    prompts_.plain(this, plainMessage);
    prompts_.beep();
    hide();
}

void SaveLayoutDialog::showHelp() {
    openHelpTopic(prompts_, this, QStringLiteral("Saving"));
}

}  // namespace Pitwright
