#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Replies and events from xcb are malloc'd.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

// The atoms the desktop layer reads; interned once per connection in one batch.
enum class Atom : std::size_t {
    netSupportingWmCheck,
    netClientList,
    netClientListStacking,
    netCurrentDesktop,
    netWorkarea,
    netWmDesktop,
    netWmState,
    netWmStateHidden,
    netWmStateAbove,
    netWmWindowType,
    typeNormal,
    typeDialog,
    typeDesktop,
    typeDock,
    typeToolbar,
    typeMenu,
    typeUtility,
    typeSplash,
    typeNotification,
    typeDropdownMenu,
    typePopupMenu,
    typeTooltip,
    typeCombo,
    typeDnd,
    netWmWindowOpacity,
    netWmPid,
    netFrameExtents,
    gtkFrameExtents,
    netWmStrut,
    netWmStrutPartial,
    count
};

// A private connection to the X server, separate from Qt's, so its event selections and
// errors are its own. Errors come back through each reply; nothing here ever aborts.
class XcbConnection {
public:
    // null when no server answers on that display (nullptr: $DISPLAY).
    static std::unique_ptr<XcbConnection> open(const char* display = nullptr);
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* raw() const { return conn; }
    xcb_window_t root() const { return rootWindow; }
    double rootWidth() const;
    double rootHeight() const;
    xcb_atom_t atom(Atom a) const { return atoms[static_cast<std::size_t>(a)]; }
    bool failed() const { return xcb_connection_has_error(conn) != 0; }

    // A property request; the reply is read with the helpers below. maxUnits caps what another
    // client's property may make us read (in 32-bit units, as the protocol counts).
    xcb_get_property_cookie_t requestProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                              std::uint32_t maxUnits) const;
    XcbReply<xcb_get_property_reply_t> property(xcb_get_property_cookie_t) const;

    // The 32-bit values of a reply of the given type, nullopt when absent or of another kind.
    static std::optional<std::vector<std::uint32_t>> cardinals(const xcb_get_property_reply_t*, xcb_atom_t type);
    // The bytes of an 8-bit reply of the given type.
    static std::optional<std::string> bytes(const xcb_get_property_reply_t*, xcb_atom_t type);

    // One round trip: after it, every event the server sent before is in xcb's queue.
    void sync() const;

private:
    XcbConnection(xcb_connection_t*, int screen);

    xcb_connection_t* conn;
    xcb_window_t rootWindow = 0;
    std::uint16_t rootW = 0, rootH = 0;
    std::array<xcb_atom_t, static_cast<std::size_t>(Atom::count)> atoms{};
};

} // namespace platform
