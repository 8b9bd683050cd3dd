// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace Pitwright {

class CommandRegistry;
class LaunchPage;
class Prompts;

// "Pitwright - Configuration Center" ("FormConfigurationCenter"): the paths
// of the game, the graphics program and GP2Edit, four options, the author
// information for layout files, the look of the mask and the size of the
// grid drags snap to; and the .ZLT file
// type registered with the desktop. Filled once when it is created; "&OK"
// stores everything, "&Cancel" stores nothing and keeps what the user changed
// for the next showing.
class ConfigurationCenter : public QDialog {
    Q_OBJECT
public:
    // colourBox: the toolbar's selected-mask colour box, which "&OK" sets.
    ConfigurationCenter(CommandRegistry& commands, Prompts& prompts, QWidget& frame);

    // The options, as the check boxes show them.
    bool Mask = false;
    bool Prompt = true;
    bool Userinfo = true;
    bool Comment = true;

    void takeMaskOption();
    void takePromptOption();
    void takeUserinfoOption();
    void takeCommentOption();
    void browseForFile(QLineEdit* box, const QString& title, const QString& filter);
    void registerLayoutFiles();
    void unregisterLayoutFiles();
    void applyAndClose();
    void cancel();
    void showHelp();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QWidget* buildGeneralPage();
    QWidget* buildUserPage();
    QWidget* buildMaskPage();
    QLineEdit* addPathBox(QWidget* parent, int y, const QString& label, const char* name,
                          const QString& title, const QString& filter);
    void readSettings();
    void connectSignals();
    void writeSettings();

    CommandRegistry& commands_;
    Prompts& prompts_;
    QWidget& frame_;

    QTabWidget* PageControl1 = nullptr;
    QCheckBox* CheckBoxMask = nullptr;
    QCheckBox* CheckBoxPrompt = nullptr;
    QCheckBox* CheckBoxUserinfo = nullptr;
    QCheckBox* CheckBoxComment = nullptr;
    QLineEdit* GP2Path = nullptr;
    QLineEdit* GraphicsPath = nullptr;
    QLineEdit* GP2EditPath = nullptr;
    QPushButton* ButtonRegister = nullptr;
    QPushButton* ButtonUnregister = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditEmail = nullptr;
    QPlainTextEdit* MemoComment = nullptr;
    QButtonGroup* OutlineGroup = nullptr;
    QComboBox* UnselectedColour = nullptr;
    QComboBox* SelectedColour = nullptr;
    QButtonGroup* BackgroundGroup = nullptr;
    QSpinBox* SpinEditGridSize = nullptr;
    LaunchPage* launchPage_ = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonOK = nullptr;

    // The stored Mask keys, kept when the stored value is neither option.
    long long outline_ = 1;
    long long background_ = 1;
    // The game path box was changed by the user (typed or browsed).
    bool gamePathChanged_ = false;
};

}  // namespace Pitwright
