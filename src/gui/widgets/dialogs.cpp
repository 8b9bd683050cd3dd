// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/dialogs.h"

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

    // The widget that had the focus when the frame was disabled: disabling
    // takes the focus away, and enabling does not give it back.
    void rememberFocus(QWidget* widget) { focus_ = widget; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Hide || !frame_) return false;
        frame_->setEnabled(true);
        if (focus_ && focus_->isEnabled() && focus_->isVisible()) {
            frame_->activateWindow();
            focus_->setFocus(Qt::OtherFocusReason);
        }
        focus_ = nullptr;
        return false;
    }

private:
    QPointer<QWidget> frame_;
    QPointer<QWidget> focus_;
};

EnableFrameOnHide* frameEnabler(QWidget* dialog) {
    return static_cast<EnableFrameOnHide*>(
        dialog->findChild<QObject*>(EnableFrameOnHide::Name, Qt::FindDirectChildrenOnly));
}

}  // namespace

void reenableWhenHidden(QWidget& frame, QWidget* dialog) {
    if (!dialog || frameEnabler(dialog)) return;
    dialog->installEventFilter(new EnableFrameOnHide(frame, dialog));
}

void showDialog(QWidget& frame, QWidget* dialog) {
    if (!dialog) return;
    reenableWhenHidden(frame, dialog);
    // Where the keys went before the dialog, they go again after it.
    if (frame.isEnabled()) frameEnabler(dialog)->rememberFocus(frame.focusWidget());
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
