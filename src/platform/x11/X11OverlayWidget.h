#pragma once

#include <QWidget>

namespace platform {

class X11Overlay;

// The Qt side of a panel: shows the panel's buffer and turns Qt's pointer, wheel and drag
// events into the panel's input calls, always with the event's global position.
class X11OverlayWidget : public QWidget {
    Q_OBJECT  // its own class name in the developer reports, and qobject_cast

public:
    explicit X11OverlayWidget(X11Overlay& owner);

    // The panel this widget shows.
    const X11Overlay& panel() const { return owner; }

    // Whether one of this widget's event handlers is running (it must not be deleted then).
    bool inEvent() const { return depth > 0; }

protected:
    bool event(QEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    X11Overlay& owner;
    int depth = 0;
};

}  // namespace platform
