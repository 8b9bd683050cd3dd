#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace Pitwright {

class TMainForm;

// "Important Information": asks for GP2.EXE on the first start. Leaving it
// without a stored path ends the program.
class TFormImportantInformation : public QDialog {
    Q_OBJECT
public:
    explicit TFormImportantInformation(TMainForm& main);

    bool PathConfirmed = false;

    void Edit1Change();
    void ButtonBrowseClick();
    void ButtonOKClick();
    void ButtonCancelClick();

private:
    void connectSignals();

    TMainForm& main_;
    QLineEdit* Edit1 = nullptr;
    QPushButton* ButtonBrowse = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonOK = nullptr;
};

}  // namespace Pitwright
