/*
 * Reads, over the test display's XCB connection, which windows the window manager lists for a
 * process, where they sit in root coordinates and which window is active, and polls a condition
 * with a deadline. cardinal and windows read one property each. managedWindowsOf matches each
 * window in the root's _NET_CLIENT_LIST against its _NET_WM_PID. frameOf joins a geometry reply's
 * size to the window origin translated to the root. Each query is a blocking round trip, and the
 * caller frees each reply.
 */
#pragma once

// Looks at the built program's windows on the test's X server, for the program tests.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "X11TestDisplay.h"

namespace X11Windows {

// Asks for one 32-bit long at offset 0, so a longer property is cut to its first item. A failed
// request, another format or fewer than 4 bytes of value all give nullopt.
inline std::optional<std::uint32_t> cardinal(const X11TestDisplay& d, xcb_window_t w, const char* name, xcb_atom_t type) {
    xcb_connection_t* c = d.conn();
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, d.atom(name), type, 0, 1), nullptr);
    std::optional<std::uint32_t> out;
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
        out = *static_cast<std::uint32_t*>(xcb_get_property_value(r));
    // XCB replies are malloc'd and owned by the caller; free is also given the null of a failed
    // request.
    std::free(r);
    return out;
}

// Reads up to 1024 ids, since the length is counted in 32-bit units; the value length is in bytes,
// so dividing it by 4 gives the count. A missing property gives an empty vector.
inline std::vector<xcb_window_t> windows(const X11TestDisplay& d, xcb_window_t w, const char* name) {
    xcb_connection_t* c = d.conn();
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, d.atom(name), XCB_ATOM_WINDOW, 0, 1024), nullptr);
    std::vector<xcb_window_t> out;
    if (r && r->format == 32) {
        const auto* v = static_cast<xcb_window_t*>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}

// The program's windows the window manager manages (its main window).
inline std::vector<xcb_window_t> managedWindowsOf(const X11TestDisplay& d, pid_t pid) {
    std::vector<xcb_window_t> out;
    for (xcb_window_t w : windows(d, d.root(), "_NET_CLIENT_LIST"))
        if (cardinal(d, w, "_NET_WM_PID", XCB_ATOM_CARDINAL) == static_cast<std::uint32_t>(pid)) out.push_back(w);
    return out;
}

// Where a window is on the screen, in root coordinates.
struct Frame {
    xcb_window_t window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// Geometry's own x and y are relative to the parent, so the position comes from translating the
// window's (0, 0) to the root. If either reply fails the result is nullopt.
inline std::optional<Frame> frameOf(const X11TestDisplay& d, xcb_window_t w) {
    xcb_connection_t* c = d.conn();
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g) return std::nullopt;
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, d.root(), 0, 0), nullptr);
    std::optional<Frame> out;
    if (t) out = Frame{w, t->dst_x, t->dst_y, g->width, g->height};
    std::free(g);
    std::free(t);
    return out;
}

inline std::optional<xcb_window_t> activeWindow(const X11TestDisplay& d) {
    const auto v = windows(d, d.root(), "_NET_ACTIVE_WINDOW");
    // A zero id, meaning no active window, and a missing property both give nullopt.
    if (v.empty() || v.front() == 0) return std::nullopt;
    return v.front();
}

// Polls every 50 ms until `done` holds or the limit passes, then checks once more so a condition
// that turned true during the last sleep still counts. A limit of 0 gives exactly one check.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

}  // namespace X11Windows
