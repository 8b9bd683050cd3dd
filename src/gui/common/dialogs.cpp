// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/common/dialogs.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace Pitwright {

namespace {

class EnableFrameOnHide : public QObject {
public:
    EnableFrameOnHide(QWidget& frame, QWidget* dialog) : QObject(dialog), frame_(&frame) {
        setObjectName(Name);
    }
    // Found by name: without a meta-object of its own, a search by type would
    // take any child of the dialog for it.
    static constexpr const char* Name = "EnableFrameOnHide";

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && frame_) frame_->setEnabled(true);
        return false;
    }

private:
    QPointer<QWidget> frame_;
};

}  // namespace

void reenableWhenHidden(QWidget& frame, QWidget* dialog) {
    if (!dialog || dialog->findChild<QObject*>(EnableFrameOnHide::Name, Qt::FindDirectChildrenOnly))
        return;
    dialog->installEventFilter(new EnableFrameOnHide(frame, dialog));
}

void showDialog(QWidget& frame, QWidget* dialog) {
    if (!dialog) return;
    reenableWhenHidden(frame, dialog);
    frame.setEnabled(false);
    // A dialog left minimised comes back: with the frame disabled, nothing
    // else could bring it back, and the program would look frozen.
    if (dialog->isMinimized())
        dialog->setWindowState((dialog->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace Pitwright
