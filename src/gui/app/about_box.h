#pragma once

#include <QWidget>

namespace Pitwright {

// "About Pitwright" ("FormAbout"): logo, version and the legal notice.
class AboutBox : public QWidget {
    Q_OBJECT
public:
    explicit AboutBox(QWidget& frame);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget& frame_;
};

}  // namespace Pitwright
