/*
 * Reads the monitor layout of the root window and expresses it in points. The constructor checks
 * for RandR 1.5 and subscribes to screen, CRTC and output changes. read sends every root request
 * before it waits on any, and puts the primary monitor first. It then takes the scale from Xft.dpi
 * and cuts each monitor's usable area from the docks' struts, with the EWMH work area as a
 * fallback. The primary's pixel rectangle and the scale form the mapping in which every frame is
 * given.
 */
#include "platform/x11/X11Screens.h"

#include <xcb/randr.h>

#include <algorithm>

namespace platform {

namespace {

// Caps list properties at 4096 32-bit values so that replies stay bounded.
constexpr std::uint32_t maxListUnits = 4096;
constexpr std::uint32_t maxResourceUnits = 16384;  // 64 KiB of resource text

// One monitor in root pixels, with the server's primary flag.
struct Monitor {
    Rect pixels;
    bool primary = false;
};

} // namespace

X11Screens::X11Screens(const XcbConnection& xcb) : xcb(xcb) {
    xcb_connection_t* c = xcb.raw();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    // Without RandR the constructor stops here and selects no RandR events.
    if (!ext || !ext->present) return;
    eventBase = ext->first_event;
    XcbReply<xcb_randr_query_version_reply_t> v{
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr)};
    // Monitors need RandR 1.5: a server that answers 1.4 leaves randrMonitors false, and read then
    // uses one root-sized monitor.
    randrMonitors = v && (v->major_version > 1 || (v->major_version == 1 && v->minor_version >= 5));
    if (randrMonitors) {
        // Change events are selected only when monitors can be read back.
        xcb_randr_select_input(c, xcb.root(),
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
}

ScreenLayout X11Screens::read() const {
    xcb_connection_t* c = xcb.raw();
    const xcb_window_t root = xcb.root();

    // One batch for the root's facts.
    std::optional<xcb_randr_get_monitors_cookie_t> monitorsCookie;
    // The last argument asks for active monitors only.
    if (randrMonitors) monitorsCookie = xcb_randr_get_monitors(c, root, 1);
    const auto geometryCookie = xcb_get_geometry(c, root);
    const auto resourcesCookie = xcb.requestProperty(root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, maxResourceUnits);
    const auto clientsCookie = xcb.requestProperty(root, xcb.atom(Atom::netClientList), XCB_ATOM_WINDOW, maxListUnits);
    const auto workareaCookie = xcb.requestProperty(root, xcb.atom(Atom::netWorkarea), XCB_ATOM_CARDINAL, maxListUnits);
    const auto desktopCookie = xcb.requestProperty(root, xcb.atom(Atom::netCurrentDesktop), XCB_ATOM_CARDINAL, 1);

    std::vector<Monitor> monitors;
    if (monitorsCookie) {
        xcb_generic_error_t* error = nullptr;
        XcbReply<xcb_randr_get_monitors_reply_t> r{xcb_randr_get_monitors_reply(c, *monitorsCookie, &error)};
        // An error is freed and treated like an empty list, which falls back to the root.
        std::free(error);
        if (r) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(r.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* m = it.data;
                // Zero-sized monitors are skipped, so they can neither become primary nor take up
                // space.
                if (m->width == 0 || m->height == 0) continue;
                monitors.push_back({{double(m->x), double(m->y), double(m->width), double(m->height)}, m->primary != 0});
            }
        }
    }
    XcbReply<xcb_get_geometry_reply_t> rootGeometry{xcb_get_geometry_reply(c, geometryCookie, nullptr)};
    // If the geometry query fails, the connection's stored root size is used instead.
    const double rootW = rootGeometry ? rootGeometry->width : xcb.rootWidth();
    const double rootH = rootGeometry ? rootGeometry->height : xcb.rootHeight();
    // With no usable monitor, the whole root becomes one primary screen.
    if (monitors.empty()) monitors.push_back({{0, 0, rootW, rootH}, true});
    // The primary goes first: the world flips with it and window bounds are relative to it.
    // Without a primary flag (Xvfb, some bare set-ups) the monitor nearest the root's origin,
    // leftmost then topmost, stands in; the server lists user-made monitors before its own.
    auto primary = std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
    if (primary == monitors.end()) {
        // min_element keeps the first of equal origins, so of two monitors both at (0,0) the one
        // listed first wins; (0,0) beats (1920,0).
        primary = std::min_element(monitors.begin(), monitors.end(), [](const Monitor& a, const Monitor& b) {
            return std::pair(a.pixels.x, a.pixels.y) < std::pair(b.pixels.x, b.pixels.y);
        });
    }
    // The rotation moves only the primary to the front and keeps the rest in order: [A, B, P, C]
    // becomes [P, A, B, C].
    std::rotate(monitors.begin(), primary, primary + 1);

    const auto resources = XcbConnection::bytes(xcb.property(resourcesCookie).get(), XCB_ATOM_STRING);
    const double scale = X11Geometry::scaleFromDpi(resources ? X11Geometry::xftDpi(*resources) : std::nullopt);
    const auto clients = XcbConnection::cardinals(xcb.property(clientsCookie).get(), XCB_ATOM_WINDOW);
    const auto workarea = XcbConnection::cardinals(xcb.property(workareaCookie).get(), XCB_ATOM_CARDINAL);
    const auto desktop = XcbConnection::cardinals(xcb.property(desktopCookie).get(), XCB_ATOM_CARDINAL);

    // Usable areas: each dock's reservation cut from the monitors it overlaps. The single
    // work-area rectangle is the fallback only, since it raises every monitor's floor for a
    // panel on one of them.
    std::vector<Rect> visible;
    if (clients) {
        // Every strut request goes out before any reply is read, so N clients cost one round trip
        // instead of 2N.
        std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
        cookies.reserve(clients->size());
        for (std::uint32_t w : *clients)
            cookies.emplace_back(xcb.requestProperty(w, xcb.atom(Atom::netWmStrutPartial), XCB_ATOM_CARDINAL, 12),
                                 xcb.requestProperty(w, xcb.atom(Atom::netWmStrut), XCB_ATOM_CARDINAL, 4));
        std::vector<X11Geometry::Reserved> reserved;
        for (const auto& [partialCookie, plainCookie] : cookies) {
            auto partial = XcbConnection::cardinals(xcb.property(partialCookie).get(), XCB_ATOM_CARDINAL);
            auto plain = XcbConnection::cardinals(xcb.property(plainCookie).get(), XCB_ATOM_CARDINAL);
            std::optional<X11Geometry::Strut> s;
            // _NET_WM_STRUT_PARTIAL with 12 values wins over plain _NET_WM_STRUT with 4; shorter
            // replies are ignored, and a window with neither reserves nothing.
            if (partial && partial->size() >= 12) s = X11Geometry::strut(partial->data(), partial->size(), rootW, rootH);
            else if (plain && plain->size() >= 4) s = X11Geometry::strut(plain->data(), 4, rootW, rootH);
            if (!s) continue;
            for (const auto& r : X11Geometry::reserved(*s, rootW, rootH)) reserved.push_back(r);
        }
        // visible gets one entry per monitor, in monitor order, and the loop at the end pairs them
        // by index.
        for (const Monitor& m : monitors) visible.push_back(X11Geometry::visibleArea(m.pixels, reserved));
    } else {
        // The work area holds four values per desktop, so desktop d's rectangle starts at index
        // 4d; d = 2 reads values 8 to 11. Without a current desktop, the first rectangle is used.
        const std::size_t d = desktop && !desktop->empty() ? (*desktop)[0] : 0;
        std::optional<Rect> area;
        if (workarea && workarea->size() >= 4 * (d + 1)) {
            const std::uint32_t* v = workarea->data() + 4 * d;
            area = Rect{double(v[0]), double(v[1]), double(v[2]), double(v[3])};
        }
        for (const Monitor& m : monitors) {
            Rect v = m.pixels;
            // A monitor is clipped only where it meets the work area; a monitor outside it keeps
            // its full rectangle.
            if (area && area->intersects(m.pixels)) {
                const double minX = std::max(v.minX(), area->minX()), maxX = std::min(v.maxX(), area->maxX());
                const double minY = std::max(v.minY(), area->minY()), maxY = std::min(v.maxY(), area->maxY());
                v = {minX, minY, maxX - minX, maxY - minY};
            }
            visible.push_back(v);
        }
    }

    ScreenLayout layout;
    // The mapping's origin is the primary's pixel rectangle, so every frame is given relative to
    // the primary.
    layout.mapping = {monitors.front().pixels, scale};
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // Frame and usable area go through the same mapping, and every screen gets the same scale.
        layout.screens.push_back({X11Geometry::frame(monitors[i].pixels, layout.mapping),
                                  X11Geometry::frame(visible[i], layout.mapping), scale});
    }
    return layout;
}

} // namespace platform
