/*
 * Opens a private xcb connection, finds the chosen screen's root window, and interns every Atom at
 * construction, so later atom lookups cost no server traffic. Property access is split into a
 * request step and a reply step, letting callers send many requests before waiting. The static
 * decoders return values only when the reply's type and format match.
 */
#include "platform/x11/XcbConnection.h"

#include <cstring>

namespace platform {

namespace {

// Entries must follow the Atom enumeration's order, because an Atom's value indexes both this
// table and atoms. The static_assert checks only the count.
constexpr const char* atomNames[] = {
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_CLIENT_LIST",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_CURRENT_DESKTOP",
    "_NET_WORKAREA",
    "_NET_WM_DESKTOP",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_DND",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_WM_PID",
    "_NET_FRAME_EXTENTS",
    "_GTK_FRAME_EXTENTS",
    "_NET_WM_STRUT",
    "_NET_WM_STRUT_PARTIAL",
};
static_assert(std::size(atomNames) == static_cast<std::size_t>(Atom::count));

} // namespace

std::unique_ptr<XcbConnection> XcbConnection::open(const char* display) {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display, &screen);
    // xcb_connect returns a connection object even on failure, and that object must still be
    // released with xcb_disconnect.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<XcbConnection>(new XcbConnection(c, screen));
}

XcbConnection::XcbConnection(xcb_connection_t* c, int screen) : conn(c) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    // An out-of-range screen number leaves rootWindow and the stored size at 0.
    for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
    if (it.rem) {
        rootWindow = it.data->root;
        rootW = it.data->width_in_pixels;
        rootH = it.data->height_in_pixels;
    }
    std::array<xcb_intern_atom_cookie_t, static_cast<std::size_t>(Atom::count)> cookies;
    // Every intern request is sent before the first reply is read, so all atoms cost one round
    // trip. An atom whose reply fails stays XCB_ATOM_NONE.
    for (std::size_t i = 0; i < cookies.size(); ++i)
        cookies[i] = xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(atomNames[i])), atomNames[i]);
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        XcbReply<xcb_intern_atom_reply_t> r{xcb_intern_atom_reply(conn, cookies[i], nullptr)};
        atoms[i] = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
}

XcbConnection::~XcbConnection() { xcb_disconnect(conn); }

double XcbConnection::rootWidth() const {
    // The root grows and shrinks with RandR; ask rather than trust the set-up block.
    XcbReply<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(conn, xcb_get_geometry(conn, rootWindow), nullptr)};
    // Each call costs a round trip. If the request fails, the size from the connection set-up is
    // returned.
    return g ? g->width : rootW;
}

double XcbConnection::rootHeight() const {
    XcbReply<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(conn, xcb_get_geometry(conn, rootWindow), nullptr)};
    return g ? g->height : rootH;
}

xcb_get_property_cookie_t XcbConnection::requestProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                                         std::uint32_t maxUnits) const {
    // Reads from offset 0 without deleting. The server returns at most maxUnits 32-bit units, and
    // a type mismatch gives a reply carrying the actual type but no value.
    return xcb_get_property(conn, 0, window, property, type, 0, maxUnits);
}

XcbReply<xcb_get_property_reply_t> XcbConnection::property(xcb_get_property_cookie_t cookie) const {
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_property_reply_t> r{xcb_get_property_reply(conn, cookie, &error)};
    std::free(error);
    return r;
}

std::optional<std::vector<std::uint32_t>> XcbConnection::cardinals(const xcb_get_property_reply_t* r, xcb_atom_t type) {
    if (!r || r->type != type || r->format != 32) return std::nullopt;
    const int length = xcb_get_property_value_length(r);
    if (length <= 0) return std::nullopt;
    // Trailing bytes short of a whole word are dropped. memcpy avoids assuming the reply data is
    // aligned.
    const std::size_t n = static_cast<std::size_t>(length) / 4;
    std::vector<std::uint32_t> out(n);
    std::memcpy(out.data(), xcb_get_property_value(r), n * 4);
    return out;
}

std::optional<std::string> XcbConnection::bytes(const xcb_get_property_reply_t* r, xcb_atom_t type) {
    if (!r || r->type != type || r->format != 8) return std::nullopt;
    const int length = xcb_get_property_value_length(r);
    // Unlike cardinals, an empty value gives an empty string rather than nullopt.
    if (length < 0) return std::nullopt;
    return std::string(static_cast<const char*>(xcb_get_property_value(r)), static_cast<std::size_t>(length));
}

void XcbConnection::sync() const {
    // The reply is discarded; only the wait matters.
    XcbReply<xcb_get_input_focus_reply_t> r{xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr)};
}

} // namespace platform
