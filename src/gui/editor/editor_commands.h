#pragma once

#include <QObject>

namespace Pitwright {

class TMainForm;

// Connects the editor subsystem's commands to the main window's actions and
// toolbar controls: the picture loaders, Close File, the zoom list, "1:1",
// the Zoom and Default pointer modes and the selected-mask colour box.
class EditorCommands : public QObject {
    Q_OBJECT
public:
    explicit EditorCommands(TMainForm& main);

private:
    void connectSignals();

    void FromPCXFile1Click();
    void BitBtn1Click();
    void DefaultVGACockpit1Click();
    void DefaultSVGACockpit1Click();
    void FileOpenItemClick();
    void ComboBox1Change();
    void BitBtn6Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void ColorComboBox1Change();

    TMainForm& main_;
};

}  // namespace Pitwright
