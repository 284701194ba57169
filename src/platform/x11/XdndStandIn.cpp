/*
 * Plays the drop-target side of XDND for one overlay window, driven by client messages and
 * selection notifications forwarded by the caller. Enter records the source, its version and
 * whether the URI list type is offered. Each position asks the overlay's input whether a drop fits
 * there and answers with a status. A drop is refused at once, delivered with no paths, or fetched
 * through a selection conversion that ends in selectionNotify. The desktop is held weakly, and
 * every handler returns early once it is gone.
 */
#include "platform/x11/XdndStandIn.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/OverlayInput.h"
#include "platform/x11/DroppedUrls.h"
#include "platform/x11/X11Overlay.h"
#include "platform/x11/X11OverlayDesktop.h"

namespace platform {

namespace {

// More than any list of dropped files; a longer (or incremental) transfer is refused.
constexpr std::uint32_t maxUriListBytes = 1u << 20;
constexpr std::uint32_t maxOfferedTypes = 256;

void sendMessage(xcb_connection_t* c, xcb_window_t to, xcb_atom_t type, const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = to;
    m.type = type;
    std::copy(data.begin(), data.end(), m.data.data32);
    // With an empty event mask, the server delivers the message to the client that created the
    // target window. The flush sends it at once, since no reply follows to force it out.
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
    xcb_flush(c);
}

}  // namespace

XdndStandIn::XdndStandIn(X11Overlay& panel, std::weak_ptr<X11OverlayDesktop> desktop, xcb_window_t window)
    : panel(panel), shared(std::move(desktop)), window(window) {}

void XdndStandIn::reset() {
    source = XCB_NONE;
    version = 0;
    uriListOffered = false;
    accepted = false;
    fetching = false;
}

void XdndStandIn::clientMessage(const xcb_client_message_event_t* m) {
    auto desktop = shared.lock();
    if (!desktop || m->format != 32) return;
    const XdndAtoms& a = desktop->xdnd();
    const std::uint32_t* l = m->data.data32;
    if (m->type == a.enter) {
        reset();
        source = l[0];
        // The protocol version sits in the top byte of the second word.
        version = l[1] >> 24;
        readTypes(*desktop, l);
        return;
    }
    // Messages arriving before an enter, or from any other source, are ignored.
    if (source == XCB_NONE || l[0] != source) return;  // not the drag under way
    if (m->type == a.position) {
        // Positions that arrive while the selection is being fetched are ignored, so at keeps the
        // drop point.
        if (fetching) return;
        // The root position is packed with x in the high 16 bits and y in the low 16.
        at = panel.toPoint(l[2] >> 16, l[2] & 0xFFFF);
        OverlayInput* in = panel.input();
        accepted = in && in->overlayCanDrop(at);
        answerPosition(*desktop, accepted);
    } else if (m->type == a.leave) {
        reset();
    } else if (m->type == a.drop) {
        if (fetching) return;
        if (!accepted) {
            // A refused drop gets finished with flags 0 and no action, so the source can end its
            // drag.
            sendMessage(desktop->conn(), source, a.finished, {window, 0, XCB_NONE, 0, 0});
            reset();
        } else if (!uriListOffered) {
            deliver(*desktop, {});
        } else {
            fetching = true;
            // Version 0 carries no timestamp in the drop message, so the current time is used
            // instead.
            const xcb_timestamp_t time = version >= 1 ? l[2] : XCB_CURRENT_TIME;
            xcb_convert_selection(desktop->conn(), window, a.selection, a.uriList, a.transfer, time);
            xcb_flush(desktop->conn());
        }
    }
}

void XdndStandIn::selectionNotify(const xcb_selection_notify_event_t* e) {
    auto desktop = shared.lock();
    if (!desktop || !fetching) return;
    const XdndAtoms& a = desktop->xdnd();
    if (e->requestor != window || e->selection != a.selection) return;
    fetching = false;
    if (e->property == XCB_NONE) {  // the source had nothing to give
        deliver(*desktop, {});
        return;
    }
    xcb_connection_t* c = desktop->conn();
    XcbReply<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        c, xcb_get_property(c, 1, window, e->property, XCB_GET_PROPERTY_TYPE_ANY, 0, maxUriListBytes / 4), nullptr)};
    xcb_delete_property(c, window, e->property);  // also when too long to have been deleted by the read
    xcb_flush(c);
    std::vector<std::string> paths;
    // Only a complete 8-bit value is parsed. An incremental transfer, or one with bytes beyond the
    // cap, yields no paths, but finished is still sent.
    if (reply && reply->format == 8 && reply->type != a.incr && reply->bytes_after == 0) {
        const QByteArray text(static_cast<const char*>(xcb_get_property_value(reply.get())),
                              xcb_get_property_value_length(reply.get()));
        paths = DroppedUrls::localPaths(DroppedUrls::parseUriList(text));
    }
    deliver(*desktop, std::move(paths));
}

// Bit 0 of the flags means accepted; the action is copy when accepting and None otherwise.
void XdndStandIn::answerPosition(const X11OverlayDesktop& desktop, bool accept) {
    const XdndAtoms& a = desktop.xdnd();
    // No answer rectangle and bit 1 set: the cat moves, so every position is asked afresh.
    sendMessage(desktop.conn(), source, a.status,
                {window, (accept ? 1u : 0u) | 2u, 0, 0, accept ? a.actionCopy : xcb_atom_t{XCB_NONE}});
}

void XdndStandIn::readTypes(const X11OverlayDesktop& desktop, const std::uint32_t* l) {
    const XdndAtoms& a = desktop.xdnd();
    if (l[1] & 1) {  // more than three types: the source lists them on its window
        const XcbConnection& xcb = desktop.connection();
        // Reading the source's type list blocks for one round trip.
        const auto types = XcbConnection::cardinals(
            xcb.property(xcb.requestProperty(source, a.typeList, XCB_ATOM_ATOM, maxOfferedTypes)).get(), XCB_ATOM_ATOM);
        uriListOffered = types && std::find(types->begin(), types->end(), a.uriList) != types->end();
    } else {
        // Without the list flag, only words 2 to 4 are searched.
        uriListOffered = std::find(l + 2, l + 5, a.uriList) != l + 5;
    }
}

void XdndStandIn::deliver(const X11OverlayDesktop& desktop, std::vector<std::string> paths) {
    // Everything the answer needs is taken first: the input call may end the panel and this.
    const xcb_window_t to = source, self = window;
    const xcb_atom_t finished = desktop.xdnd().finished, copy = desktop.xdnd().actionCopy;
    const Point point = at;
    OverlayInput* in = panel.input();
    reset();
    const bool taken = in && in->overlayDrop(paths, point);
    // Finished reports success with the copy action only when the input accepted the drop.
    sendMessage(desktop.conn(), to, finished, {self, taken ? 1u : 0u, taken ? copy : xcb_atom_t{XCB_NONE}, 0, 0});
}

}  // namespace platform
