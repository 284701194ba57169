/*
 * Builds the front-to-back list of other clients' visible windows and answers single-window
 * queries by pipelining: requests go out first, then replies are read in the same order. list()
 * reads the root's window-manager hints and stacking order. It then requests live facts for every
 * window on every call, but asks WM_CLASS, PID and window type only for ids missing from the
 * cache. Missing PIDs are fetched in a second batch through the XRes extension. Filtering comes
 * last, and the cache is replaced by the ids still present, so it never holds windows that have
 * left the list.
 */
#include "platform/x11/X11WindowList.h"

#include <xcb/res.h>

#include <algorithm>

namespace platform {

namespace {

// These limits cap the 32-bit units requested per property: 4096 window ids in the stacking list,
// 64 state atoms and 32 type atoms.
constexpr std::uint32_t maxListUnits = 4096;
constexpr std::uint32_t maxClassUnits = 64;  // 256 bytes of WM_CLASS
constexpr std::uint32_t maxStateUnits = 64;
constexpr std::uint32_t maxTypeUnits = 32;
// A _NET_WM_DESKTOP of 0xFFFFFFFF marks a window shown on every desktop, so it always passes the
// desktop filter.
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

// Waits for one reply of any request kind and frees any error returned through the out pointer.
// The reply is wrapped so free() releases it; a failed request yields an empty pointer.
template <typename Reply, typename Cookie, typename F>
XcbReply<Reply> take(xcb_connection_t* c, Cookie cookie, F replyFn) {
    xcb_generic_error_t* error = nullptr;
    XcbReply<Reply> r{replyFn(c, cookie, &error)};
    std::free(error);
    return r;
}

// The class half of WM_CLASS ("instance\0class\0"), without trusting the terminators.
std::string wmClass(const std::optional<std::string>& value) {
    // Example: "xterm\0XTerm\0" splits at index 5, rest is "XTerm\0", and the result is "XTerm".
    // Without a second NUL the rest is taken whole. A value with no NUL at all gives the empty
    // string.
    if (!value) return "";
    const std::size_t split = value->find('\0');
    if (split == std::string::npos) return "";
    const std::string rest = value->substr(split + 1);
    return rest.substr(0, rest.find('\0'));
}

// An absent property counts as not containing the atom.
bool hasAtom(const std::optional<std::vector<std::uint32_t>>& atoms, xcb_atom_t a) {
    return atoms && std::find(atoms->begin(), atoms->end(), a) != atoms->end();
}

// The per-window requests that are repeated on every look.
struct LiveCookies {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t state, desktop, opacity, frameExtents, shadowExtents;
};

struct LiveFacts {
    bool viewable = false;
    bool overrideRedirect = false;
    bool inputOnly = false;
    Rect pixels;  // the window as the user sees it, root pixels
    std::optional<std::vector<std::uint32_t>> state;
    std::optional<std::uint32_t> desktop;
    std::optional<double> alpha;
};

// Only sends requests; nothing blocks here. The window's origin (0,0) is translated into root
// coordinates, so reparented windows get root-relative positions.
LiveCookies requestLive(const XcbConnection& xcb, xcb_window_t w) {
    xcb_connection_t* c = xcb.raw();
    return {xcb_get_window_attributes(c, w),
            xcb_get_geometry(c, w),
            xcb_translate_coordinates(c, w, xcb.root(), 0, 0),
            xcb.requestProperty(w, xcb.atom(Atom::netWmState), XCB_ATOM_ATOM, maxStateUnits),
            xcb.requestProperty(w, xcb.atom(Atom::netWmDesktop), XCB_ATOM_CARDINAL, 1),
            xcb.requestProperty(w, xcb.atom(Atom::netWmWindowOpacity), XCB_ATOM_CARDINAL, 1),
            xcb.requestProperty(w, xcb.atom(Atom::netFrameExtents), XCB_ATOM_CARDINAL, 4),
            xcb.requestProperty(w, xcb.atom(Atom::gtkFrameExtents), XCB_ATOM_CARDINAL, 4)};
}

// Reads every reply (so none is left behind); nullopt when the window is gone.
std::optional<LiveFacts> collectLive(const XcbConnection& xcb, const LiveCookies& k) {
    xcb_connection_t* c = xcb.raw();
    auto attributes = take<xcb_get_window_attributes_reply_t>(c, k.attributes, xcb_get_window_attributes_reply);
    auto geometry = take<xcb_get_geometry_reply_t>(c, k.geometry, xcb_get_geometry_reply);
    auto origin = take<xcb_translate_coordinates_reply_t>(c, k.origin, xcb_translate_coordinates_reply);
    auto state = XcbConnection::cardinals(xcb.property(k.state).get(), XCB_ATOM_ATOM);
    auto desktop = XcbConnection::cardinals(xcb.property(k.desktop).get(), XCB_ATOM_CARDINAL);
    auto opacity = XcbConnection::cardinals(xcb.property(k.opacity).get(), XCB_ATOM_CARDINAL);
    auto frameExtents = XcbConnection::cardinals(xcb.property(k.frameExtents).get(), XCB_ATOM_CARDINAL);
    auto shadowExtents = XcbConnection::cardinals(xcb.property(k.shadowExtents).get(), XCB_ATOM_CARDINAL);
    // Only the three core replies decide whether the window still exists; a missing property
    // merely leaves its fact empty.
    if (!attributes || !geometry || !origin) return std::nullopt;

    LiveFacts f;
    f.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    f.overrideRedirect = attributes->override_redirect != 0;
    f.inputOnly = attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
    // The client rectangle takes the translated origin and the geometry size; windowFrame then
    // adjusts it with whichever of the frame and GTK extents were present.
    const Rect client{double(origin->dst_x), double(origin->dst_y), double(geometry->width), double(geometry->height)};
    f.pixels = X11Geometry::windowFrame(client, frameExtents ? &*frameExtents : nullptr,
                                        shadowExtents ? &*shadowExtents : nullptr);
    f.state = std::move(state);
    if (desktop && !desktop->empty()) f.desktop = (*desktop)[0];
    // Opacity is a fraction of the full 32-bit range: 0xFFFFFFFF gives 1.0 and 0x80000000 about
    // 0.5.
    if (opacity && !opacity->empty()) f.alpha = double((*opacity)[0]) / double(0xFFFFFFFFu);
    return f;
}

} // namespace

X11WindowList::X11WindowList(const XcbConnection& xcb) : xcb(xcb) {
    // XRes support is checked once here. Without it, windows lacking _NET_WM_PID keep no pid.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(xcb.raw(), &xcb_res_id);
    hasXRes = ext && ext->present;
}

// Returns 1 for an auxiliary type listed before any normal or dialog type, else 0. For example,
// [DOCK, NORMAL] gives 1, [NORMAL, DOCK] gives 0, and an absent or unknown list gives 0.
int X11WindowList::layerOf(const std::vector<std::uint32_t>* types) const {
    if (!types) return 0;
    // Types come in order of preference; the first one we know decides.
    for (std::uint32_t t : *types) {
        if (t == xcb.atom(Atom::typeNormal) || t == xcb.atom(Atom::typeDialog)) return 0;
        for (Atom a : {Atom::typeDesktop, Atom::typeDock, Atom::typeToolbar, Atom::typeMenu, Atom::typeUtility,
                       Atom::typeSplash, Atom::typeNotification, Atom::typeDropdownMenu, Atom::typePopupMenu,
                       Atom::typeTooltip, Atom::typeCombo, Atom::typeDnd})
            if (t == xcb.atom(a)) return 1;
    }
    return 0;
}

std::optional<std::vector<RawWindow>> X11WindowList::list(const PixelMapping& mapping) {
    xcb_connection_t* c = xcb.raw();
    const xcb_window_t root = xcb.root();
    // The counter is reset first, so an early nullopt reports only the trips made by this call.
    roundTrips = 0;
    if (xcb.failed()) return std::nullopt;

    // The three root properties are requested together and cost a single round trip.
    const auto checkCookie = xcb.requestProperty(root, xcb.atom(Atom::netSupportingWmCheck), XCB_ATOM_WINDOW, 1);
    const auto stackingCookie =
        xcb.requestProperty(root, xcb.atom(Atom::netClientListStacking), XCB_ATOM_WINDOW, maxListUnits);
    const auto desktopCookie = xcb.requestProperty(root, xcb.atom(Atom::netCurrentDesktop), XCB_ATOM_CARDINAL, 1);
    const auto check = XcbConnection::cardinals(xcb.property(checkCookie).get(), XCB_ATOM_WINDOW);
    auto stacking = XcbConnection::cardinals(xcb.property(stackingCookie).get(), XCB_ATOM_WINDOW);
    const auto desktop = XcbConnection::cardinals(xcb.property(desktopCookie).get(), XCB_ATOM_CARDINAL);
    ++roundTrips;
    if (xcb.failed()) return std::nullopt;

    // Bottom to top.
    std::vector<std::uint32_t> order;
    // A window manager counts as present only when _NET_SUPPORTING_WM_CHECK names a window and the
    // stacking list was readable. Otherwise the root's children stand in for the stacking list.
    const bool managed = check && !check->empty() && stacking;
    if (managed) {
        order = std::move(*stacking);
    } else {
        auto tree = take<xcb_query_tree_reply_t>(c, xcb_query_tree(c, root), xcb_query_tree_reply);
        ++roundTrips;
        if (!tree) return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        order.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    // Both sources run bottom to top; reversing gives the front-to-back order the output keeps.
    std::reverse(order.begin(), order.end());
    // Own overlay windows are dropped before any per-window request is sent, so they cost no
    // traffic.
    std::erase_if(order, [this](std::uint32_t w) { return own.contains(w); });
    // Without a window manager nobody keeps desktops: no desktop check.
    const bool checkDesktop = managed && desktop && !desktop->empty();
    const std::uint32_t current = checkDesktop ? (*desktop)[0] : 0;

    struct StableCookies {
        xcb_get_property_cookie_t wmClass, pid, type;
    };
    std::vector<LiveCookies> live;
    std::vector<std::optional<StableCookies>> stable;
    live.reserve(order.size());
    stable.reserve(order.size());
    for (std::uint32_t w : order) {
        live.push_back(requestLive(xcb, w));
        // Cached ids still get an empty slot in stable, so every index stays aligned with order
        // and live.
        if (cache.contains(w)) {
            stable.emplace_back();
        } else {
            stable.push_back(StableCookies{
                xcb.requestProperty(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, maxClassUnits),
                xcb.requestProperty(w, xcb.atom(Atom::netWmPid), XCB_ATOM_CARDINAL, 1),
                xcb.requestProperty(w, xcb.atom(Atom::netWmWindowType), XCB_ATOM_ATOM, maxTypeUnits)});
        }
    }

    std::vector<std::optional<LiveFacts>> facts;
    facts.reserve(order.size());
    std::vector<std::uint32_t> needPid;
    // Replies are read in request order for each window. The stable replies are read even for a
    // window that has vanished, so none is left queued.
    for (std::size_t i = 0; i < order.size(); ++i) {
        facts.push_back(collectLive(xcb, live[i]));
        if (!stable[i]) continue;
        const auto cls = XcbConnection::bytes(xcb.property(stable[i]->wmClass).get(), XCB_ATOM_STRING);
        const auto pid = XcbConnection::cardinals(xcb.property(stable[i]->pid).get(), XCB_ATOM_CARDINAL);
        const auto types = XcbConnection::cardinals(xcb.property(stable[i]->type).get(), XCB_ATOM_ATOM);
        if (!facts.back()) continue;  // gone: nothing to remember
        Stable s;
        s.owner = wmClass(cls);
        // PIDs above 0x7FFFFFFF would turn negative as int32, so they are discarded and treated as
        // missing.
        if (pid && !pid->empty() && (*pid)[0] <= 0x7FFFFFFF) s.pid = static_cast<std::int32_t>((*pid)[0]);
        s.layer = layerOf(types ? &*types : nullptr);
        // A window without a usable _NET_WM_PID is queued for the XRes lookup below.
        if (!s.pid) needPid.push_back(order[i]);
        cache[order[i]] = std::move(s);
    }
    // All per-window replies together count as one round trip, however many windows there are.
    if (!order.empty()) ++roundTrips;

    // Clients that set no _NET_WM_PID: ask the server which local process owns the connection.
    if (hasXRes && !needPid.empty()) {
        std::vector<xcb_res_query_client_ids_cookie_t> cookies;
        for (std::uint32_t w : needPid) {
            // Asks for the local process id of the client that owns window w.
            const xcb_res_client_id_spec_t client{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            cookies.push_back(xcb_res_query_client_ids(c, 1, &client));
        }
        for (std::size_t i = 0; i < needPid.size(); ++i) {
            auto r = take<xcb_res_query_client_ids_reply_t>(c, cookies[i], xcb_res_query_client_ids_reply);
            if (!r) continue;
            // Several ids may come back. Only values tagged with the PID mask and at least one
            // word long are used, and a later one overwrites an earlier one.
            for (auto it = xcb_res_query_client_ids_ids_iterator(r.get()); it.rem; xcb_res_client_id_value_next(&it)) {
                if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
                if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
                const std::uint32_t pid = *xcb_res_client_id_value_value(it.data);
                if (pid <= 0x7FFFFFFF) cache[needPid[i]].pid = static_cast<std::int32_t>(pid);
            }
        }
        ++roundTrips;
    }

    std::vector<RawWindow> out;
    // kept receives every cached id whose window is still alive, including those filtered out
    // below as unmapped, hidden or on another desktop, so their stable facts survive to the next
    // call.
    std::unordered_map<std::uint32_t, Stable> kept;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t w = order[i];
        if (!facts[i]) continue;
        const LiveFacts& f = *facts[i];
        const auto cached = cache.find(w);
        if (cached == cache.end()) continue;
        kept.insert(*cached);
        if (!f.viewable) continue;
        // Without a window manager, override-redirect popups and input-only windows appear among
        // the root's children and are skipped. With a manager, these two checks are not applied.
        if (!managed && (f.overrideRedirect || f.inputOnly)) continue;
        if (hasAtom(f.state, xcb.atom(Atom::netWmStateHidden))) continue;
        // Example with current desktop 2: a window on desktop 1 is skipped, while windows on 2, on
        // 0xFFFFFFFF, or with no _NET_WM_DESKTOP are kept.
        if (checkDesktop && f.desktop && *f.desktop != allDesktops && *f.desktop != current) continue;
        RawWindow raw;
        raw.id = w;
        // _NET_WM_STATE_ABOVE puts any window in layer 1, whatever its type.
        raw.layer = hasAtom(f.state, xcb.atom(Atom::netWmStateAbove)) ? 1 : cached->second.layer;
        raw.serverBounds = X11Geometry::serverBounds(f.pixels, mapping);
        raw.alpha = f.alpha;
        // A window with no known pid reports 0.
        raw.pid = cached->second.pid.value_or(0);
        raw.owner = cached->second.owner;
        out.push_back(std::move(raw));
    }
    cache = std::move(kept);  // ids that left the list are forgotten
    return out;
}

// Applies list()'s hidden, mapped and desktop rules to one window in one round trip. Here a
// manager is assumed from the check property alone; the own, override-redirect and input-only
// filters are skipped, and neither the cache nor roundTrips changes.
std::optional<RawLiveWindow> X11WindowList::info(std::uint32_t id, const PixelMapping& mapping) {
    if (xcb.failed()) return std::nullopt;
    const xcb_window_t root = xcb.root();
    const auto checkCookie = xcb.requestProperty(root, xcb.atom(Atom::netSupportingWmCheck), XCB_ATOM_WINDOW, 1);
    const auto desktopCookie = xcb.requestProperty(root, xcb.atom(Atom::netCurrentDesktop), XCB_ATOM_CARDINAL, 1);
    const LiveCookies cookies = requestLive(xcb, id);
    const auto check = XcbConnection::cardinals(xcb.property(checkCookie).get(), XCB_ATOM_WINDOW);
    const auto desktop = XcbConnection::cardinals(xcb.property(desktopCookie).get(), XCB_ATOM_CARDINAL);
    const auto f = collectLive(xcb, cookies);
    if (!f) return std::nullopt;
    const bool managed = check && !check->empty();
    bool onScreen = f->viewable && !hasAtom(f->state, xcb.atom(Atom::netWmStateHidden));
    if (managed && desktop && !desktop->empty() && f->desktop && *f->desktop != allDesktops &&
        *f->desktop != (*desktop)[0])
        onScreen = false;
    return RawLiveWindow{onScreen, X11Geometry::serverBounds(f->pixels, mapping)};
}

} // namespace platform
