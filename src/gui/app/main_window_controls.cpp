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
#include "gui/commands/command_registry.h"
#include "gui/editor/status_readout.h"
#include "gui/resources/icons.h"
#include "gui/settings/settings.h"
#include "gui/widgets/colour_box.h"
#include "gui/widgets/status_panel.h"

namespace Pitwright {

namespace {

namespace C = Commands;

// A menu item, or a separator (no text) of that objectName.
struct MenuEntry {
    // For an item, the command the menu shows; for a separator, only its objectName() is used, as
    // the separator's name, and nothing is registered.
    CommandId id;
    // Null marks a separator; otherwise the action's text, with & before the mnemonic letter.
    const char* text;
};
// Builds an entry whose id only carries a name: addItems never passes it to addCommand, so it
// never reaches the registry.
constexpr MenuEntry separator(const char* name) {
    return {CommandId(name), nullptr};
}

// Menu items whose command has a toolbar button take its picture from the
// button's action; these do what a button of their own does.
struct MenuPicture {
    CommandId id;
    const char* icon;
};
// These are set after every menu exists, because command() raises for a command not yet
// registered.
constexpr MenuPicture MenuPictures[] = {
    {C::OpenPicture, "document-open"},
    {C::LaunchGraphicsProgram, "graphics-program"},
};

}  // namespace

// Must run before buildToolbar: toolbar entries with a button name, the graphics button and the
// pointer group look up actions made here. The menu objects and their menu actions share a control
// name, so command(name) can find a menu's own action too.
void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    // A null parent puts the menu on the menu bar; otherwise it becomes a submenu of parent.
    auto addMenu = [&](QMenu* parent, const char* name, const char* text) {
        QMenu* menu = parent ? parent->addMenu(text) : bar->addMenu(text);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        return menu;
    };
    // Items go in table order. A separator takes the entry's name; every other entry registers its
    // command and shows the returned action.
    auto addItems = [&](QMenu* menu, std::initializer_list<MenuEntry> entries) {
        for (const MenuEntry& entry : entries) {
            if (!entry.text) {
                menu->addSeparator()->setObjectName(entry.id.objectName());
                continue;
            }
            menu->addAction(addCommand(entry.id, entry.text));
        }
    };

    fileMenu_ = addMenu(nullptr, "File1", "&File");
    QMenu* load = addMenu(fileMenu_, "FileNewItem", "&Load Cockpit");
    addItems(load, {{C::OpenPicture, "From PC&X File"},
                    {C::OpenLayoutFile, "From ZL&T File"},
                    separator("N6"),
                    {C::OpenGameVgaCockpit, "Current &VGA Cockpit"},
                    {C::OpenGameSvgaCockpit, "Current &SVGA Cockpit"}});
    addItems(fileMenu_, {{C::LoadLayoutFromGame, "Load Mask from GP2"},
                         {C::LoadLayoutFromFile, "Load Mask from ZLT file"},
                         {C::ClosePicture, "&Close File"},
                         separator("FileCloseItem"),
                         {C::PatchGame, "&Patch GP2"},
                         {C::SaveLayoutFile, "&Save to ZLT File"},
                         // "&Exit" has the E.
                         {C::ExportPicture, "E&xport Picture..."},
                         {C::ImportPicture, "&Import Picture..."},
                         {C::ExportPalette, "Export P&alette..."},
                         {C::ExportTemplate, "Export &Template..."},
                         {C::UnlinkPainting, "Unlin&k Painting"},
                         separator("N1"),
                         {C::DirectPatch, "&Direct Patch"},
                         separator("N4"),
                         {C::Exit, "&Exit"}});

    QMenu* edit = addMenu(nullptr, "Edit1", "&Edit");
    addItems(edit, {{C::Undo, "&Undo"},
                    {C::Redo, "&Redo"},
                    separator("N9"),
                    {C::SelectAll, "Select &All"},
                    {C::ClearSelection, "&Deselect"}});

    maskMenu_ = addMenu(nullptr, "Mask1", "&Mask");
    QMenu* arrange = addMenu(maskMenu_, "Arrange1", "Arrange");
    addItems(arrange, {{C::AlignLeft, "Align &Left"},
                       {C::AlignRight, "Align &Right"},
                       {C::AlignTop, "Align &Top"},
                       {C::AlignBottom, "Align &Bottom"},
                       separator("N10"),
                       {C::DistributeHorizontally, "Distribute &Horizontally"},
                       {C::DistributeVertically, "Distribute &Vertically"}});
    addItems(maskMenu_,
             {{C::LockPosition, "&Lock Position"}, {C::UnlockPosition, "&Unlock Position"}});
    // The whole Mask menu starts hidden; hiding its menu action hides the title in the menu bar as
    // well.
    maskMenu_->menuAction()->setVisible(false);

    QMenu* options = addMenu(nullptr, "Options1", "&Options");
    addItems(options, {{C::HideAllDisplays, "&Clear Mask"},
                       {C::RestoreShippedLayout, "&Set Mask to default"},
                       separator("N5"),
                       {C::CockpitOptions, "&Cockpit Options"},
                       separator("N7"),
                       {C::ArrangeCockpits, "&Arrange Cockpits"},
                       separator("N3"),
                       {C::LaunchGame, "Launch GP2"},
                       {C::LaunchGameEditor, "Launch GP2Edit"},
                       {C::LaunchGraphicsProgram, "Launch Graphics Program"},
                       {C::HiddenOptionsItem, "Hidden"}});
    // The item stays registered and in the menu, so code can look it up and trigger it, but the
    // user never sees it.
    commands_->command(C::HiddenOptionsItem)->setVisible(false);

    QMenu* view = addMenu(nullptr, "View1", "&View");
    addItems(view, {{C::ShowNavigator, "&Navigator"},
                    {C::ShowDisplaySelection, "&Display Selection"},
                    {C::ShowToolbar, "&Toolbar"},
                    separator("N8"),
                    {C::ShowAllToolWindows, "&All"},
                    separator("N11"),
                    {C::SnapToGrid, "&Snap to Grid"}});
    // Only these four views toggle; the two pointer modes become checkable in buildToolbar.
    for (CommandId id :
         {C::ShowNavigator, C::ShowDisplaySelection, C::ShowToolbar, C::SnapToGrid})
        commands_->command(id)->setCheckable(true);
    // Checked before its handler is connected: reading the setting writes nothing.
    commands_->command(C::SnapToGrid)->setChecked(Settings::snapToGrid());
    commands_->command(C::SnapToGrid)->setShortcut(QKeySequence("Ctrl+G"));
    commands_->command(C::ShowToolbar)->setChecked(true);
    commands_->command(C::ShowAllToolWindows)->setShortcut(QKeySequence("Ctrl+A"));

    QMenu* configure = addMenu(nullptr, "Configure1", "&Configure");
    addItems(configure, {{C::ConfigurationCenter, "&Configuration Center"}});
    addMenu(configure, "Plugins1", "&Plug Ins");

    QMenu* help = addMenu(nullptr, "Help1", "&Help");
    addItems(help, {{C::Help, "&Help"}, separator("N2"), {C::About, "&About Pitwright"}});

    for (const MenuPicture& picture : MenuPictures)
        commands_->command(picture.id)->setIcon(commandIcon(picture.icon));

    // Never shown: commands other parts press from code.
    for (CommandId id : {C::LoadChosenLayoutFile, C::PatchGameSvga, C::PatchGameVga,
                         C::ReapplyMaskLook})
        addCommand(id, id.objectName());
}

// Needs buildMenus first. Each button and the zoom box is placed at a fixed pixel position inside
// one panel widget, not by a layout, so a new control needs a free x range.
void MainWindow::buildToolbar() {
    speedPanel_ = new QToolBar("SpeedPanel", this);
    speedPanel_->setObjectName("SpeedPanel");
    // Fixed in place, and its own toggle action is hidden; the ShowToolbar command is left as the
    // way to show or hide it.
    speedPanel_->setMovable(false);
    speedPanel_->setFloatable(false);
    speedPanel_->toggleViewAction()->setVisible(false);
    // With no context menu on the main window, right-clicking the toolbar offers no list of bars
    // to hide.
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, speedPanel_);

    // 33 px tall, so a 23 px button at y 5 has 5 px above and below. The rightmost button ends at
    // 616 + 23 = 639, inside the 650 px minimum.
    auto* panel = new QWidget(speedPanel_);
    panel->setFixedHeight(33);
    panel->setMinimumWidth(650);
    speedPanel_->addWidget(panel);

    // A button is a view of its command's action: a menu command's button
    // carries the toolbar's own control name, a toolbar-only command's action
    // is made here under the same name.
    struct ButtonEntry {
        // The button's left edge in panel pixels.
        int x;
        CommandId id;
        const char* buttonName;  // null: the command's own name
        // The tooltip, and for a toolbar-only command without a caption also the action's text.
        const char* hint;
        const char* icon;
        // When set, the button shows this text instead of an icon, and it becomes the action's
        // text.
        const char* caption;
    };
    const ButtonEntry buttons[] = {
        {4, C::OpenCockpitFile, nullptr, "Load Cockpit File", "document-open", nullptr},
        {28, C::SaveLayoutFile, "BitBtn3", "Save to ZLT file", "document-save", nullptr},
        {60, C::ArrangeCockpits, "BitBtn11", "Arrange Cockpits", "arrange-cockpits", nullptr},
        {160, C::ShowActualSize, nullptr, "Set view to 100%", nullptr, "1:1"},
        {184, C::ZoomPointer, nullptr, "Zoom", "zoom-in", nullptr},
        {208, C::DefaultPointer, nullptr, "Default", "pointer", nullptr},
        {244, C::LoadLayoutFromGame, "Button1", "Import mask from GP2", "mask-import", nullptr},
        {268, C::PatchGame, "BitBtn2", "Export mask to GP2", "mask-export", nullptr},
        {292, C::HideAllDisplays, "BitBtn7", "Clear Mask", "edit-clear", nullptr},
        {528, C::LaunchGame, "BitBtn10", "Launch GP2", "launch-gp2", nullptr},
        {552, C::LaunchGameEditor, "BitBtn5", "Launch GP2Edit", "launch-gp2edit", nullptr},
        {616, C::Help, "BitBtn4", "Help", "help-contents", nullptr},
    };
    // Every button is 23 x 23 px with an 18 px icon, at y 5.
    auto placeButton = [&](QToolButton* button, int x) {
        button->setIconSize(QSize(18, 18));
        button->setAutoRaise(true);
        button->setGeometry(x, 5, 23, 23);
    };
    for (const ButtonEntry& entry : buttons) {
        // With a button name the command already comes from the menus and is only fetched; without
        // one it is registered here. For example ShowActualSize gets the text "1:1" and
        // ZoomPointer gets "Zoom".
        QAction* action = entry.buttonName
                              ? commands_->command(entry.id)
                              : addCommand(entry.id, entry.caption ? entry.caption : entry.hint);
        // Menus show no tooltips: the hint is the button's.
        action->setToolTip(entry.hint);
        // The icon goes on the shared action, so a menu item of the same command shows it too
        // (SaveLayoutFile gets document-save).
        if (entry.icon) action->setIcon(commandIcon(entry.icon));
        auto* button = new QToolButton(panel);
        button->setObjectName(entry.buttonName ? QString::fromLatin1(entry.buttonName)
                                               : entry.id.objectName());
        // The button then follows the action's enabled, checked and icon state, and a click
        // triggers the action.
        button->setDefaultAction(action);
        // Only the ShowActualSize entry has a caption, so only it shows text.
        button->setToolButtonStyle(entry.caption ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        placeButton(button, entry.x);
    }
    // Enabled by a rule of its own, so it presses the menu's command rather
    // than showing its action.
    auto* graphics = new QToolButton(panel);
    // Named after its own id rather than the menu command's, then registered with that id at the
    // end of this block.
    graphics->setObjectName(C::LaunchGraphicsProgramButton.objectName());
    graphics->setToolTip("Launch Graphics Program");
    graphics->setIcon(commandIcon("graphics-program"));
    placeButton(graphics, 576);
    // The click is forwarded to the menu action, so both run the same handler while the button's
    // own enabled state stays separate.
    connect(graphics, &QToolButton::clicked, commands_->command(C::LaunchGraphicsProgram),
            &QAction::trigger);
    commands_->addControl(C::LaunchGraphicsProgramButton, graphics);

    // A QActionGroup is exclusive by default: checking Zoom unchecks Default and the other way
    // round.
    auto* modes = new QActionGroup(this);
    for (CommandId id : {C::ZoomPointer, C::DefaultPointer}) {
        commands_->command(id)->setCheckable(true);
        modes->addAction(commands_->command(id));
    }
    // The program starts in the default pointer mode.
    commands_->command(C::DefaultPointer)->setChecked(true);

    zoomBox_ = new QComboBox(panel);
    zoomBox_->setObjectName(C::ZoomList.objectName());
    zoomBox_->setToolTip("Zoom into Cockpit");
    // Spans x 92..157, between the ArrangeCockpits button (60..83) and the 1:1 button at 160.
    zoomBox_->setGeometry(92, 5, 65, 23);
    commands_->addControl(C::ZoomList, zoomBox_);

    auto* colourPanel = new QWidget(panel);
    colourPanel->setObjectName("Panel1");
    // Spans x 320..520, between Clear Mask (292..315) and Launch GP2 at 528.
    colourPanel->setGeometry(320, 3, 200, 27);
    auto* label = new QLabel("Selected Mask:", colourPanel);
    label->setGeometry(4, 0, 90, 27);
    colourBox_ = new QComboBox(colourPanel);
    colourBox_->setObjectName("ColorComboBox1");
    colourBox_->setGeometry(96, 2, 102, 23);
    fillColourBox(colourBox_);
}

// Makes seven fixed-width panels, then the link panel. Each panel's index in statusPanels_ is the
// panel number setStatusText uses, so the order of appending matters.
void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setSizeGripEnabled(false);
    // Starting widths in pixels for panels 0..6; only panels 1 and 6 can grow below.
    int widths[] = {110, 150, 75, 50, 75, 50, 50};
    // Panel 1 shows a display's name: it is made wide enough for the longest
    // ("Opposition Spread 1 LED") in the desktop's font.
    const QFontMetrics metrics(bar->font());
    // Each width is the text plus one 'x' plus 8 px. A 140 px hint with a 7 px 'x' needs 155, so
    // widths[1] grows from 150 to 155.
    for (int line = 0; line < InstrumentCount; ++line) {
        const std::string_view hint = instrumentByListLine(line).hint;
        const int text = metrics.horizontalAdvance(
            QString::fromLatin1(hint.data(), static_cast<int>(hint.size())));
        widths[1] = std::max(widths[1], text + metrics.horizontalAdvance('x') + 8);
    }
    // Panel 6 counts the selected displays, at most "30 displays".
    widths[6] = std::max(widths[6], metrics.horizontalAdvance(selectionCountText(InstrumentCount)) +
                                        metrics.horizontalAdvance('x') + 8);
    // Caption panels at 0, 2 and 4 each sit before the value panel that follows; panel 6 starts
    // empty.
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
    // The painting link's panel takes the rest of the bar.
    auto* link = new StatusPanel(QString(), bar);
    link->setObjectName(QString("StatusPanel%1").arg(StatusPanels::Link));
    link->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The link panel is appended last, at index 7 of statusPanels_. A minimum width of 0 and
    // stretch 1 let it take whatever width is left, down to nothing.
    link->setMinimumWidth(0);
    link->setFixedHeight(bar->fontMetrics().height() + 6);
    bar->addWidget(link, 1);
    statusPanels_ << link;
}

}  // namespace Pitwright
