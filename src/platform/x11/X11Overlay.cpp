#include "platform/x11/X11Overlay.h"

#include <QGuiApplication>
#include <QPainter>

#include <xcb/shape.h>

#include <cstdlib>

#include "platform/LayerPainter.h"
#include "platform/ShapeMask.h"
#include "platform/x11/X11Geometry.h"
#include "platform/x11/X11OverlayDesktop.h"
#include "platform/x11/X11OverlayWidget.h"
#include "platform/x11/X11Platform.h"

namespace platform {

namespace {

constexpr char wmClass[] = "mewbarrow-overlay\0mewbarrow-overlay";  // instance and class

std::vector<xcb_rectangle_t> xRects(const std::vector<QRect>& rects) {
    std::vector<xcb_rectangle_t> out;
    out.reserve(rects.size());
    for (const QRect& r : rects)
        out.push_back({static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                       static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())});
    return out;
}

std::vector<xcb_rectangle_t> xRects(const QRegion& region) {
    return xRects(std::vector<QRect>(region.begin(), region.end()));
}

void setRects(xcb_connection_t* c, xcb_shape_op_t op, xcb_shape_kind_t kind, xcb_window_t w,
              const std::vector<xcb_rectangle_t>& rects) {
    xcb_shape_rectangles(c, op, kind, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0,
                         static_cast<std::uint32_t>(rects.size()), rects.data());
}

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// What Qt was asked to do reaches the server before our own connection relies on it.
void flushQt() {
    if (xcb_connection_t* c = qtConnection()) xcb_flush(c);
}

// Requests of two connections may be served in any order: a round trip on Qt's connection
// makes sure its window exists before ours shapes it. (A shape request that lost the race
// would fail, and the unshaped window would blacken the screen.)
void syncQt() {
    if (xcb_connection_t* c = qtConnection()) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace

X11Overlay::X11Overlay(std::shared_ptr<X11OverlayDesktop> desktop, QRect pixelRect, double pixelScale)
    : shared(desktop), geometry(pixelRect), scale(pixelScale),
      pixels(pixelRect.size(), QImage::Format_ARGB32_Premultiplied) {
    pixels.fill(Qt::transparent);
    composited = desktop->compositing();
    widget = std::make_unique<X11OverlayWidget>(*this);
    widget->setGeometry(geometry);
    panelWindow = static_cast<xcb_window_t>(widget->winId());  // makes the X window, unmapped
    syncQt();
    desktop->add(this);
    desktop->platform().addOwnWindow(panelWindow);

    xcb_connection_t* c = desktop->conn();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panelWindow, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof(wmClass), wmClass);
    makeInputWindow();
    // Before the first map: no bounding shape with a compositor, the (empty) shape of the
    // sprites without one, and no input at all.
    if (composited) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, panelWindow, 0, 0, XCB_NONE);
    } else {
        setRects(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, panelWindow, {});
    }
    applyInputRegion();
    desktop->connection().sync();
}

X11Overlay::~X11Overlay() {
    if (auto desktop = shared.lock()) {
        desktop->remove(this);
        desktop->platform().removeOwnWindow(panelWindow);
        if (inputOnly) {
            desktop->platform().removeOwnWindow(inputOnly);
            xcb_destroy_window(desktop->conn(), inputOnly);
            xcb_flush(desktop->conn());
        }
    }
    widget->hide();
    if (widget->inEvent()) {
        widget.release()->deleteLater();
    } else {
        widget.reset();
    }
}

void X11Overlay::makeInputWindow() {
    auto desktop = shared.lock();
    xcb_connection_t* c = desktop->conn();
    inputOnly = xcb_generate_id(c);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                           XCB_EVENT_MASK_BUTTON_MOTION};
    xcb_create_window(c, 0, inputOnly, desktop->root(), static_cast<std::int16_t>(geometry.x()),
                      static_cast<std::int16_t>(geometry.y()), static_cast<std::uint16_t>(geometry.width()),
                      static_cast<std::uint16_t>(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, inputOnly, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof(wmClass), wmClass);
    // Drops over the cat while the panel takes input land here (sources pick their target by
    // its input shape), and are served on this connection.
    const std::uint32_t version = 5;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, inputOnly, desktop->xdnd().aware, XCB_ATOM_ATOM, 32, 1, &version);
    standInDrops = std::make_unique<XdndStandIn>(*this, shared, inputOnly);
    desktop->platform().addOwnWindow(inputOnly);
}

void X11Overlay::show() {
    if (closed || shown) return;
    shown = true;
    applyVisibility();
}

void X11Overlay::close() {
    if (closed) return;
    closed = true;
    applyVisibility();
}

void X11Overlay::applySettings(bool overFullScreen, bool) {
    // Any client may read the screen on X11: there is no hiding from capture to ask for.
    if (overFull == overFullScreen) return;
    overFull = overFullScreen;
    if (auto desktop = shared.lock()) desktop->scheduleCheck();
}

void X11Overlay::setSuppressed(bool on) {
    if (suppressed == on) return;
    suppressed = on;
    applyVisibility();
}

void X11Overlay::applyVisibility() {
    const bool want = mapped();
    if (want != widget->isVisible()) {
        if (want) {
            widget->show();
        } else {
            widget->hide();
        }
        flushQt();
    }
    applyInputRegion();
    if (want)
        if (auto desktop = shared.lock()) desktop->scheduleCheck();
}

void X11Overlay::setClickThrough(bool on) {
    if (passThrough == on) return;
    passThrough = on;
    applyInputRegion();
}

void X11Overlay::applyInputRegion() {
    auto desktop = shared.lock();
    if (!desktop) return;
    ++regionWrites;
    xcb_connection_t* c = desktop->conn();
    // X clips input to the bounding shape, so a shaped panel could take presses only on sprite
    // pixels: in shape mode its own input stays empty and the InputOnly window stands in.
    const bool panelTakes = !passThrough && composited;
    const std::vector<xcb_rectangle_t> full{{0, 0, static_cast<std::uint16_t>(geometry.width()),
                                             static_cast<std::uint16_t>(geometry.height())}};
    setRects(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, panelWindow, panelTakes ? full : std::vector<xcb_rectangle_t>{});

    const bool inputWanted = !passThrough && !composited && mapped();
    if (inputWanted != inputOnlyMapped) {
        inputOnlyMapped = inputWanted;
        if (inputWanted) {
            xcb_map_window(c, inputOnly);
            const std::uint32_t values[] = {panelWindow, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(c, inputOnly, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        } else {
            xcb_unmap_window(c, inputOnly);
        }
    }
    xcb_flush(c);
}

void X11Overlay::setCompositing(bool on) {
    if (composited == on) return;
    composited = on;
    repaintAll();
    applyInputRegion();
}

void X11Overlay::repaintAll() {
    pixels.fill(Qt::transparent);
    const QRegion all(pixels.rect());
    {
        QPainter painter(&pixels);
        LayerPainter::paint(painter, table, all, scale, pixels.size());
    }
    if (auto desktop = shared.lock()) {
        xcb_connection_t* c = desktop->conn();
        if (composited) {
            xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, panelWindow, 0, 0, XCB_NONE);
        } else {
            setRects(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, panelWindow, xRects(ShapeMask::harden(pixels, all)));
        }
        xcb_flush(c);
    }
    widget->update();
}

void X11Overlay::commit(const LayerTable& layers, const std::vector<Rect>& damage) {
    table = layers;
    const QRegion region = LayerPainter::pixelRegion(damage, scale, pixels.size());
    if (region.isEmpty()) return;
    {
        QPainter painter(&pixels);
        LayerPainter::paint(painter, table, region, scale, pixels.size());
    }
    if (!composited) {
        if (auto desktop = shared.lock()) {
            // The damaged part of the shape is cut away and the kept pixels added back.
            xcb_connection_t* c = desktop->conn();
            const auto kept = ShapeMask::harden(pixels, region);
            setRects(c, XCB_SHAPE_SO_SUBTRACT, XCB_SHAPE_SK_BOUNDING, panelWindow, xRects(region));
            setRects(c, XCB_SHAPE_SO_UNION, XCB_SHAPE_SK_BOUNDING, panelWindow, xRects(kept));
            xcb_flush(c);
        }
    }
    widget->update(region);
}

Point X11Overlay::toPoint(double rootX, double rootY) const {
    if (auto desktop = shared.lock()) return X11Geometry::point(rootX, rootY, desktop->platform().mapping());
    return {};
}

void X11Overlay::inputEvent(const xcb_generic_event_t* e) {
    OverlayInput* in = target;
    if (!in) return;
    const std::uint8_t type = e->response_type & 0x7F;
    if (type == XCB_MOTION_NOTIFY) {
        const auto* m = reinterpret_cast<const xcb_motion_notify_event_t*>(e);
        if (m->state & XCB_BUTTON_MASK_1) in->overlayMouseDragged(toPoint(m->root_x, m->root_y));
        return;
    }
    const auto* b = reinterpret_cast<const xcb_button_press_event_t*>(e);
    const Point at = toPoint(b->root_x, b->root_y);
    if (type == XCB_BUTTON_PRESS) {
        switch (b->detail) {
        case 1: in->overlayMouseDown(at); break;
        case 3: in->overlayRightClick(at); break;
        case 4: in->overlayScroll(at, 15); break;  // one notch, as Qt reports 120 / 8
        case 5: in->overlayScroll(at, -15); break;
        default: break;
        }
    } else if (type == XCB_BUTTON_RELEASE && b->detail == 1) {
        in->overlayMouseUp(at);
    }
}

}  // namespace platform
