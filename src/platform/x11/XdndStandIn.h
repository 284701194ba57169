#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

class X11Overlay;
class X11OverlayDesktop;

// The atoms of the drag-and-drop protocol, interned by the overlay desktop.
struct XdndAtoms {
    xcb_atom_t aware = XCB_NONE;
    xcb_atom_t enter = XCB_NONE;
    xcb_atom_t position = XCB_NONE;
    xcb_atom_t status = XCB_NONE;
    xcb_atom_t leave = XCB_NONE;
    xcb_atom_t drop = XCB_NONE;
    xcb_atom_t finished = XCB_NONE;
    xcb_atom_t selection = XCB_NONE;
    xcb_atom_t typeList = XCB_NONE;
    xcb_atom_t actionCopy = XCB_NONE;
    xcb_atom_t uriList = XCB_NONE;  // text/uri-list
    xcb_atom_t incr = XCB_NONE;
    xcb_atom_t transfer = XCB_NONE;  // the property on the stand-in that the data arrives in
};

// The drop target of a panel's InputOnly stand-in, served on the overlay desktop's own
// connection. Qt serves drops only on its own windows, and the stand-in is not one; a proxy
// to the panel does not work either, because sources and Qt disagree on which window the
// answers must name. So the stand-in speaks the protocol itself: each position is answered
// afresh by whether the panel's input can take a drop there, and a drop fetches the source's
// text/uri-list and hands on its local files.
class XdndStandIn {
public:
    XdndStandIn(X11Overlay& panel, std::weak_ptr<X11OverlayDesktop> desktop, xcb_window_t window);

    // A client message sent to the stand-in. May call the panel's input: the panel, and this
    // object, may be gone when it returns.
    void clientMessage(const xcb_client_message_event_t*);
    // The source's answer to the stand-in's request for the dropped data. Same warning.
    void selectionNotify(const xcb_selection_notify_event_t*);

private:
    void reset();
    // These run inside the two calls above, which hold the desktop.
    void answerPosition(const X11OverlayDesktop&, bool accept);
    // The offered types of an XdndEnter whose data is `l`.
    void readTypes(const X11OverlayDesktop&, const std::uint32_t* l);
    void deliver(const X11OverlayDesktop&, std::vector<std::string> paths);

    X11Overlay& panel;
    std::weak_ptr<X11OverlayDesktop> shared;
    xcb_window_t window;
    xcb_window_t source = XCB_NONE;
    std::uint32_t version = 0;
    bool uriListOffered = false;
    bool accepted = false;
    bool fetching = false;
    Point at;
};

}  // namespace platform
