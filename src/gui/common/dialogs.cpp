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
    if (!dialog) return;
    // Not findChild: the filter has no meta-object of its own, so that would
    // take any child object (a button group, a model) for it.
    for (QObject* child : dialog->children()) {
        if (dynamic_cast<EnableFrameOnHide*>(child)) return;
    }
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
