#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XdndStandIn.h"

class QSocketNotifier;

namespace platform {

class X11Overlay;
class X11Platform;

// What every overlay panel shares: a private xcb connection for shapes, stacking and the
// InputOnly stand-ins, the compositing manager's presence, and the watch on other windows that
// keeps the panels just above the topmost application window and out of a full-screen window's
// way. Owned by the platform; panels hold it weakly and register themselves.
class X11OverlayDesktop : public std::enable_shared_from_this<X11OverlayDesktop> {
public:
    // null when the private connection cannot be opened.
    static std::shared_ptr<X11OverlayDesktop> create(X11Platform&);
    ~X11OverlayDesktop();
    X11OverlayDesktop(const X11OverlayDesktop&) = delete;
    X11OverlayDesktop& operator=(const X11OverlayDesktop&) = delete;

    X11Platform& platform() { return desktop; }
    xcb_connection_t* conn() const { return xcb->raw(); }
    xcb_window_t root() const { return xcb->root(); }
    const XcbConnection& connection() const { return *xcb; }

    // Whether a compositing manager holds _NET_WM_CM_S<screen>; followed live.
    bool compositing() const { return composited; }
    bool hasShape() const { return shapeReady; }

    const XdndAtoms& xdnd() const { return xdndAtoms; }

    void add(X11Overlay*);
    void remove(X11Overlay*);

    // Looks again at the stacking order and full-screen windows on the next turn of the
    // event loop (one look per burst of events).
    void scheduleCheck();
    // Asks the server now whether a compositing manager runs, and tells the panels of a change.
    void recheckCompositor();
    // Handles whatever the private connection has received.
    void pump();

    // Our own windows' ids, so the watch ignores what happens to them.
    bool isOwn(xcb_window_t) const;

private:
    struct Atoms {
        xcb_atom_t cmSelection = XCB_NONE;
        xcb_atom_t activeWindow = XCB_NONE;
        xcb_atom_t clientListStacking = XCB_NONE;
        xcb_atom_t wmState = XCB_NONE;
        xcb_atom_t wmStateFullscreen = XCB_NONE;
    };

    X11OverlayDesktop(X11Platform&, std::unique_ptr<XcbConnection>);
    void setUp();
    void readEvents();
    void scheduleDrain();
    void handle(const xcb_generic_event_t*);
    // The panel whose InputOnly stand-in this is, or null.
    X11Overlay* standInOwner(xcb_window_t) const;
    void check();
    void watchActive(std::optional<xcb_window_t>);
    std::optional<xcb_window_t> activeWindow();
    std::optional<QRect> fullScreenRect(xcb_window_t);
    std::optional<xcb_window_t> frameOf(xcb_window_t);
    void restack(xcb_window_t frame);

    X11Platform& desktop;
    std::unique_ptr<XcbConnection> xcb;
    Atoms atoms;
    XdndAtoms xdndAtoms;
    std::unique_ptr<QSocketNotifier> notifier;
    QObject context;  // owns queued calls and the timer; they die with this object
    QTimer compositorPoll;
    std::vector<X11Overlay*> panels;
    std::uint8_t xfixesEvent = 0;
    bool xfixesReady = false;
    bool shapeReady = false;
    bool composited = false;
    bool checkScheduled = false;
    bool drainScheduled = false;
    std::optional<xcb_window_t> watchedActive;
};

}  // namespace platform
