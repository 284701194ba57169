/*
 * Runs a second XCB connection shared by every overlay panel. It interns atoms, listens on the
 * root window and the current active window, and tracks whether the screen's compositing-manager
 * selection has an owner. Press, motion, XDND client messages and selection notifies on a panel's
 * InputOnly window go to that panel. Other relevant events only call scheduleCheck, which
 * coalesces them into one check per loop turn. A check suppresses panels covered by a full-screen
 * active window, then restacks the shown panels just above the topmost application window's frame.
 * Panels register themselves with add and remove; create opens the connection and runs setUp.
 */
#include "platform/x11/X11OverlayDesktop.h"

#include <QSocketNotifier>

#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <string>

#include "platform/x11/X11Overlay.h"
#include "platform/x11/X11Platform.h"

namespace platform {

namespace {

// This gives the index of the screen whose root matches, used to name the _NET_WM_CM_S<n>
// selection. An unmatched root falls back to 0.
int screenNumber(xcb_connection_t* c, xcb_window_t root) {
    int n = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it), ++n)
        if (it.data->root == root) return n;
    return 0;
}

}  // namespace

std::shared_ptr<X11OverlayDesktop> X11OverlayDesktop::create(X11Platform& platform) {
    auto xcb = XcbConnection::open();
    // Without a connection there is no desktop, and create returns null.
    if (!xcb) return nullptr;
    std::shared_ptr<X11OverlayDesktop> desktop(new X11OverlayDesktop(platform, std::move(xcb)));
    desktop->setUp();
    return desktop;
}

X11OverlayDesktop::X11OverlayDesktop(X11Platform& platform, std::unique_ptr<XcbConnection> connection)
    : desktop(platform), xcb(std::move(connection)) {}

// Stopping the poll and dropping the notifier first keeps their callbacks from running while the
// object is torn down.
X11OverlayDesktop::~X11OverlayDesktop() {
    compositorPoll.stop();
    notifier.reset();
}

void X11OverlayDesktop::setUp() {
    xcb_connection_t* c = xcb->raw();
    // The names and targets arrays are paired by index and must stay in the same order.
    const std::string names[] = {
        "_NET_WM_CM_S" + std::to_string(screenNumber(c, xcb->root())),
        "_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST_STACKING", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN",
        "XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop", "XdndFinished",
        "XdndSelection", "XdndTypeList", "XdndActionCopy", "text/uri-list", "INCR", "MEWBARROW_DROP"};
    XdndAtoms& x = xdndAtoms;
    xcb_atom_t* targets[] = {&atoms.cmSelection, &atoms.activeWindow, &atoms.clientListStacking, &atoms.wmState,
                             &atoms.wmStateFullscreen, &x.aware, &x.enter, &x.position, &x.status, &x.leave,
                             &x.drop, &x.finished, &x.selection, &x.typeList, &x.actionCopy, &x.uriList, &x.incr,
                             &x.transfer};
    // Every intern request is sent before any reply is awaited, so all of them cost one round
    // trip.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const std::string& n : names)
        cookies.push_back(xcb_intern_atom(c, 0, static_cast<std::uint16_t>(n.size()), n.data()));

    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    std::optional<xcb_shape_query_version_cookie_t> shapeCookie;
    std::optional<xcb_xfixes_query_version_cookie_t> xfixesCookie;
    // A version query is sent only for an extension the server reports as present.
    if (shape && shape->present) shapeCookie = xcb_shape_query_version(c);
    if (xfixes && xfixes->present) xfixesCookie = xcb_xfixes_query_version(c, 5, 0);

    for (std::size_t i = 0; i < cookies.size(); ++i) {
        XcbReply<xcb_intern_atom_reply_t> r{xcb_intern_atom_reply(c, cookies[i], nullptr)};
        // A failed intern leaves that atom at its previous value.
        if (r) *targets[i] = r->atom;
    }
    if (shapeCookie) shapeReady = XcbReply<xcb_shape_query_version_reply_t>{
                                      xcb_shape_query_version_reply(c, *shapeCookie, nullptr)} != nullptr;
    if (xfixesCookie) {
        // The version must be asked before any other XFixes request.
        xfixesReady = XcbReply<xcb_xfixes_query_version_reply_t>{
                          xcb_xfixes_query_version_reply(c, *xfixesCookie, nullptr)} != nullptr;
        if (xfixesReady) {
            // Selection notify events arrive numbered from the extension's first_event base.
            xfixesEvent = xfixes->first_event;
            xcb_xfixes_select_selection_input(c, xcb->root(), atoms.cmSelection,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }
    // Substructure notify reports map, unmap, configure and destroy of top-level windows. Property
    // change covers the active-window and stacking-list properties.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, xcb->root(), XCB_CW_EVENT_MASK, &mask);

    XcbReply<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atoms.cmSelection), nullptr)};
    // The screen counts as composited exactly when the CM selection has an owner.
    composited = owner && owner->owner != XCB_NONE;

    notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &context, [this] { readEvents(); });
    // The selection events can be missed (no XFixes, or a compositor that dies uncleanly
    // before the server notices); a slow look keeps the mode right regardless.
    compositorPoll.setInterval(1000);
    QObject::connect(&compositorPoll, &QTimer::timeout, &context, [this] { recheckCompositor(); });
    compositorPoll.start();
    xcb_flush(c);
    // The replies above may already have queued events that the socket will not signal again.
    scheduleDrain();
}

void X11OverlayDesktop::add(X11Overlay* panel) { panels.push_back(panel); }

// std::erase removes every copy of the pointer.
void X11OverlayDesktop::remove(X11Overlay* panel) { std::erase(panels, panel); }

// Only InputOnly windows are matched, since those are the windows this connection receives input
// on.
X11Overlay* X11OverlayDesktop::standInOwner(xcb_window_t w) const {
    for (X11Overlay* p : panels)
        if (p->inputWindow() == w) return p;
    return nullptr;
}

bool X11OverlayDesktop::isOwn(xcb_window_t w) const {
    return std::any_of(panels.begin(), panels.end(),
                       [w](const X11Overlay* p) { return p->window() == w || p->inputWindow() == w; });
}

// However many events arrive in one loop turn, check runs only once.
void X11OverlayDesktop::scheduleCheck() {
    if (checkScheduled) return;
    checkScheduled = true;
    QTimer::singleShot(0, &context, [this] { check(); });
}

void X11OverlayDesktop::scheduleDrain() {
    // Replies may pull events into xcb's queue without the socket becoming readable again;
    // handle them on the next loop turn rather than inside whoever asked.
    if (drainScheduled) return;
    drainScheduled = true;
    QTimer::singleShot(0, &context, [this] { readEvents(); });
}

// This drives the same work without the event loop. The sync round trip makes the server's events
// arrive first, and a pending check runs at once.
void X11OverlayDesktop::pump() {
    xcb->sync();
    readEvents();
    if (checkScheduled) check();
}

void X11OverlayDesktop::readEvents() {
    // The flag is cleared before reading, so a drain requested during handling schedules a new
    // turn.
    drainScheduled = false;
    while (xcb_generic_event_t* e = xcb_poll_for_event(xcb->raw())) {
        handle(e);
        std::free(e);
    }
}

void X11OverlayDesktop::recheckCompositor() {
    xcb_connection_t* c = xcb->raw();
    XcbReply<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atoms.cmSelection), nullptr)};
    // The owner round trip may have pulled events into xcb's queue.
    scheduleDrain();
    // A failed query leaves the mode unchanged.
    if (!owner) return;
    const bool now = owner->owner != XCB_NONE;
    if (now == composited) return;
    composited = now;
    // The copy keeps the loop valid if a panel's reaction changes the panel list.
    const auto snapshot = panels;
    for (X11Overlay* p : snapshot) p->setCompositing(composited);
}

void X11OverlayDesktop::handle(const xcb_generic_event_t* e) {
    const std::uint8_t type = e->response_type & 0x7F;
    if (type == 0) return;  // an error of an unchecked request: a window that went away
    // A selection-owner change, a window destroy or a client close on the CM selection triggers a
    // recheck at once.
    if (xfixesReady && type == xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        recheckCompositor();
        return;
    }
    switch (type) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY: {
        // Same layout for all three: the event window follows the detail and time fields.
        if (X11Overlay* p = standInOwner(reinterpret_cast<const xcb_button_press_event_t*>(e)->event))
            p->inputEvent(e);  // may destroy panels: nothing after this
        return;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
        if (X11Overlay* p = standInOwner(m->window)) p->dropTarget().clientMessage(m);  // as above
        return;
    }
    case XCB_SELECTION_NOTIFY: {
        const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
        if (X11Overlay* p = standInOwner(n->requestor)) p->dropTarget().selectionNotify(n);  // as above
        return;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* c = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
        // Moves of the root itself and of panel windows are ignored. Otherwise restacking a panel
        // would raise a ConfigureNotify that schedules another check.
        if (c->window == xcb->root() || isOwn(c->window)) return;
        break;
    }
    case XCB_MAP_NOTIFY:
        if (isOwn(reinterpret_cast<const xcb_map_notify_event_t*>(e)->window)) return;
        break;
    case XCB_UNMAP_NOTIFY:
        if (isOwn(reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window)) return;
        break;
    case XCB_DESTROY_NOTIFY:
        if (isOwn(reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window)) return;
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        // On the root, only the stacking list and the active window matter. On the watched active
        // window, only _NET_WM_STATE matters, since that is where full-screen shows.
        const bool stacking = p->window == xcb->root() &&
                              (p->atom == atoms.clientListStacking || p->atom == atoms.activeWindow);
        const bool state = watchedActive && p->window == *watchedActive && p->atom == atoms.wmState;
        if (!stacking && !state) return;
        break;
    }
    default:
        return;
    }
    scheduleCheck();
}

std::optional<xcb_window_t> X11OverlayDesktop::activeWindow() {
    const auto cookie = xcb->requestProperty(xcb->root(), atoms.activeWindow, XCB_ATOM_WINDOW, 1);
    const auto v = XcbConnection::cardinals(xcb->property(cookie).get(), XCB_ATOM_WINDOW);
    // A missing property, an empty one or a zero window all count as no active window.
    if (!v || v->empty() || (*v)[0] == XCB_NONE) return std::nullopt;
    return (*v)[0];
}

// Calling this with the same window again sends nothing.
void X11OverlayDesktop::watchActive(std::optional<xcb_window_t> active) {
    if (active == watchedActive) return;
    xcb_connection_t* c = xcb->raw();
    // Masks are per client: this changes only what this connection hears of the window.
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT, props = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // If the old window is already gone, the resulting error arrives as type 0 and handle ignores
    // it.
    if (watchedActive) xcb_change_window_attributes(c, *watchedActive, XCB_CW_EVENT_MASK, &none);
    if (active) xcb_change_window_attributes(c, *active, XCB_CW_EVENT_MASK, &props);
    watchedActive = active;
}

std::optional<QRect> X11OverlayDesktop::fullScreenRect(xcb_window_t w) {
    xcb_connection_t* c = xcb->raw();
    // All three requests are sent before any reply is awaited.
    const auto stateCookie = xcb->requestProperty(w, atoms.wmState, XCB_ATOM_ATOM, 64);
    const auto geometryCookie = xcb_get_geometry(c, w);
    const auto originCookie = xcb_translate_coordinates(c, w, xcb->root(), 0, 0);
    const auto state = XcbConnection::cardinals(xcb->property(stateCookie).get(), XCB_ATOM_ATOM);
    XcbReply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, geometryCookie, nullptr)};
    XcbReply<xcb_translate_coordinates_reply_t> origin{xcb_translate_coordinates_reply(c, originCookie, nullptr)};
    if (!state || !geometry || !origin) return std::nullopt;
    // A window without _NET_WM_STATE_FULLSCREEN gives nullopt, so check suppresses nothing.
    if (std::find(state->begin(), state->end(), atoms.wmStateFullscreen) == state->end()) return std::nullopt;
    // The origin comes from translating the window's (0,0) to the root. A window at root (1920,0)
    // sized 1920x1080 gives QRect(1920,0,1920,1080), which contains a panel of that same screen.
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

// This climbs parents until one is a direct child of the root, normally the window manager's
// frame: client, frame, root yields the frame. A failed query, or more than 16 levels, gives
// nullopt.
std::optional<xcb_window_t> X11OverlayDesktop::frameOf(xcb_window_t w) {
    xcb_connection_t* c = xcb->raw();
    for (int depth = 0; depth < 16; ++depth) {
        XcbReply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr)};
        if (!tree) return std::nullopt;
        if (tree->parent == xcb->root() || tree->parent == XCB_NONE) return w;
        w = tree->parent;
    }
    return std::nullopt;
}

void X11OverlayDesktop::check() {
    checkScheduled = false;
    if (panels.empty()) return;

    const auto active = activeWindow();
    watchActive(active);
    // Suppression is settled before restacking, so mapped() already reflects it when restack reads
    // it.
    const std::optional<QRect> full = active ? fullScreenRect(*active) : std::nullopt;
    const auto snapshot = panels;
    for (X11Overlay* p : snapshot)
        p->setSuppressed(!p->overFullScreen() && full && full->contains(p->pixelGeometry()));

    // The topmost application window, front to back as the window list has it.
    std::optional<xcb_window_t> top;
    if (const auto list = desktop.windowList()) {
        for (const RawWindow& w : *list)
            if (w.id && w.layer == 0) {
                top = *w.id;
                break;
            }
    }
    if (top) {
        if (const auto frame = frameOf(*top)) restack(*frame);
    }
    // The configure requests are unchecked, so flushing is what sends them.
    xcb_flush(xcb->raw());
    scheduleDrain();
}

void X11OverlayDesktop::restack(xcb_window_t frame) {
    xcb_connection_t* c = xcb->raw();
    // X lists the root's children in stacking order, bottom first, so the entries after the frame
    // are the windows above it.
    XcbReply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, xcb->root()), nullptr)};
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const auto at = std::find(children, children + count, frame);
    // A frame that is not a direct child of the root is left alone.
    if (at == children + count) return;

    // In order when every shown panel sits directly above the frame, with only our own
    // windows in between; a locker or another program's menu above that is left alone.
    std::vector<xcb_window_t> above;
    // The run stops at the first window that is not one of ours.
    for (auto it = at + 1; it != children + count && isOwn(*it); ++it) above.push_back(*it);
    bool inOrder = true;
    for (const X11Overlay* p : panels)
        if (p->mapped() && std::find(above.begin(), above.end(), p->window()) == above.end()) inOrder = false;
    if (inOrder) return;

    for (const X11Overlay* p : panels) {
        if (!p->mapped()) continue;
        // Each mapped panel is placed directly above the frame, so panels placed later end up
        // below those placed earlier.
        const std::uint32_t panelValues[] = {frame, XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, p->window(), XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, panelValues);
        if (p->inputWindowMapped()) {
            // The InputOnly window is raised back above its panel so that it keeps receiving the
            // presses.
            const std::uint32_t inputValues[] = {p->window(), XCB_STACK_MODE_ABOVE};
            xcb_configure_window(c, p->inputWindow(), XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                 inputValues);
        }
    }
}

}  // namespace platform
