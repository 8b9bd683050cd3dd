// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace Pitwright {

class CommandRegistry;
class Prompts;

// The Configuration Center's page "Launch": which DOSBox "Launch GP2" uses,
// the CD folder and the CD image it mounts as D:, and the CPU speed. Filled
// from the settings once, stored by the center's "&OK".
class LaunchPage : public QWidget {
    Q_OBJECT
public:
    LaunchPage(CommandRegistry& commands, Prompts& prompts, QWidget* parent = nullptr);

    void readSettings();
    // Shows the DOSBox that a launch would use now.
    void showDosBox();
    // False, after an error box that says why, when the speed is not one
    // DOSBox takes.
    bool checkInput();
    // Writes the settings the page changed.
    void writeSettings();

    // The chosen speed as it is stored: "" for "DOSBox decides".
    QString cycles() const;

    void browseForCdFolder();
    void browseForCdImage();

private:
    void buildControls();
    QLineEdit* addPathBox(int y, const QString& label, const char* name);

    CommandRegistry& commands_;
    Prompts& prompts_;
    QLabel* LabelDosBox = nullptr;
    QLineEdit* CDPath = nullptr;
    QLineEdit* CDImagePath = nullptr;
    QComboBox* ComboCycles = nullptr;
};

}  // namespace Pitwright
