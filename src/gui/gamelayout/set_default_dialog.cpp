// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/gamelayout/set_default_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "core/game_files.h"
#include "core/layout_restore.h"
#include "gui/commands/command_registry.h"
#include "gui/files/native_path.h"
#include "gui/gameexe/game_exe_prompts.h"
#include "gui/help/help.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"
#include "gui/widgets/busy_cursor.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/window_placement.h"

namespace Pitwright {

namespace {

// Builds a titled box of radio buttons laid out row by row, `columns` to a row, and hands the new
// button group back through the reference. Each button's id is its caption's index, so ids 0 to 2
// follow the MaskChoice order and ids 0 to 3 the GraphicsChoice order. With four captions in two
// columns, caption 3 lands at row 1, column 1. The group is a child of the box and lives as long
// as it does.
QGroupBox* radioGroup(const QString& title, const char* name, const QStringList& captions,
                      int columns, QButtonGroup*& group, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], box);
        group->addButton(button, i);
        grid->addWidget(button, i / columns, i % columns);
    }
    return box;
}

// Wraps long text onto more lines, so the text does not widen the fixed-size dialog.
QLabel* wrappedText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The shipped GP2.EXE below the CD's root; on a case-sensitive system in
// whatever letter case the CD's file system shows it.
QString defaultSourcePath() {
    const QString cd = Settings::cdPath();
    // With no CD configured, the field gets the relative path GP2/GP2.EXE with the platform's
    // separators.
    if (cd.isEmpty()) return QDir::toNativeSeparators(QStringLiteral("GP2/GP2.EXE"));
    // The CD path is turned into native form before the lookup of the backslash-separated name
    // below it, and the file found is turned back for display.
    return pathFromNative(findGameFile(pathToNative(cd), "GP2\\GP2.EXE"));
}

}  // namespace

// The dialog has no parent widget and a fixed size. frame_ is kept only to be passed to showDialog
// when the restore command fires.
SetDefaultDialog::SetDefaultDialog(Prompts& prompts, CommandRegistry& commands, QWidget& frame)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      prompts_(prompts),
      commands_(commands),
      frame_(frame) {
    setObjectName(QStringLiteral("FormSetDefault"));
    setWindowTitle(QStringLiteral("Set mask to default"));
    buildControls();
    connectSignals();
    // Runs after buildControls, so the fixed size is the hint of the finished layout, which is at
    // least the 440-pixel minimum width.
    setFixedSize(sizeHint());
    centreOnScreen(this);
}

void SetDefaultDialog::buildControls() {
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveCDIcon).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    auto* intro = new QHBoxLayout;
    intro->addWidget(picture);
    intro->addWidget(
        wrappedText(
            QStringLiteral("This function will restore the original cockpit layout from GP2."),
            this),
        1);

    filenameEdit1_ = new QLineEdit(this);
    filenameEdit1_->setObjectName(QStringLiteral("FilenameEdit1"));
    filenameEdit1Button_ = new QToolButton(this);
    filenameEdit1Button_->setObjectName(QStringLiteral("FilenameEdit1Button"));
    filenameEdit1Button_->setText(QStringLiteral("..."));
    filenameEdit1Button_->setToolTip(QStringLiteral("Click to change path"));
    auto* source = new QHBoxLayout;
    source->addWidget(filenameEdit1_, 1);
    source->addWidget(filenameEdit1Button_);

    // Fills radioGroup1_, and the graphics call below fills radioGroup2_. Both must exist before
    // the two set calls that follow, which look buttons up by id in them.
    QGroupBox* mask = radioGroup(
        QStringLiteral("Mask Restore Options: "), "RadioGroup1",
        {QStringLiteral("Only VGA"), QStringLiteral("Only SVGA"), QStringLiteral("VGA and SVGA")},
        3, radioGroup1_, this);
    QGroupBox* graphics =
        radioGroup(QStringLiteral("Graphics Restore Options:"), "RadioGroup2",
                   {QStringLiteral("Only VGA Graphics"), QStringLiteral("Only SVGA Graphics"),
                    QStringLiteral("Both VGA and SVGA"), QStringLiteral("None")},
                   2, radioGroup2_, this);
    // The dialog starts by restoring everything. These choices are not reset in showEvent, so a
    // later opening keeps the player's last choices.
    setMaskChoice(VgaAndSvga);
    setGraphicsChoice(BothGraphics);

    labelDifferences_ = new QLabel(this);
    labelDifferences_->setObjectName(QStringLiteral("LabelDifferences"));

    buttonRestore_ = new QPushButton(QStringLiteral("&Restore"), this);
    buttonRestore_->setObjectName(QStringLiteral("ButtonRestore"));
    buttonCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    buttonCancel_->setObjectName(QStringLiteral("ButtonCancel"));
    buttonHelp_ = new QPushButton(QStringLiteral("&Help"), this);
    buttonHelp_->setObjectName(QStringLiteral("ButtonHelp"));
    // With autoDefault off, no button becomes the dialog's default on focus, so Enter does not
    // press whichever button last had focus.
    for (QPushButton* button : {buttonRestore_, buttonCancel_, buttonHelp_})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(buttonRestore_);
    buttons->addWidget(buttonCancel_);
    buttons->addWidget(buttonHelp_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(intro);
    layout->addWidget(
        wrappedText(QStringLiteral("Please insert the MicroProse GP2 CD in your CD drive and click "
                                   "\"Restore\" to continue restoring the original layout."),
                    this));
    layout->addWidget(wrappedText(
        QStringLiteral("Click \"Cancel\" to quit restoring the original cockpit layout."), this));
    layout->addWidget(new QLabel(QStringLiteral("Searchpath for original GP2.EXE"), this));
    layout->addLayout(source);
    layout->addWidget(wrappedText(
        QStringLiteral("Please leave path at default unless you are certain it varies."), this));
    layout->addWidget(mask);
    layout->addWidget(graphics);
    layout->addWidget(labelDifferences_);
    layout->addLayout(buttons);
    setMinimumWidth(440);
}

void SetDefaultDialog::connectSignals() {
    // The dialog is created once and waits hidden. The menu command shows it through showDialog
    // with the main frame.
    commands_.on(Commands::RestoreShippedLayout, this, [this] { showDialog(frame_, this); });
    commands_.onSignal(filenameEdit1Button_, &QToolButton::clicked, this,
                       &SetDefaultDialog::chooseSourceGameExe);
    commands_.onSignal(buttonRestore_, &QPushButton::clicked, this,
                       &SetDefaultDialog::restoreAndClose);
    commands_.onSignal(buttonCancel_, &QPushButton::clicked, this, &SetDefaultDialog::cancel);
    commands_.onSignal(buttonHelp_, &QPushButton::clicked, this, &SetDefaultDialog::showHelp);
    // A plain connection: every edit, and every setSourcePath that changes the text, recounts the
    // differences.
    connect(filenameEdit1_, &QLineEdit::textChanged, this, &SetDefaultDialog::showDifferences);
}

QString SetDefaultDialog::sourcePath() const {
    return filenameEdit1_->text();
}

void SetDefaultDialog::setSourcePath(const QString& path) {
    filenameEdit1_->setText(path);
}

void SetDefaultDialog::setMaskChoice(MaskChoice choice) {
    // The enum value is the button id given in radioGroup, so the matching button is checked and
    // the exclusive group unchecks the others.
    radioGroup1_->button(choice)->setChecked(true);
}

void SetDefaultDialog::setGraphicsChoice(GraphicsChoice choice) {
    radioGroup2_->button(choice)->setChecked(true);
}

QString SetDefaultDialog::differencesText() const {
    return labelDifferences_->text();
}

void SetDefaultDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The target is read again at each showing, so a GP2.EXE changed in the settings since the
    // last showing is used.
    targetPath_ = Settings::gameExePath();
    setSourcePath(defaultSourcePath());
    // Called explicitly because setSourcePath emits no textChanged when the default path equals
    // the text already shown. The target may still have changed.
    showDifferences();
    // Focus starts on Cancel, not Restore.
    buttonCancel_->setFocus();
}

void SetDefaultDialog::showDifferences() {
    // Compares the path typed in the field, as a native path, with the configured target, and
    // shows the library's text as is.
    labelDifferences_->setText(
        QString::fromStdString(describeLayoutDifferences(nativePath(sourcePath()), targetPath_)));
}

void SetDefaultDialog::chooseSourceGameExe() {
    const QString file =
        prompts_.openFileName(this, QStringLiteral("Please select original GP2.EXE on CD ROM"),
                              sourcePath(), QStringLiteral("GP2.EXE|GP2.EXE"));
    // An empty result means the player cancelled, and the path stays. A new path reaches
    // showDifferences through textChanged.
    if (!file.isEmpty()) setSourcePath(file);
}

void SetDefaultDialog::restoreAndClose() {
    // On any failure or refusal the dialog stays open with the player's path and choices.
    if (!restore()) return;
    hide();
}

bool SetDefaultDialog::restore() {
    LayoutRestoreRequest request;
    request.source = nativePath(sourcePath());
    request.target = targetPath_;
    // Example: VgaAndSvga (id 2) gives layouts {SVGA, VGA}, and OnlyVga (id 0) gives {VGA}.
    const int mask = radioGroup1_->checkedId();
    // The SVGA pass runs first.
    if (mask == OnlySvga || mask == VgaAndSvga) request.layouts.push_back(CockpitResolution::SVGA);
    if (mask == OnlyVga || mask == VgaAndSvga) request.layouts.push_back(CockpitResolution::VGA);
    // NoGraphics (id 3) matches neither test and leaves pictures empty.
    const int graphics = radioGroup2_->checkedId();
    if (graphics == OnlySvgaGraphics || graphics == BothGraphics)
        request.pictures.push_back(CockpitResolution::SVGA);
    if (graphics == OnlyVgaGraphics || graphics == BothGraphics)
        request.pictures.push_back(CockpitResolution::VGA);

    // GP2.EXE and the pictures are each synced to the disk before they take
    // their place: a slow disk takes its time, the cursor says so.
    const auto busyRestore = [&request] {
        const BusyCursor busy;
        return runLayoutRestore(request);
    };
    LayoutRestoreOutcome outcome = busyRestore();
    // Declining the foreign GP2.EXE ends the restore with no further message. Confirming reruns
    // the same request with confirmedForeign set.
    if (outcome.kind == LayoutRestoreOutcome::Kind::NotTheGame) {
        if (!confirmForeignGameExe(prompts_, this, outcome.message)) return false;
        request.confirmedForeign = true;
        outcome = busyRestore();
    }
    // Comes after a possible foreign rerun, so a third run can carry both confirmedForeign and the
    // picture choice.
    if (outcome.kind == LayoutRestoreOutcome::Kind::PicturesDiffer) {
        // The player's own pictures are replaced only on a Yes; a No restores
        // the rest and leaves them.
        using Changed = LayoutRestoreRequest::ChangedPictures;
        request.changedPictures = prompts_.confirm(this, pathFromNative(outcome.message))
                                      ? Changed::Replace
                                      : Changed::Keep;
        outcome = busyRestore();
    }
    switch (outcome.kind) {
        case LayoutRestoreOutcome::Kind::Done:
            // A Done with an empty message closes silently.
            if (!outcome.message.empty())
                prompts_.information(this, pathFromNative(outcome.message));
            return true;
        case LayoutRestoreOutcome::Kind::SourceUnreadable:
            // Nothing was written; the player may fix the path and try again.
            commands_.reportError(QString::fromStdString(outcome.message));
            return false;
        // A rerun that again reports NotTheGame or PicturesDiffer, although its flag is set, is
        // shown as an error instead of asking again, so the questions cannot loop.
        case LayoutRestoreOutcome::Kind::NotTheGame:
        case LayoutRestoreOutcome::Kind::PicturesDiffer:
        case LayoutRestoreOutcome::Kind::Refused:
            prompts_.error(this, QString::fromStdString(outcome.message));
            return false;
        case LayoutRestoreOutcome::Kind::Failed:
            // The check found nothing, yet the disk failed: the player learns
            // what was left undone and the dialog stays for another try.
            prompts_.error(this, QString::fromStdString(outcome.message));
            return false;
    }
    return true;
}

void SetDefaultDialog::cancel() {
    // Hidden, not destroyed, so the same dialog serves the next restore command.
    hide();
}

void SetDefaultDialog::showHelp() {
    // helpTopicUrl lowers the topic, so this opens setmasktodefault.html.
    openHelpTopic(prompts_, this, QStringLiteral("Setmasktodefault"));
}

}  // namespace Pitwright
