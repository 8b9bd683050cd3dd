#pragma once

#include <QWidget>

class QFrame;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace Pitwright {

class TMainForm;

// The Displays On/Off tool window: one ticked line per Instrument, in the
// list order of the catalogue. Unticking hides the shape, ticking shows and
// selects it, clicking a line selects its shape. Created once at start-up and
// only hidden when closed; the ticks stay for the program's life.
class TFormDisplaysOnOff : public QWidget {
    Q_OBJECT
public:
    explicit TFormDisplaysOnOff(TMainForm& main);

    // Panel1 and everything in it: enabled once a layout is shown.
    void setPanelEnabled(bool enabled);
    // Moves the list's selection to a line without running its click step.
    void selectLine(int line);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fitCaptionsToList();
    void buildControls();
    void connectSignals();
    void RxCheckListBox1Click(QListWidgetItem* item);
    void RxCheckListBox1ClickCheck(QListWidgetItem* item);
    void Button1Click();
    void Button2Click();
    void setAllLines(bool ticked);

    TMainForm& main_;
    QFrame* panel1_ = nullptr;
    QListWidget* rxCheckListBox1_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    // The line whose tick changed since the last mouse press on the list.
    QListWidgetItem* tickedByPress_ = nullptr;
};

}  // namespace Pitwright
