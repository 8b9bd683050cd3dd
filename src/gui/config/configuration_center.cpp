// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/config/configuration_center.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "gui/commands/command_registry.h"
#include "gui/config/file_association.h"
#include "gui/config/launch_page.h"
#include "gui/document/cockpit_document.h"
#include "gui/help/help.h"
#include "gui/prompts/prompts.h"
#include "gui/settings/settings.h"
#include "gui/widgets/colour_box.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/window_placement.h"

namespace Pitwright {

namespace {

// Shown greyed in a path box that holds nothing, never stored as a path.
const QString NoEntry = QStringLiteral("No entry, please configure");

// Places a radio button at y in parent and registers it under id, which is the value the settings
// store for that choice.
QRadioButton* addOption(QButtonGroup* group, QWidget* parent, const QString& text, int id, int y) {
    auto* button = new QRadioButton(text, parent);
    button->setGeometry(10, y, 150, 20);
    group->addButton(button, id);
    return button;
}

// The dialog keeps its small size; the captions' font gives way until every
// one of them fits, and all keep one size.
void fitCaptions(const QList<QCheckBox*>& boxes) {
    // Shrinks one shared font by half points until every box's preferred width fits its fixed
    // width or the size is no longer above 6 points; e.g. captions too wide at 8.5 but fitting at
    // 8 all end at 8. Needs at least one box.
    QFont font = boxes.front()->font();
    const auto allFit = [&] {
        for (QCheckBox* box : boxes)
            if (box->sizeHint().width() > box->width()) return false;
        return true;
    };
    while (!allFit() && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        for (QCheckBox* box : boxes) box->setFont(font);
    }
}

// A value with no button of that id, such as one other than 0 or 1, leaves the group with nothing
// checked.
void checkOption(QButtonGroup* group, long long value) {
    if (QAbstractButton* button = group->button(static_cast<int>(value))) button->setChecked(true);
}

}  // namespace

// Has no parent and stays on top; the order of the calls below matters, since readSettings fills
// the widgets buildControls makes, and connectSignals wires them after their values are set.
ConfigurationCenter::ConfigurationCenter(CommandRegistry& commands, Prompts& prompts,
                                         QWidget& frame)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      commands_(commands),
      prompts_(prompts),
      frame_(frame) {
    setObjectName("FormConfigurationCenter");
    setWindowTitle("Pitwright - Configuration Center");
    // Fixed size: the controls are placed by absolute geometry, which is why fitCaptions shrinks
    // fonts instead of widening boxes.
    setFixedSize(421, 301);
    buildControls();
    readSettings();
    connectSignals();
    centreOnScreen(this);
}

void ConfigurationCenter::buildControls() {
    // Tab order is General, User Info, Mask, Launch; the launch page is reparented into the tab
    // widget by addTab.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(4, 4, 413, 258);
    PageControl1->addTab(buildGeneralPage(), "General");
    PageControl1->addTab(buildUserPage(), "User Info");
    PageControl1->addTab(buildMaskPage(), "Mask ");
    launchPage_ = new LaunchPage(commands_, prompts_);
    PageControl1->addTab(launchPage_, "Launch");

    // Auto-default is off, so Enter presses only the default OK button, not whichever button has
    // focus.
    auto addButton = [this](const QString& text, const char* name, int x) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setGeometry(x, 268, 75, 27);
        button->setAutoDefault(false);
        return button;
    };
    ButtonHelp = addButton("&Help", "ButtonHelp", 4);
    ButtonCancel = addButton("&Cancel", "ButtonCancel", 258);
    ButtonOK = addButton("&OK", "ButtonOK", 342);
    ButtonOK->setDefault(true);
}

QWidget* ConfigurationCenter::buildGeneralPage() {
    auto* page = new QWidget;
    auto* group = new QGroupBox(page);
    group->setGeometry(4, 2, 399, 222);
    auto addCheckBox = [group](const QString& text, const char* name, int x, int y, int width) {
        auto* box = new QCheckBox(text, group);
        box->setObjectName(name);
        box->setGeometry(x, y, width, 20);
        return box;
    };
    CheckBoxMask = addCheckBox("Always load mask with PCX File", "CheckBoxMask", 8, 6, 220);
    CheckBoxPrompt = addCheckBox("Always prompt when patching GP2", "CheckBoxPrompt", 8, 26, 220);
    CheckBoxUserinfo = addCheckBox("Add User Info to ZLT files", "CheckBoxUserinfo", 230, 6, 165);
    CheckBoxComment = addCheckBox("Add comment to ZLT files", "CheckBoxComment", 230, 26, 165);
    // Run once all four boxes exist, since they must end with one font size.
    fitCaptions({CheckBoxMask, CheckBoxPrompt, CheckBoxUserinfo, CheckBoxComment});

    GP2Path = addPathBox(group, 48, "Path to GP2.EXE (required):", "GP2Path", "Browse to GP2.EXE",
                         "GP2.EXE|GP2.EXE");
    // A graphics program here is seldom an .EXE: any file comes first, except
    // on Windows.
    const char* graphicsFilter = "All files (*)|*|Executables (*.EXE)|*.EXE";
    GraphicsPath = addPathBox(group, 86, "Path to graphics program (optional):", "GraphicsPath",
                              "Browse to your graphics program", graphicsFilter);
    GP2EditPath = addPathBox(group, 124, "Path to GP2edit (optional):", "GP2EditPath",
                             "Browse to GP2Edit", "GP2Edit|GP2Edit.exe");

    // Register and Unregister act at once, independent of OK or Cancel.
    auto* extension = new QGroupBox(" .ZLT file extension ", group);
    extension->setGeometry(8, 166, 383, 52);
    ButtonRegister = new QPushButton("Register", extension);
    ButtonRegister->setObjectName("ButtonRegister");
    ButtonRegister->setGeometry(8, 20, 85, 25);
    ButtonRegister->setAutoDefault(false);
    ButtonUnregister = new QPushButton("Unregister", extension);
    ButtonUnregister->setObjectName("ButtonUnregister");
    ButtonUnregister->setGeometry(100, 20, 85, 25);
    ButtonUnregister->setAutoDefault(false);
    auto* with = new QLabel("with Pitwright", extension);
    with->setGeometry(194, 20, 120, 25);
    return page;
}

// Builds the caption, the line edit and the browse button at y; the button's name is the box's
// name plus "Browse", and it captures the box so browseForFile fills that box.
QLineEdit* ConfigurationCenter::addPathBox(QWidget* parent, int y, const QString& label,
                                           const char* name, const QString& title,
                                           const QString& filter) {
    auto* caption = new QLabel(label, parent);
    caption->setGeometry(8, y, 380, 16);
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setPlaceholderText(NoEntry);
    box->setGeometry(8, y + 16, 352, 22);
    auto* browse = new QToolButton(parent);
    browse->setObjectName(QString(name) + "Browse");
    browse->setText("...");
    browse->setGeometry(364, y + 16, 26, 22);
    // The browse click goes through commands_.onSignal like the other action buttons, with title
    // and filter captured per box.
    commands_.onSignal(browse, &QToolButton::clicked, this,
                       [this, box, title, filter] { browseForFile(box, title, filter); });
    return box;
}

QWidget* ConfigurationCenter::buildUserPage() {
    auto* page = new QWidget;
    auto addLabel = [page](const QString& text, int y) {
        (new QLabel(text, page))->setGeometry(8, y, 100, 16);
    };
    addLabel("Name:", 8);
    EditName = new QLineEdit(page);
    EditName->setObjectName("EditName");
    EditName->setGeometry(8, 25, 395, 22);
    addLabel("E-mail:", 52);
    EditEmail = new QLineEdit(page);
    EditEmail->setObjectName("EditEmail");
    EditEmail->setGeometry(8, 69, 395, 22);
    addLabel("Comments:", 96);
    MemoComment = new QPlainTextEdit(page);
    MemoComment->setObjectName("MemoComment");
    MemoComment->setGeometry(8, 113, 395, 108);
    MemoComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return page;
}

QWidget* ConfigurationCenter::buildMaskPage() {
    auto* page = new QWidget;
    auto* mask = new QGroupBox(" Mask ", page);
    mask->setGeometry(4, 2, 399, 222);

    auto* general = new QGroupBox(" General Mask ", mask);
    general->setGeometry(8, 18, 184, 196);
    // Button groups belong to the dialog, not the page; ids 0 and 1 are the stored values for
    // dotted and solid outline.
    OutlineGroup = new QButtonGroup(this);
    addOption(OutlineGroup, general, "Dotted Line", 0, 22)->setObjectName("OutlineDotted");
    addOption(OutlineGroup, general, "Solid Line", 1, 44)->setObjectName("OutlineSolid");
    (new QLabel("Unselected Mask Color:", general))->setGeometry(10, 80, 170, 16);
    UnselectedColour = new QComboBox(general);
    UnselectedColour->setObjectName("UnselectedColour");
    UnselectedColour->setGeometry(10, 98, 160, 24);
    fillColourBox(UnselectedColour);
    (new QLabel("Snap to Grid size (pixels):", general))->setGeometry(10, 134, 170, 16);
    SpinEditGridSize = new QSpinBox(general);
    SpinEditGridSize->setObjectName("SpinEditGridSize");
    SpinEditGridSize->setGeometry(10, 152, 60, 24);
    // The limits come from Settings, and QSpinBox clamps a stored size outside them when it is set
    // in readSettings.
    SpinEditGridSize->setRange(Settings::SmallestGridSize, Settings::LargestGridSize);

    auto* selected = new QGroupBox(" Selected Mask Color ", mask);
    selected->setGeometry(200, 18, 190, 70);
    SelectedColour = new QComboBox(selected);
    SelectedColour->setObjectName("SelectedColour");
    SelectedColour->setGeometry(10, 28, 160, 24);
    fillColourBox(SelectedColour);

    auto* background = new QGroupBox(" Mask Background ", mask);
    background->setGeometry(200, 96, 190, 118);
    // Ids 0 and 1 stand for a transparent and a solid background.
    BackgroundGroup = new QButtonGroup(this);
    addOption(BackgroundGroup, background, "Transparent ", 0, 22)
        ->setObjectName("BackgroundTransparent");
    addOption(BackgroundGroup, background, "Solid ", 1, 44)->setObjectName("BackgroundSolid");
    return page;
}

// Copies every stored setting into the widgets and the option fields; the four bools are set first
// and the check boxes follow them.
void ConfigurationCenter::readSettings() {
    GP2Path->setText(Settings::gameExe());
    GraphicsPath->setText(Settings::graphicsProgram());
    GP2EditPath->setText(Settings::gp2EditProgram());
    EditName->setText(Settings::userName());
    EditEmail->setText(Settings::userEmail());
    MemoComment->setPlainText(Settings::userComment());
    Mask = Settings::alwaysLoadMask();
    Prompt = Settings::promptBeforePatch();
    Userinfo = Settings::addUserInfo();
    Comment = Settings::addComment();
    selectColour(SelectedColour, Settings::selectedMaskColour());
    selectColour(UnselectedColour, Settings::maskColour());
    outline_ = Settings::maskOutline();
    // What the editor draws, so OK keeps it unless the player changes it.
    background_ = Settings::maskBackground();
    // checkOption leaves a group unchecked for an unknown value; outline_ and background_ change
    // only on idClicked.
    checkOption(OutlineGroup, outline_);
    checkOption(BackgroundGroup, background_);
    SpinEditGridSize->setValue(Settings::gridSize());
    CheckBoxMask->setChecked(Mask);
    CheckBoxPrompt->setChecked(Prompt);
    CheckBoxUserinfo->setChecked(Userinfo);
    CheckBoxComment->setChecked(Comment);
    // The launch page reads and writes its own settings alongside this dialog's.
    launchPage_->readSettings();
}

void ConfigurationCenter::connectSignals() {
    // The command opens the dialog through showDialog, which disables the main frame until the
    // dialog is hidden.
    commands_.on(Commands::ConfigurationCenter, this, [this] { showDialog(frame_, this); });
    // clicked fires only on user action, not on the setChecked calls in readSettings, so the bools
    // track what the user did.
    connect(CheckBoxMask, &QCheckBox::clicked, this, &ConfigurationCenter::takeMaskOption);
    connect(CheckBoxPrompt, &QCheckBox::clicked, this, &ConfigurationCenter::takePromptOption);
    connect(CheckBoxUserinfo, &QCheckBox::clicked, this, &ConfigurationCenter::takeUserinfoOption);
    connect(CheckBoxComment, &QCheckBox::clicked, this, &ConfigurationCenter::takeCommentOption);
    // textEdited, unlike textChanged, ignores setText, so only typing sets the flag; browsing sets
    // it in browseForFile.
    connect(GP2Path, &QLineEdit::textEdited, this, [this] { gamePathChanged_ = true; });
    connect(OutlineGroup, &QButtonGroup::idClicked, this, [this](int id) { outline_ = id; });
    // Group ids go straight into the fields that writeSettings stores.
    connect(BackgroundGroup, &QButtonGroup::idClicked, this, [this](int id) { background_ = id; });
    commands_.onSignal(ButtonRegister, &QPushButton::clicked, this,
                       &ConfigurationCenter::registerLayoutFiles);
    commands_.onSignal(ButtonUnregister, &QPushButton::clicked, this,
                       &ConfigurationCenter::unregisterLayoutFiles);
    commands_.onSignal(ButtonOK, &QPushButton::clicked, this, &ConfigurationCenter::applyAndClose);
    commands_.onSignal(ButtonCancel, &QPushButton::clicked, this, &ConfigurationCenter::cancel);
    commands_.onSignal(ButtonHelp, &QPushButton::clicked, this, &ConfigurationCenter::showHelp);
}

void ConfigurationCenter::showEvent(QShowEvent* event) {
    // On a first start the center is filled before the first-run dialog
    // stores the game path; that path is shown rather than lost at "&OK".
    if (!gamePathChanged_ && GP2Path->text().isEmpty()) GP2Path->setText(Settings::gameExe());
    launchPage_->showDosBox();
    QDialog::showEvent(event);
    // Set after QDialog::showEvent so the focus lands on OK once the dialog is shown.
    ButtonOK->setFocus();
}

// Each take…Option copies one check box into its field; connectSignals calls them on a user click.
void ConfigurationCenter::takeMaskOption() {
    Mask = CheckBoxMask->isChecked();
}
void ConfigurationCenter::takePromptOption() {
    Prompt = CheckBoxPrompt->isChecked();
}
void ConfigurationCenter::takeUserinfoOption() {
    Userinfo = CheckBoxUserinfo->isChecked();
}
void ConfigurationCenter::takeCommentOption() {
    Comment = CheckBoxComment->isChecked();
}

void ConfigurationCenter::browseForFile(QLineEdit* box, const QString& title,
                                        const QString& filter) {
    // Starts in the folder of the current entry, e.g. /games/gp2/GP2.EXE opens /games/gp2; an
    // empty box leaves the starting folder to the file dialog.
    const QString folder = box->text().isEmpty() ? QString() : QFileInfo(box->text()).path();
    const QString file = prompts_.openFileName(this, title, folder, filter);
    // A cancelled file dialog returns empty and leaves the box as it was.
    if (file.isEmpty()) return;
    box->setText(file);
    // Browsing counts as a user change, so showEvent will not overwrite the game path.
    if (box == GP2Path) gamePathChanged_ = true;
}

void ConfigurationCenter::registerLayoutFiles() {
    try {
        // Registered for the running executable's path; an AssociationError becomes an error box
        // with a full stop added and no success message.
        FileAssociation::registerLayoutFiles(QCoreApplication::applicationFilePath());
    } catch (const AssociationError& error) {
        prompts_.error(this, QString::fromStdString(error.what()) + '.');
        return;
    }
    prompts_.plain(this, ".ZLT file extension successfully registered to Pitwright");
}

void ConfigurationCenter::unregisterLayoutFiles() {
    try {
        // Only AssociationError is caught here; any other exception passes on to the caller.
        FileAssociation::unregisterLayoutFiles();
    } catch (const AssociationError& error) {
        prompts_.error(this, QString::fromStdString(error.what()) + '.');
        return;
    }
    prompts_.plain(this, ".ZLT file extension successfully unregistered.");
}

// Writes every field in turn; applyAndClose calls it only inside a Settings::WriteBatch, so the
// writes land together at commit.
void ConfigurationCenter::writeSettings() {
    Settings::setGameExe(GP2Path->text());
    Settings::setGraphicsProgram(GraphicsPath->text());
    Settings::setGp2EditProgram(GP2EditPath->text());
    Settings::setUserName(EditName->text());
    Settings::setUserEmail(EditEmail->text());
    Settings::setUserComment(MemoComment->toPlainText());
    Settings::setAlwaysLoadMask(Mask);
    Settings::setPromptBeforePatch(Prompt);
    Settings::setAddUserInfo(Userinfo);
    Settings::setAddComment(Comment);
    Settings::setSelectedMaskColour(currentColour(SelectedColour));
    Settings::setMaskColour(currentColour(UnselectedColour));
    Settings::setGridSize(SpinEditGridSize->value());
    Settings::setMaskOutline(outline_);
    Settings::setMaskBackground(background_);
    launchPage_->writeSettings();
}

void ConfigurationCenter::applyAndClose() {
    // A refused write ends the command in the default error box; the dialog
    // stays open with what the player entered, and ZLT.INI as it was.
    if (!launchPage_->checkInput()) {
        // Shows the Launch tab so the user sees the entry that failed checkInput; nothing has been
        // written yet.
        PageControl1->setCurrentWidget(launchPage_);
        return;
    }
    // Runs the write under commands_.guarded; an IniWriteError is caught inside it so the message
    // can add that nothing changed.
    commands_.guarded([this] {
        try {
            // Every setting in one write: a failure part-way would leave half
            // of the new ones beside the old.
            Settings::WriteBatch batch;
            writeSettings();
            // Reached only when writeSettings returned; a throw from either goes to the catch
            // below.
            batch.commit();
        } catch (const IniWriteError& error) {
            commands_.reportError(QString::fromStdString(error.what()) +
                                  ". No setting was changed");
            return;
        }
        // Whoever shows the mask's look (the editor, the toolbar's colour box)
        // reads it again from the settings just written.
        commands_.trigger(Commands::ReapplyMaskLook);
        // Hidden only after a successful commit; hiding lets showDialog's event filter enable the
        // main frame again.
        hide();
    });
}

void ConfigurationCenter::cancel() {
    // Writes nothing; the hide re-enables the main frame through the event filter showDialog
    // installed.
    hide();
}

void ConfigurationCenter::showHelp() {
    // "Configure" resolves to configure.html in the help folder.
    openHelpTopic(prompts_, this, "Configure");
}

}  // namespace Pitwright
