// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <span>
#include <string_view>

namespace Pitwright {

// A command's identity: a constant named for what the command does, carrying
// the control name that the command's action (or control) has as its
// objectName. Only these constants name a command in the code, so a
// misspelt command does not build.
class CommandId {
public:
    explicit constexpr CommandId(const char* controlName) : name_(controlName) {}
    constexpr std::string_view controlName() const { return name_; }
    QString objectName() const { return QString::fromLatin1(name_); }
    friend constexpr bool operator==(CommandId a, CommandId b) {
        return std::string_view(a.name_) == std::string_view(b.name_);
    }

private:
    const char* name_;
};

namespace Commands {
// File menu and its Load Cockpit submenu
inline constexpr CommandId OpenPicture{"FromPCXFile1"};
inline constexpr CommandId OpenLayoutFile{"FromZLTFile1"};
inline constexpr CommandId OpenGameVgaCockpit{"DefaultVGACockpit1"};
inline constexpr CommandId OpenGameSvgaCockpit{"DefaultSVGACockpit1"};
inline constexpr CommandId LoadLayoutFromGame{"LoadMaskfromGP21"};
inline constexpr CommandId LoadLayoutFromFile{"LoadMaskfromZLTfile1"};
inline constexpr CommandId ClosePicture{"FileOpenItem"};
inline constexpr CommandId PatchGame{"PatchGP21"};
inline constexpr CommandId SaveLayoutFile{"LoadMask1"};
inline constexpr CommandId ExportPicture{"ExportPicture1"};
inline constexpr CommandId ImportPicture{"ImportPicture1"};
inline constexpr CommandId ExportPalette{"ExportPalette1"};
inline constexpr CommandId ExportTemplate{"ExportTemplate1"};
inline constexpr CommandId UnlinkPainting{"UnlinkPainting1"};
inline constexpr CommandId DirectPatch{"DirectPatch1"};
inline constexpr CommandId Exit{"FileExitItem"};
// Edit menu
inline constexpr CommandId Undo{"Undo1"};
inline constexpr CommandId Redo{"Redo1"};
inline constexpr CommandId SelectAll{"SelectAll1"};
inline constexpr CommandId ClearSelection{"Deselect1"};
// Mask menu (shown while a picture is open) and its Arrange submenu
inline constexpr CommandId AlignLeft{"AlignLeft1"};
inline constexpr CommandId AlignRight{"AlignRight1"};
inline constexpr CommandId AlignTop{"AlignTop1"};
inline constexpr CommandId AlignBottom{"AlignBottom1"};
inline constexpr CommandId DistributeHorizontally{"DistributeHorizontally1"};
inline constexpr CommandId DistributeVertically{"DistributeVertically1"};
inline constexpr CommandId LockPosition{"LockPosition1"};
inline constexpr CommandId UnlockPosition{"UnlockPosition1"};
// Options menu
inline constexpr CommandId HideAllDisplays{"ClearMask1"};
inline constexpr CommandId RestoreShippedLayout{"SetMasktodefault1"};
inline constexpr CommandId CockpitOptions{"CockpitOptions1"};
inline constexpr CommandId ArrangeCockpits{"ArrangeCockpits1"};
inline constexpr CommandId LaunchGame{"PlayGP21"};
inline constexpr CommandId LaunchGameEditor{"LaunchGP2Edit1"};
inline constexpr CommandId LaunchGraphicsProgram{"LaunchGraphicsProgram1"};
inline constexpr CommandId HiddenOptionsItem{"Hidden1"};
// View menu
inline constexpr CommandId ShowNavigator{"Navigator1"};
inline constexpr CommandId ShowDisplaySelection{"DisplaySelection1"};
inline constexpr CommandId ShowToolbar{"Toolbar1"};
inline constexpr CommandId ShowAllToolWindows{"All1"};
inline constexpr CommandId SnapToGrid{"SnapToGrid1"};
// Configure and Help menus
inline constexpr CommandId ConfigurationCenter{"SetPaths1"};
inline constexpr CommandId Help{"Help2"};
inline constexpr CommandId About{"AboutPitwright1"};
// Toolbar-only commands and controls. The toolbar's other buttons are views
// of the menu commands above and carry their own control names as
// objectNames (BitBtn2 shows "&Patch GP2").
inline constexpr CommandId OpenCockpitFile{"BitBtn1"};
inline constexpr CommandId ZoomList{"ComboBox1"};  // a control, not an action
inline constexpr CommandId ShowActualSize{"BitBtn6"};
inline constexpr CommandId ZoomPointer{"SpeedButton1"};
inline constexpr CommandId DefaultPointer{"SpeedButton2"};
// A button that presses "Launch Graphics Program" but is enabled by a rule
// of its own (off once a picture was closed), so a control, not a view.
inline constexpr CommandId LaunchGraphicsProgramButton{"BitBtn8"};
// Never shown: pressed by other parts of the program
inline constexpr CommandId LoadChosenLayoutFile{"loadzlt"};
inline constexpr CommandId PatchGameSvga{"ButtonPatchSVGA"};
inline constexpr CommandId PatchGameVga{"ButtonPatchVGA"};
inline constexpr CommandId ReapplyMaskLook{"setvalues"};
}  // namespace Commands

// How a player reaches a command.
enum class CommandReach {
    Menu,         // an item of a menu that is shown
    MenuToolbar,  // an item of a menu that is shown, and a toolbar button
    PictureMenu,  // an item of a menu shown while a picture is open (Mask)
    Toolbar,      // a toolbar control
    Code,         // never shown; other parts of the program press it
    None,         // kept for its name in a menu that is never shown; no action
};

struct CommandEntry {
    CommandId id;
    CommandReach reach;
};

// Every command the main window registers, once each.
std::span<const CommandEntry> allCommands();

// The commands whose handler replaces or closes the layout shown: opening a
// picture or a layout file, loading a mask, closing the picture. The
// registry asks before any of them runs over a layout with unsaved changes.
bool discardsLayout(CommandId id);

}  // namespace Pitwright
