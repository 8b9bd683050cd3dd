// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QFrame;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace Pitwright {

class CockpitDocument;
class CommandRegistry;

// The Displays On/Off tool window ("FormDisplaysOnOff"): one ticked line per
// Instrument, in the list order of the catalogue. Unticking hides the display,
// ticking shows and selects it, clicking a line selects it. Created once at
// start-up and only hidden when closed; the ticks stay for the program's life
// (a loader shows every display again without ticking the lines).
class DisplaysWindow : public QWidget {
    Q_OBJECT
public:
    DisplaysWindow(CockpitDocument& document, CommandRegistry& commands, QWidget* parent);

    // Panel1 and everything in it: enabled once a layout is shown.
    void setPanelEnabled(bool enabled);
    // Makes a line the current, highlighted one without running its click
    // step; -1 leaves no line highlighted.
    void selectLine(int line);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitCaptionsToList();
    void buildControls();
    void connectSignals();
    void selectClickedLine(QListWidgetItem* item);
    void applyLineTick(QListWidgetItem* item);
    void selectLineByKey(int line);
    void tickAllLines();
    void untickAllLines();
    void setAllLines(bool ticked);

    CockpitDocument& document_;
    CommandRegistry& commands_;
    QFrame* panel1_ = nullptr;
    QListWidget* rxCheckListBox1_ = nullptr;
    QPushButton* allOnButton_ = nullptr;
    QPushButton* allOffButton_ = nullptr;
    // The line whose tick changed since the last mouse press on the list.
    QListWidgetItem* tickedByPress_ = nullptr;
    bool placed_ = false;
};

}  // namespace Pitwright
