// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/config/launch_page.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/dosbox_config.h"
#include "gui/commands/command_registry.h"
#include "gui/launch/dosbox.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"

namespace Pitwright {

namespace {

// The first item of the cycles box; cycles() turns it into the empty string that is stored, and
// readSettings selects it again when the stored value is empty.
const QString DosBoxDecides = QStringLiteral("DOSBox decides");

}  // namespace

LaunchPage::LaunchPage(CommandRegistry& commands, Prompts& prompts, QWidget* parent)
    : QWidget(parent), commands_(commands), prompts_(prompts) {
    setObjectName("LaunchPage");
    buildControls();
}

void LaunchPage::buildControls() {
    auto* group = new QGroupBox(this);
    group->setObjectName("LaunchGroup");
    group->setGeometry(4, 2, 399, 222);

    LabelDosBox = new QLabel(group);
    LabelDosBox->setObjectName("LabelDosBox");
    LabelDosBox->setGeometry(8, 6, 383, 32);
    LabelDosBox->setWordWrap(true);
    LabelDosBox->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // addPathBox finds the group by the name "LaunchGroup", so the group must be named before this
    // call. Each box takes 44 pixels: the label at y, then the box and its button at y + 16, so
    // the next box starts at 40 + 44 = 84.
    CDPath =
        addPathBox(40, "CD folder, mounted as D: (Set Mask to default reads it too):", "CDPath");
    CDImagePath = addPathBox(
        84, "CD image (.iso, .cue), mounted as D: in place of the folder:", "CDImagePath");

    (new QLabel("CPU speed in DOSBox (cycles):", group))->setGeometry(8, 128, 380, 16);
    ComboCycles = new QComboBox(group);
    ComboCycles->setObjectName("ComboCycles");
    ComboCycles->setGeometry(8, 144, 160, 22);
    ComboCycles->setEditable(true);
    // Typed text stays in the edit field only and is never added as an item; whether it is a valid
    // speed is checked later by checkInput.
    ComboCycles->setInsertPolicy(QComboBox::NoInsert);
    ComboCycles->addItems({DosBoxDecides, "max", "auto"});
    ComboCycles->setToolTip("\"max\" for the SVGA mode on a fast computer, or a number of cycles");

    auto* note = new QLabel(
        "\"Launch GP2\" starts the game in DOSBox after your own DOSBox configuration, with the "
        "game's folder as C: and the CD as D:; DOSBox closes when the game ends.",
        group);
    note->setGeometry(8, 172, 383, 44);
    note->setWordWrap(true);

    // The buttons are found by the names addPathBox gave them, the box's name plus "Browse".
    auto* cdBrowse = findChild<QToolButton*>("CDPathBrowse");
    auto* imageBrowse = findChild<QToolButton*>("CDImagePathBrowse");
    commands_.onSignal(cdBrowse, &QToolButton::clicked, this, &LaunchPage::browseForCdFolder);
    commands_.onSignal(imageBrowse, &QToolButton::clicked, this, &LaunchPage::browseForCdImage);
}

// Returns only the line edit. The browse button is reached later by its object name alone, so that
// name and the one looked up in buildControls must stay in step.
QLineEdit* LaunchPage::addPathBox(int y, const QString& label, const char* name) {
    QWidget* group = findChild<QGroupBox*>("LaunchGroup");
    (new QLabel(label, group))->setGeometry(8, y, 380, 16);
    auto* box = new QLineEdit(group);
    box->setObjectName(name);
    box->setPlaceholderText("None");
    box->setGeometry(8, y + 16, 352, 22);
    auto* browse = new QToolButton(group);
    browse->setObjectName(QString(name) + "Browse");
    browse->setText("...");
    browse->setGeometry(364, y + 16, 26, 22);
    return box;
}

void LaunchPage::readSettings() {
    CDPath->setText(Settings::cdPath());
    CDImagePath->setText(Settings::cdImage());
    const QString stored = Settings::dosBoxCycles();
    // The box is editable, so a stored value such as "3000" that is not in the list still shows as
    // the edit text.
    if (stored.isEmpty())
        ComboCycles->setCurrentIndex(0);
    else
        ComboCycles->setEditText(stored);
    showDosBox();
}

void LaunchPage::showDosBox() {
    const QString runner = findDosBox();
    LabelDosBox->setText(
        runner.isEmpty() ? QStringLiteral("DOSBox: none found; install it with apt install dosbox")
                         : "DOSBox: " + runner);
}

QString LaunchPage::cycles() const {
    const QString text = ComboCycles->currentText().trimmed();
    // Trimmed, so " max " is stored as "max". Only the exact label of the first item maps to "".
    return text == DosBoxDecides ? QString() : text;
}

bool LaunchPage::checkInput() {
    // The check runs on the stored form, so "DOSBox decides" reaches isDosBoxCycles as an empty
    // string.
    if (isDosBoxCycles(cycles().toStdString())) return true;
    prompts_.error(this, "The CPU speed \"" + cycles() +
                             "\" is not one DOSBox takes: choose \"DOSBox decides\", \"max\", "
                             "\"auto\" or a number of cycles from 1 to " +
                             QString::number(MaxDosBoxCycles) + ".");
    return false;
}

// Only what the player changed is written: a settings file shared with the
// game's other tools gets no empty keys it never had.
void LaunchPage::writeSettings() {
    if (CDPath->text() != Settings::cdPath()) Settings::setCdPath(CDPath->text());
    if (CDImagePath->text() != Settings::cdImage()) Settings::setCdImage(CDImagePath->text());
    // The comparison uses the stored form. Choosing "DOSBox decides" when nothing was stored
    // therefore writes no key.
    if (cycles() != Settings::dosBoxCycles()) Settings::setDosBoxCycles(cycles());
}

void LaunchPage::browseForCdFolder() {
    const QString folder = prompts_.existingFolder(this, "Browse to the game's CD", CDPath->text());
    // An empty answer leaves the box as it was.
    if (!folder.isEmpty()) CDPath->setText(folder);
}

void LaunchPage::browseForCdImage() {
    const QString current = CDImagePath->text();
    const QString image =
        prompts_.openFileName(this, "Browse to an image of the game's CD",
                              current.isEmpty() ? QString() : QFileInfo(current).path(),
                              "CD images (*.iso *.cue)|*.iso;*.cue|All files (*)|*");
    if (!image.isEmpty()) CDImagePath->setText(image);
}

}  // namespace Pitwright
