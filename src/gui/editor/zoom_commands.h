// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QComboBox;

namespace Pitwright {

class CommandRegistry;
class EditorHost;
class ZoomLevel;

// The toolbar's editor controls: the zoom list ComboBox1 ("50%" .. "400%"),
// "1:1", the Zoom and Default pointer modes and the selected-mask colour box.
// The two boxes show state (the zoom level, Options/Color); a change the user
// makes in them goes to that state, and code never reads a box back.
class ZoomCommands : public QObject {
    Q_OBJECT
public:
    ZoomCommands(ZoomLevel& zoom, EditorHost& editor, CommandRegistry& commands, QComboBox& zoomBox,
                 QComboBox& colourBox, QObject* parent);

private:
    void connectSignals();
    void ComboBox1Change(int index);
    void BitBtn6Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void ColorComboBox1Change();
    void showZoom(int index);

    ZoomLevel& zoom_;
    EditorHost& editor_;
    CommandRegistry& commands_;
    QComboBox& zoomBox_;
    QComboBox& colourBox_;
};

}  // namespace Pitwright
