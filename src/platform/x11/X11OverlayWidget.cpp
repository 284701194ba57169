/*
 * Draws a panel's pixels and passes Qt input on to the panel's OverlayInput. Painting copies only
 * the damaged rectangles of the owner's buffer. Each pointer, wheel and drag handler first asks
 * the owner for its input and returns quietly when there is none. It then converts the event's
 * global position with owner.toPoint and makes the input call last. event() keeps a nesting depth,
 * so the owner can see through inEvent that a handler is still on the stack.
 */
#include "platform/x11/X11OverlayWidget.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>

#include <string>
#include <vector>

#include "platform/x11/DroppedUrls.h"
#include "platform/x11/X11Overlay.h"

namespace platform {

// The tool, frameless and bypass-manager flags keep the window manager from decorating or placing
// the panel, and WindowDoesNotAcceptFocus leaves keyboard focus with the user's application.
X11OverlayWidget::X11OverlayWidget(X11Overlay& owner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowDoesNotAcceptFocus),
      owner(owner) {
    // With a translucent background and no system background, the alpha in the buffer decides what
    // shows through; ShowWithoutActivating keeps show() from taking focus.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(true);
    setWindowTitle(QStringLiteral("Mewbarrow overlay"));
}

bool X11OverlayWidget::event(QEvent* e) {
    // An input call may lead the program to drop this panel; the owner then leaves the widget
    // to deleteLater instead of deleting it under this handler.
    ++depth;
    // Nested events raise depth again, so inEvent stays true until the outermost handler returns.
    const bool handled = QWidget::event(e);
    --depth;
    return handled;
}

void X11OverlayWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // Source mode copies the buffer's alpha as it is; SourceOver would blend onto the previous
    // frame and leave traces where the panel has turned transparent.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : e->region()) p.drawImage(r, owner.buffer(), r);
}

// Every handler reads what it needs from the owner first and calls the input last: after that
// call the owner may be gone.

void X11OverlayWidget::mousePressEvent(QMouseEvent* e) {
    OverlayInput* in = owner.input();
    if (!in) return;
    const Point at = owner.toPoint(e->globalPosition().x(), e->globalPosition().y());
    // Only the left and right buttons reach the input; other buttons are dropped.
    if (e->button() == Qt::LeftButton) {
        in->overlayMouseDown(at);
    } else if (e->button() == Qt::RightButton) {
        in->overlayRightClick(at);
    }
}

void X11OverlayWidget::mouseMoveEvent(QMouseEvent* e) {
    OverlayInput* in = owner.input();
    // Moves with the left button up are not forwarded, so the input sees drags only.
    if (!in || !(e->buttons() & Qt::LeftButton)) return;
    in->overlayMouseDragged(owner.toPoint(e->globalPosition().x(), e->globalPosition().y()));
}

void X11OverlayWidget::mouseReleaseEvent(QMouseEvent* e) {
    OverlayInput* in = owner.input();
    if (!in || e->button() != Qt::LeftButton) return;
    in->overlayMouseUp(owner.toPoint(e->globalPosition().x(), e->globalPosition().y()));
}

void X11OverlayWidget::wheelEvent(QWheelEvent* e) {
    OverlayInput* in = owner.input();
    if (!in) return;
    // angleDelta is in eighths of a degree, so one standard notch of 120 becomes 15.0.
    in->overlayScroll(owner.toPoint(e->globalPosition().x(), e->globalPosition().y()), e->angleDelta().y() / 8.0);
}

// Entering asks the same question as moving, so the first position already decides acceptance.
void X11OverlayWidget::dragEnterEvent(QDragEnterEvent* e) { dragMoveEvent(e); }

void X11OverlayWidget::dragMoveEvent(QDragMoveEvent* e) {
    OverlayInput* in = owner.input();
    // Drag positions are widget-local, unlike mouse events, so they are mapped to global before
    // conversion.
    const QPointF global = mapToGlobal(e->position());
    if (in && in->overlayCanDrop(owner.toPoint(global.x(), global.y()))) {
        // No answer rectangle: the cat moves, so every position is asked again.
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void X11OverlayWidget::dropEvent(QDropEvent* e) {
    OverlayInput* in = owner.input();
    if (!in) {
        e->ignore();
        return;
    }
    std::vector<std::string> paths;
    // A drop without URLs still reaches the input, with an empty path list.
    if (const QMimeData* data = e->mimeData(); data && data->hasUrls()) paths = DroppedUrls::localPaths(data->urls());
    const QPointF global = mapToGlobal(e->position());
    e->setDropAction(Qt::CopyAction);
    // The drop is accepted before the input call, so nothing needs the owner afterwards; a drop
    // the input declines is ignored again.
    e->setAccepted(true);
    const bool taken = in->overlayDrop(paths, owner.toPoint(global.x(), global.y()));
    if (!taken) e->ignore();
}

}  // namespace platform
