// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/help/help.h"

#include <QApplication>
#include <QPointer>

#include "gui/help/help_window.h"
#include "gui/prompts/prompts.h"

namespace Pitwright {

void openHelpTopic(Prompts& prompts, QWidget* parent, const QString& topic) {
    const QUrl page = helpTopicUrl(topic);
    if (page.isEmpty()) {
        prompts.error(parent, "The help page \"" + topic + "\" is missing.");
        return;
    }
    // A window of its own, not a child of the caller: dialogs disable the main
    // window while they are open, and the help they call must stay usable.
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    // Called from an always-on-top dialog, the help opens above it too.
    const bool onTop = parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->showPage(page);
}

}  // namespace Pitwright
