#pragma once

#include <QWidget>

namespace Pitwright {

class TMainForm;

// "About Pitwright": logo, version and the legal notice.
class TFormAbout : public QWidget {
    Q_OBJECT
public:
    explicit TFormAbout(TMainForm& main);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TMainForm& main_;
};

}  // namespace Pitwright
