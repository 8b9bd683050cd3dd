#include "gui/common/dialogs.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace Pitwright {

namespace {

class EnableFrameOnHide : public QObject {
public:
    EnableFrameOnHide(QWidget& frame, QWidget* dialog) : QObject(dialog), frame_(&frame) {}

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
    if (!dialog || dialog->findChild<EnableFrameOnHide*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    dialog->installEventFilter(new EnableFrameOnHide(frame, dialog));
}

void showDialog(QWidget& frame, QWidget* dialog) {
    if (!dialog) return;
    reenableWhenHidden(frame, dialog);
    frame.setEnabled(false);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace Pitwright
