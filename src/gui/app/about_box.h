// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

namespace Pitwright {

class CommandRegistry;

// "About Pitwright" ("FormAbout"): logo, version and the legal notice.
class AboutBox : public QWidget {
    Q_OBJECT
public:
    AboutBox(CommandRegistry& commands, QWidget& frame);

private:
    static void fitNotice(QLabel* notice);
};

}  // namespace Pitwright
