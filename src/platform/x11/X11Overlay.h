#pragma once

#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <memory>
#include <vector>

#include "platform/OverlaySurface.h"
#include "platform/x11/XdndStandIn.h"

namespace platform {

class X11OverlayDesktop;
class X11OverlayWidget;

// One transparent panel over one screen: an override-redirect Qt window kept just above the
// topmost application window. With a compositing manager it is a plain ARGB window with soft
// edges; without one it is cut to the 1-bit shape of its sprites (an unshaped ARGB window would
// paint black wherever it is transparent), and an InputOnly window carries its input.
//
// Commits paint their damage into the panel's own buffer at once (so the shape and the pixels
// always agree); the window shows the buffer on its next paint.
class X11Overlay : public OverlaySurface {
public:
    // `pixels` is the screen in root pixels, `scale` the desktop's pixels per point.
    X11Overlay(std::shared_ptr<X11OverlayDesktop>, QRect pixels, double scale);
    ~X11Overlay() override;
    X11Overlay(const X11Overlay&) = delete;
    X11Overlay& operator=(const X11Overlay&) = delete;

    void show() override;
    void close() override;
    void setClickThrough(bool) override;
    bool clickThrough() const override { return passThrough; }
    void applySettings(bool overFullScreen, bool hideFromCapture) override;
    bool captureExclusionSupported() const override { return false; }
    void commit(const LayerTable&, const std::vector<Rect>& damage) override;
    void setInput(OverlayInput* in) override { target = in; }

    // The panel's window and, in shape mode, the InputOnly window that takes its input.
    xcb_window_t window() const { return panelWindow; }
    xcb_window_t inputWindow() const { return inputOnly; }
    bool inputWindowMapped() const { return inputOnlyMapped; }
    // How many times the input region was written to the server (it is written only when it
    // changes; tests count the writes).
    int inputRegionWrites() const { return regionWrites; }
    // Drops on the InputOnly window, which Qt does not serve.
    XdndStandIn& dropTarget() { return *standInDrops; }
    QRect pixelGeometry() const { return geometry; }
    bool overFullScreen() const { return overFull; }
    bool mapped() const { return shown && !suppressed && !closed; }
    bool shapeMode() const { return !composited; }
    const QImage& buffer() const { return pixels; }

    // From the shared desktop watch.
    void setCompositing(bool);
    void setSuppressed(bool);  // hidden while a full-screen window covers the screen
    void inputEvent(const xcb_generic_event_t*);

    // For the widget: where events go, and the one conversion from root pixels to points.
    OverlayInput* input() const { return target; }
    Point toPoint(double rootX, double rootY) const;

private:
    void makeInputWindow();
    void applyInputRegion();
    void applyVisibility();
    void repaintAll();
    void flush();

    std::weak_ptr<X11OverlayDesktop> shared;
    std::unique_ptr<X11OverlayWidget> widget;
    QRect geometry;
    double scale;
    QImage pixels;
    LayerTable table;
    OverlayInput* target = nullptr;
    xcb_window_t panelWindow = 0;
    xcb_window_t inputOnly = 0;
    std::unique_ptr<XdndStandIn> standInDrops;
    bool inputOnlyMapped = false;
    int regionWrites = 0;
    bool composited = false;
    bool passThrough = true;
    bool shown = false;
    bool suppressed = false;
    bool closed = false;
    bool overFull = false;
};

}  // namespace platform
