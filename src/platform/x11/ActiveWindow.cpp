/*
 * Asks the window manager to activate a window by sending a _NET_ACTIVE_WINDOW client message to
 * the root window over Qt's xcb connection.
 */
#include "platform/x11/ActiveWindow.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform {

bool requestActiveWindow(std::uint32_t window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* conn = x11 ? x11->connection() : nullptr;
    // Fails when Qt is not running on X11 or the window id is zero.
    if (!conn || window == 0) return false;
    const xcb_setup_t* setup = xcb_get_setup(conn);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen) return false;
    const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, sizeof name - 1, name), nullptr);
    if (!atom) return false;

    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom->atom;
    message.data.data32[0] = 2;  // a pager: the user asked for it
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = 0;
    std::free(atom);
    // Sent without propagation to the root window, with the substructure masks that window
    // managers listen on for such requests.
    xcb_send_event(conn, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Without the flush the request could stay in the client's buffer. Returning true means only
    // that the request was sent.
    xcb_flush(conn);
    return true;
}

}  // namespace platform
