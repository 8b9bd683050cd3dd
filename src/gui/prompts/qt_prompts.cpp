// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/prompts/qt_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace Pitwright {

namespace {

// A box of an always-on-top dialog stays above it, or the dialog would look dead.
void keepAboveParent(QWidget& box, QWidget* parent) {
    // Tests the parent's top-level window, since the parent may be a child widget inside the
    // always-on-top dialog.
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
}

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    keepAboveParent(box, parent);
    box.exec();
}

}  // namespace

QString qtNameFilters(const QString& filter) {
    // "PCX Files (*.PCX)|*.pcx|All|*" splits into four parts, read as pairs (0,1) and (2,3); an
    // odd last part without a pattern is ignored.
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Semicolon-separated patterns become Qt's space-separated form: "*.a;*.b" becomes "*.a
        // *.b".
        patterns.replace(';', ' ');
        // "PCX Files (*.PCX)" already shows its pattern; Qt reads the pattern
        // from the last brackets, and matches without regard to case.
        const QString shown = " (" + patterns + ")";
        // "PCX Files (*.PCX)" ends with " (*.pcx)" when case is ignored, so it is kept as it is;
        // "All" becomes "All (*)".
        if (parts[i].endsWith(shown, Qt::CaseInsensitive))
            filters << parts[i];
        else
            filters << parts[i] + shown;
    }
    return filters.join(";;");
}

void QtPrompts::error(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::Critical, "Error", text);
}

void QtPrompts::information(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::Information, "Information", text);
}

void QtPrompts::plain(QWidget* parent, const QString& text) {
    // The caption is the application name.
    showBox(parent, QMessageBox::NoIcon, QApplication::applicationName(), text);
}

void QtPrompts::defaultError(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::Critical, QApplication::applicationName(), text);
}

bool QtPrompts::confirm(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, "Confirm", text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    keepAboveParent(box, parent);
    // Any answer but Yes gives false.
    return box.exec() == QMessageBox::Yes;
}

int QtPrompts::choose(QWidget* parent, const QString& text, const QStringList& buttons,
                      int cancelButton) {
    // NoButton, so only the caller's buttons appear.
    QMessageBox box(QMessageBox::Question, "Confirm", text, QMessageBox::NoButton, parent);
    keepAboveParent(box, parent);
    QList<QAbstractButton*> pressed;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        pressed << box.addButton(
            buttons[i], i == cancelButton ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    // The first button is the default.
    if (!pressed.isEmpty()) box.setDefaultButton(static_cast<QPushButton*>(pressed.front()));
    // An out-of-range cancelButton such as -1 leaves no escape button.
    if (cancelButton >= 0 && cancelButton < pressed.size())
        box.setEscapeButton(pressed[cancelButton]);
    box.exec();
    // indexOf maps the pressed button back to the caller's index. With {"Save","Discard","Cancel"}
    // and cancel 2, Esc gives 2; no clicked button gives -1.
    return static_cast<int>(pressed.indexOf(box.clickedButton()));
}

bool QtPrompts::informationDontAskAgain(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, "Information", text, QMessageBox::Ok, parent);
    // The box takes ownership of the check box.
    box.setCheckBox(new QCheckBox("Don't ask again"));
    box.exec();
    // Read after exec however the box was closed, so a ticked box counts even without OK.
    return box.checkBox()->isChecked();
}

// Qt's own dialog: it matches name filters without regard to case, as a
// game folder copied from Windows needs (GP2.EXE or gp2.exe); native dialogs
// on Linux match them exactly.
QString QtPrompts::openFileName(QWidget* parent, const QString& title, const QString& folder,
                                const QString& filter) {
    // The caller's filter is translated first; the chosen filter is not asked for.
    return QFileDialog::getOpenFileName(parent, title, folder, qtNameFilters(filter), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString QtPrompts::saveFileName(QWidget* parent, const QString& title, const QString& folder,
                                const QString& filter, const QString& defaultExtension,
                                QString* chosenFilter) {
    QFileDialog dialog(parent, title, folder, qtNameFilters(filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is added only to a name typed without one; an empty defaultExtension adds
    // nothing.
    dialog.setDefaultSuffix(defaultExtension);
    // Cancelling, or accepting with no file, gives an empty result.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    if (chosenFilter) {
        // Back from the shown name filter to the description the caller wrote.
        const QStringList shown = qtNameFilters(filter).split(";;");
        const QStringList parts = filter.split('|');
        // Shown filter i came from pair 2i, so its description is parts[2i]. Picking "All (*)"
        // (index 1) gives parts[2], "All"; an unmatched filter gives an empty description.
        const qsizetype index = shown.indexOf(dialog.selectedNameFilter());
        *chosenFilter = index >= 0 && 2 * index < parts.size() ? parts[2 * index] : QString();
    }
    // Save mode yields one file; the first is taken.
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::existingFolder(QWidget* parent, const QString& title, const QString& folder) {
    // Only folders are listed, in Qt's own dialog as for the file dialogs.
    return QFileDialog::getExistingDirectory(
        parent, title, folder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void QtPrompts::beep() {
    QApplication::beep();
}

}  // namespace Pitwright
