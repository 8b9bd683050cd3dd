// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

namespace Pitwright {

// "About Pitwright" ("FormAbout"): logo, version and the legal notice.
class AboutBox : public QWidget {
    Q_OBJECT
public:
    explicit AboutBox(QWidget& frame);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    static void fitNotice(QLabel* notice);

    QWidget& frame_;
};

}  // namespace Pitwright
