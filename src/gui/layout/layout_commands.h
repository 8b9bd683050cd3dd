#pragma once

#include <QObject>
#include <filesystem>

#include "core/catalogue.h"

namespace Pitwright {

class TMainForm;

// The commands that connect the cockpit in the editor with the game's
// executable: "Load Mask from GP2", "Export mask to GP2" with the patch of one
// resolution (the hidden ButtonPatchSVGA / ButtonPatchVGA), and "&Clear Mask".
// The layout always travels in the resolution of the open picture; the other
// resolution's values in GP2.EXE are never touched.
class LayoutCommands : public QObject {
    Q_OBJECT
public:
    // Owned by the main window.
    explicit LayoutCommands(TMainForm& main);

private:
    void connectSignals();

    void LoadMaskfromGP21Click();
    void BitBtn2Click();
    void ButtonPatchSVGAClick();
    void ButtonPatchVGAClick();
    void ClearMask1Click();

    void patchGame(CockpitResolution resolution);
    CockpitResolution openResolution() const;

    TMainForm& main_;
    // Read by the export and used by the patch that follows it.
    std::filesystem::path gameExePath_;
    bool prompt_ = true;
};

}  // namespace Pitwright
