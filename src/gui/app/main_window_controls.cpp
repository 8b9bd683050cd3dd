// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus, toolbar and status bar, built from tables.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "core/catalogue.h"
#include "gui/app/main_window.h"
#include "gui/common/colour_box.h"
#include "gui/common/command_registry.h"
#include "gui/common/icons.h"
#include "gui/common/status_panel.h"

namespace Pitwright {

namespace {

struct MenuEntry {
    const char* name;  // objectName
    const char* text;  // nullptr: a separator
};

// Menu items that do what a toolbar button does carry its picture.
struct MenuPicture {
    const char* name;
    const char* icon;
};
constexpr MenuPicture MenuPictures[] = {
    {"FromPCXFile1", "document-open"},
    {"LoadMaskfromGP21", "mask-import"},
    {"PatchGP21", "mask-export"},
    {"LoadMask1", "document-save"},
    {"ClearMask1", "edit-clear"},
    {"ArrangeCockpits1", "arrange-cockpits"},
    {"PlayGP21", "launch-gp2"},
    {"LaunchGP2Edit1", "launch-gp2edit"},
    {"LaunchGraphicsProgram1", "graphics-program"},
    {"Help2", "help-contents"},
};

}  // namespace

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    auto addMenu = [&](QMenu* parent, const char* name, const char* text) {
        QMenu* menu = parent ? parent->addMenu(text) : bar->addMenu(text);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        return menu;
    };
    auto addItems = [&](QMenu* menu, std::initializer_list<MenuEntry> entries) {
        for (const MenuEntry& entry : entries) {
            if (!entry.text) {
                menu->addSeparator()->setObjectName(entry.name);
                continue;
            }
            menu->addAction(addCommand(entry.name, entry.text));
        }
    };

    fileMenu_ = addMenu(nullptr, "File1", "&File");
    QMenu* load = addMenu(fileMenu_, "FileNewItem", "&Load Cockpit");
    addItems(load, {{"FromPCXFile1", "From PC&X File"},
                    {"FromZLTFile1", "From ZL&T File"},
                    {"N6", nullptr},
                    {"DefaultVGACockpit1", "Current &VGA Cockpit"},
                    {"DefaultSVGACockpit1", "Current &SVGA Cockpit"}});
    addItems(fileMenu_, {{"LoadMaskfromGP21", "Load Mask from GP2"},
                         {"LoadMaskfromZLTfile1", "Load Mask from ZLT file"},
                         {"FileOpenItem", "&Close File"},
                         {"FileCloseItem", nullptr},
                         {"PatchGP21", "&Patch GP2"},
                         {"LoadMask1", "&Save to ZLT File"},
                         {"ExportPicture1", "Export Picture..."},
                         {"N1", nullptr},
                         {"DirectPatch1", "&Direct Patch"},
                         {"N4", nullptr},
                         {"FileExitItem", "&Exit"}});

    QMenu* edit = addMenu(nullptr, "Edit1", "&Edit");
    addItems(edit, {{"Undo1", "&Undo"}, {"Redo1", "&Redo"}});

    QMenu* mask = addMenu(nullptr, "Mask1", "&Mask");
    QMenu* arrange = addMenu(mask, "Arrange1", "Arrange");
    addItems(arrange, {{"BringtoFront1", "Bring to Front"},
                       {"SendtoBack1", "Send to Back"},
                       {"BringForward1", "Bring Forward"},
                       {"SendBackward1", "Send Backward"}});
    addItems(mask, {{"LockPosition1", "&Lock Position"}, {"UnlockPosition1", "&Unlock Position"}});
    mask->menuAction()->setVisible(false);

    QMenu* options = addMenu(nullptr, "Options1", "&Options");
    addItems(options, {{"ClearMask1", "&Clear Mask"},
                       {"SetMasktodefault1", "&Set Mask to default"},
                       {"N5", nullptr},
                       {"CockpitOptions1", "&Cockpit Options"},
                       {"N7", nullptr},
                       {"ArrangeCockpits1", "&Arrange Cockpits"},
                       {"N3", nullptr},
                       {"PlayGP21", "Launch GP2"},
                       {"LaunchGP2Edit1", "Launch GP2Edit"},
                       {"LaunchGraphicsProgram1", "Launch Graphics Program"},
                       {"Hidden1", "Hidden"}});
    command("Hidden1")->setVisible(false);

    QMenu* view = addMenu(nullptr, "View1", "&View");
    addItems(view, {{"Navigator1", "&Navigator"},
                    {"DisplaySelection1", "&Display Selection"},
                    {"Toolbar1", "&Toolbar"},
                    {"N8", nullptr},
                    {"All1", "&All"}});
    for (const char* name : {"Navigator1", "DisplaySelection1", "Toolbar1"})
        command(name)->setCheckable(true);
    command("Toolbar1")->setChecked(true);
    command("All1")->setShortcut(QKeySequence("Ctrl+A"));

    QMenu* configure = addMenu(nullptr, "Configure1", "&Configure");
    addItems(configure, {{"SetPaths1", "&Configuration Center"}});
    addMenu(configure, "Plugins1", "&Plug Ins");

    QMenu* help = addMenu(nullptr, "Help1", "&Help");
    addItems(help, {{"Help2", "&Help"}, {"N2", nullptr}, {"AboutPitwright1", "&About Pitwright"}});

    for (const MenuPicture& picture : MenuPictures)
        command(picture.name)->setIcon(commandIcon(picture.icon));

    // Never shown: commands other parts press from code.
    for (const char* name : {"loadzlt", "ButtonPatchSVGA", "ButtonPatchVGA"})
        addAction(addCommand(name, name));
}

void MainWindow::buildToolbar() {
    speedPanel_ = new QToolBar("SpeedPanel", this);
    speedPanel_->setObjectName("SpeedPanel");
    speedPanel_->setMovable(false);
    speedPanel_->setFloatable(false);
    speedPanel_->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, speedPanel_);

    auto* panel = new QWidget(speedPanel_);
    panel->setFixedHeight(33);
    panel->setMinimumWidth(650);
    speedPanel_->addWidget(panel);

    struct ButtonEntry {
        int x;
        const char* name;
        const char* hint;
        const char* icon;
        const char* caption;
    };
    const ButtonEntry buttons[] = {
        {4, "BitBtn1", "Load Cockpit File", "document-open", nullptr},
        {28, "BitBtn3", "Save to ZLT file", "document-save", nullptr},
        {60, "BitBtn11", "Arrange Cockpits", "arrange-cockpits", nullptr},
        {160, "BitBtn6", "Set view to 100%", nullptr, "1:1"},
        {184, "SpeedButton1", "Zoom", "zoom-in", nullptr},
        {208, "SpeedButton2", "Default", "pointer", nullptr},
        {244, "Button1", "Import mask from GP2", "mask-import", nullptr},
        {268, "BitBtn2", "Export mask to GP2", "mask-export", nullptr},
        {292, "BitBtn7", "Clear Mask", "edit-clear", nullptr},
        {528, "BitBtn10", "Launch GP2", "launch-gp2", nullptr},
        {552, "BitBtn5", "Launch GP2Edit", "launch-gp2edit", nullptr},
        {576, "BitBtn8", "Launch Graphics Program", "graphics-program", nullptr},
        {616, "BitBtn4", "Help", "help-contents", nullptr},
    };
    for (const ButtonEntry& entry : buttons) {
        QAction* action = addCommand(entry.name, entry.caption ? entry.caption : entry.hint);
        action->setToolTip(entry.hint);
        if (entry.icon) action->setIcon(commandIcon(entry.icon));
        auto* button = new QToolButton(panel);
        button->setObjectName(entry.name);
        button->setDefaultAction(action);
        button->setToolButtonStyle(entry.caption ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(18, 18));
        button->setAutoRaise(true);
        button->setGeometry(entry.x, 5, 23, 23);
    }
    auto* modes = new QActionGroup(this);
    for (const char* name : {"SpeedButton1", "SpeedButton2"}) {
        command(name)->setCheckable(true);
        modes->addAction(command(name));
    }
    command("SpeedButton2")->setChecked(true);

    zoomBox_ = new QComboBox(panel);
    zoomBox_->setObjectName("ComboBox1");
    zoomBox_->setToolTip("Zoom into Cockpit");
    zoomBox_->setGeometry(92, 5, 65, 23);
    commands_->addControl("ComboBox1", zoomBox_);

    auto* colourPanel = new QWidget(panel);
    colourPanel->setObjectName("Panel1");
    colourPanel->setGeometry(320, 3, 200, 27);
    auto* label = new QLabel("Selected Mask:", colourPanel);
    label->setGeometry(4, 0, 90, 27);
    colourBox_ = new QComboBox(colourPanel);
    colourBox_->setObjectName("ColorComboBox1");
    colourBox_->setGeometry(96, 2, 102, 23);
    fillColourBox(colourBox_);
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setSizeGripEnabled(false);
    int widths[] = {110, 150, 75, 50, 75, 50, 50};
    // Panel 1 shows a display's name: it is made wide enough for the longest
    // ("Opposition Spread 1 LED") in the desktop's font.
    const QFontMetrics metrics(bar->font());
    for (int line = 0; line < InstrumentCount; ++line) {
        const std::string_view hint = instrumentByListLine(line).hint;
        const int text = metrics.horizontalAdvance(
            QString::fromLatin1(hint.data(), static_cast<int>(hint.size())));
        widths[1] = std::max(widths[1], text + metrics.horizontalAdvance('x') + 8);
    }
    const char* texts[] = {"Selected Gauge:", "", "Position X:", "", "Position Y:", "", ""};
    for (int i = 0; i < 7; ++i) {
        auto* panel = new StatusPanel(texts[i], bar);
        panel->setObjectName(QString("StatusPanel%1").arg(i));
        // A fixed size keeps a new text from laying the whole bar out again.
        panel->setFixedSize(widths[i], bar->fontMetrics().height() + 6);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(panel);
        statusPanels_ << panel;
    }
}

}  // namespace Pitwright
