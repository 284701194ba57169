#include "app/WheelGuard.h"

#include <QEvent>
#include <QWidget>

namespace WheelGuard {
namespace {

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus()) return false;
        // Kept from the control but left unaccepted: the application offers it to the parents
        // in turn, up to the scroll area.
        event->ignore();
        return true;
    }
};

}  // namespace

void install(QWidget* control) {
    if (control->focusPolicy() == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new Filter(control));
}

}  // namespace WheelGuard
