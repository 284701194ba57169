#include "platform/x11/X11Activity.h"

#include <xcb/dpms.h>
#include <xcb/res.h>
#include <xcb/screensaver.h>
#include <xcb/xinput.h>

#include <span>
#include <string_view>

#include "platform/x11/XSettings.h"

namespace platform {

namespace {

// Caps on what another client's property may make us read, in 32-bit units.
constexpr std::uint32_t maxIdUnits = 64;        // 256 bytes of an application id or WM_CLASS
constexpr std::uint32_t maxSettingsUnits = 16384;  // 64 KiB of XSETTINGS

template <typename Reply, typename Cookie, typename Fn>
XcbReply<Reply> take(xcb_connection_t* c, Cookie cookie, Fn fn) {
    return XcbReply<Reply>{fn(c, cookie, nullptr)};
}

bool present(xcb_connection_t* c, xcb_extension_t* ext) {
    const xcb_query_extension_reply_t* r = xcb_get_extension_data(c, ext);
    return r && r->present;
}

// ASCII only: the locale must not change what an id means.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

// One string of a property, cut at the first NUL if there is one.
std::optional<std::string> firstString(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    std::string s = value->substr(0, value->find('\0'));
    if (s.empty()) return std::nullopt;
    return s;
}

}  // namespace

X11Activity::X11Activity(const XcbConnection& connection) : xcb(connection) {
    xcb_connection_t* c = xcb.raw();
    const std::string_view names[extraCount] = {"_NET_ACTIVE_WINDOW", "_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE",
                                                "UTF8_STRING",        "_XSETTINGS_S0",       "_XSETTINGS_SETTINGS"};
    xcb_intern_atom_cookie_t cookies[extraCount];
    for (int i = 0; i < extraCount; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(names[i].size()), names[i].data());

    hasSaver = present(c, &xcb_screensaver_id);
    hasDpms = present(c, &xcb_dpms_id);
    hasXRes = present(c, &xcb_res_id);
    if (present(c, &xcb_input_id)) {
        auto version = take<xcb_input_xi_query_version_reply_t>(c, xcb_input_xi_query_version(c, 2, 2),
                                                                xcb_input_xi_query_version_reply);
        if (version && version->major_version >= 2) {
            xinputOpcode = xcb_get_extension_data(c, &xcb_input_id)->major_opcode;
            // Master devices only: selecting every device delivers each key from the physical
            // keyboard and again from its master, and would count it twice.
            struct {
                xcb_input_event_mask_t head;
                std::uint32_t mask;
            } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS};
            xcb_void_cookie_t done = xcb_input_xi_select_events_checked(c, xcb.root(), 1, &select.head);
            XcbReply<xcb_generic_error_t> error{xcb_request_check(c, done)};
            hasKeys = !error;
        }
    }
    for (int i = 0; i < extraCount; ++i) {
        auto r = take<xcb_intern_atom_reply_t>(c, cookies[i], xcb_intern_atom_reply);
        atoms[i] = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
}

bool X11Activity::handle(const xcb_generic_event_t* e) {
    if (!hasKeys || (e->response_type & 0x7F) != XCB_GE_GENERIC) return false;
    const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
    if (ge->extension != xinputOpcode) return false;
    if (ge->event_type == XCB_INPUT_RAW_KEY_PRESS) ++keys;  // unsigned: wraps by design
    return true;
}

bool X11Activity::isActiveWindowChange(const xcb_generic_event_t* e) const {
    if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    return p->window == xcb.root() && atoms[activeWindow] != XCB_ATOM_NONE && p->atom == atoms[activeWindow];
}

std::optional<double> X11Activity::idleSeconds() {
    if (!hasSaver) return std::nullopt;
    xcb_connection_t* c = xcb.raw();
    auto r = take<xcb_screensaver_query_info_reply_t>(c, xcb_screensaver_query_info(c, xcb.root()),
                                                      xcb_screensaver_query_info_reply);
    if (!r) return std::nullopt;
    return r->ms_since_user_input / 1000.0;
}

std::optional<std::uint32_t> X11Activity::keyDownCount() const {
    if (!hasKeys) return std::nullopt;
    return keys;
}

std::optional<std::int32_t> X11Activity::pidOf(xcb_window_t window, const xcb_get_property_reply_t* netWmPid) {
    if (const auto pid = XcbConnection::cardinals(netWmPid, XCB_ATOM_CARDINAL); pid && !pid->empty()) {
        if ((*pid)[0] <= 0x7FFFFFFF) return static_cast<std::int32_t>((*pid)[0]);
    }
    if (!hasXRes) return std::nullopt;
    xcb_connection_t* c = xcb.raw();
    const xcb_res_client_id_spec_t client{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto r = take<xcb_res_query_client_ids_reply_t>(c, xcb_res_query_client_ids(c, 1, &client),
                                                    xcb_res_query_client_ids_reply);
    if (!r) return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(r.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
        const std::uint32_t pid = *xcb_res_client_id_value_value(it.data);
        if (pid <= 0x7FFFFFFF) return static_cast<std::int32_t>(pid);
    }
    return std::nullopt;
}

std::optional<FrontApp> X11Activity::frontApp() {
    if (atoms[activeWindow] == XCB_ATOM_NONE) return std::nullopt;
    const auto active = XcbConnection::cardinals(
        xcb.property(xcb.requestProperty(xcb.root(), atoms[activeWindow], XCB_ATOM_WINDOW, 1)).get(), XCB_ATOM_WINDOW);
    if (!active || active->empty() || (*active)[0] == XCB_WINDOW_NONE) return std::nullopt;
    const xcb_window_t w = (*active)[0];

    const auto pidCookie = xcb.requestProperty(w, xcb.atom(Atom::netWmPid), XCB_ATOM_CARDINAL, 1);
    const auto gtkCookie = xcb.requestProperty(w, atoms[gtkApplicationId], atoms[utf8String], maxIdUnits);
    const auto kdeCookie = xcb.requestProperty(w, atoms[kdeDesktopFile], atoms[utf8String], maxIdUnits);
    const auto classCookie = xcb.requestProperty(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, maxIdUnits);
    const auto pidReply = xcb.property(pidCookie);
    const auto gtk = XcbConnection::bytes(xcb.property(gtkCookie).get(), atoms[utf8String]);
    const auto kde = XcbConnection::bytes(xcb.property(kdeCookie).get(), atoms[utf8String]);
    const auto cls = XcbConnection::bytes(xcb.property(classCookie).get(), XCB_ATOM_STRING);
    // A window that went away answers nothing at all: no application.
    if (!pidReply && !cls && !gtk && !kde) return std::nullopt;
    return FrontApp{pidOf(w, pidReply.get()).value_or(0), appId(gtk, kde, cls)};
}

std::string X11Activity::appId(const std::optional<std::string>& gtkApplicationId,
                               const std::optional<std::string>& kdeDesktopFile,
                               const std::optional<std::string>& wmClass) {
    if (auto id = firstString(gtkApplicationId)) return lower(*id);
    if (auto id = firstString(kdeDesktopFile)) return lower(*id);
    if (!wmClass) return "";
    // "instance\0class\0", without trusting the terminators.
    const std::string& v = *wmClass;
    const std::size_t split = v.find('\0');
    const std::string instance = v.substr(0, split);
    std::string cls;
    if (split != std::string::npos) cls = v.substr(split + 1, v.find('\0', split + 1) - split - 1);
    if (instance.empty() && cls.empty()) return "";
    if (cls.empty()) return lower(instance);
    if (instance.empty()) return lower(cls);
    return lower(instance + "." + cls);
}

std::optional<bool> X11Activity::reduceMotionFromXSettings() {
    if (atoms[xsettingsSelection] == XCB_ATOM_NONE || atoms[xsettingsSettings] == XCB_ATOM_NONE) return std::nullopt;
    xcb_connection_t* c = xcb.raw();
    auto owner = take<xcb_get_selection_owner_reply_t>(c, xcb_get_selection_owner(c, atoms[xsettingsSelection]),
                                                       xcb_get_selection_owner_reply);
    if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;
    const auto reply = xcb.property(
        xcb.requestProperty(owner->owner, atoms[xsettingsSettings], atoms[xsettingsSettings], maxSettingsUnits));
    const auto blob = XcbConnection::bytes(reply.get(), atoms[xsettingsSettings]);
    if (!blob) return std::nullopt;
    const auto animations = XSettings::integer(
        std::span(reinterpret_cast<const std::uint8_t*>(blob->data()), blob->size()), "Gtk/EnableAnimations");
    if (!animations) return std::nullopt;
    return *animations == 0;
}

std::optional<bool> X11Activity::displaysAsleep() {
    if (!hasSaver && !hasDpms) return std::nullopt;
    xcb_connection_t* c = xcb.raw();
    xcb_dpms_info_cookie_t dpmsCookie{};
    xcb_screensaver_query_info_cookie_t saverCookie{};
    if (hasDpms) dpmsCookie = xcb_dpms_info(c);
    if (hasSaver) saverCookie = xcb_screensaver_query_info(c, xcb.root());
    bool asleep = false;
    bool known = false;
    if (hasDpms) {
        if (auto r = take<xcb_dpms_info_reply_t>(c, dpmsCookie, xcb_dpms_info_reply)) {
            known = true;
            if (r->state && r->power_level != XCB_DPMS_DPMS_MODE_ON) asleep = true;
        }
    }
    if (hasSaver) {
        if (auto r = take<xcb_screensaver_query_info_reply_t>(c, saverCookie, xcb_screensaver_query_info_reply)) {
            known = true;
            if (r->state == XCB_SCREENSAVER_STATE_ON) asleep = true;
        }
    }
    if (!known) return std::nullopt;
    return asleep;
}

}  // namespace platform
