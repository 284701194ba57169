/*
 * Implements the platform interface for an X11 session over a private xcb connection. Root
 * property, configure and RandR events arrive through the socket notifier, or they are drained
 * after each query that waited for a reply. handle turns each event into a pending flag, and
 * scheduleDelivery folds a burst of them into one deliver on the next loop turn, which tells
 * listeners of front-app, desktop and screen changes. Screen facts come from a cached layout that
 * screen events drop. Queries go to helper objects, and queued events are drained after each,
 * because xcb may have read events while it waited.
 */
#include "platform/x11/X11Platform.h"

#include <QApplication>

#include <QSocketNotifier>
#include <QTimer>

#include <xcb/randr.h>

#include <cmath>
#include <ctime>
#include <utility>
#include <unistd.h>

#include "platform/x11/DesktopAnimations.h"
#include "platform/x11/PowerSupply.h"
#include "platform/x11/PulseFacts.h"
#include "platform/x11/QtTimers.h"
#include "platform/x11/SleepWatch.h"
#include "platform/x11/X11Activity.h"
#include "platform/x11/X11Overlay.h"
#include "platform/x11/X11OverlayDesktop.h"
#include "platform/x11/X11Session.h"

namespace platform {

std::unique_ptr<X11Platform> X11Platform::create() { return create(std::nullopt); }

std::unique_ptr<X11Platform> X11Platform::create(const std::optional<QString>& sleepBus) {
    auto xcb = XcbConnection::open();
    // Without a connection nothing else is built.
    if (!xcb) return nullptr;
    return std::unique_ptr<X11Platform>(new X11Platform(std::move(xcb), sleepBus));
}

X11Platform::X11Platform(std::unique_ptr<XcbConnection> connection, const std::optional<QString>& sleepBus)
    : xcb(std::move(connection)), screenReader(*xcb), windows(*xcb) {
    // Event masks are per client: this selection leaves Qt's own connection untouched.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                               XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(xcb->raw(), xcb->root(), XCB_CW_EVENT_MASK, &mask);
    // Read once here so the first desktop event reports only a real change.
    currentDesktop = readCurrentDesktop();
    activity = std::make_unique<X11Activity>(*xcb);
    // Seeds lastFront so that deliverFrontApp reports only real changes.
    lastFront = activity->frontApp();
    // After asking the activity object, the sleep probe drains what xcb read while it waited; the
    // socket notifier fires only for unread data, so those events would otherwise sit in the
    // queue.
    sleepWatch = std::make_unique<SleepWatch>(
        [this] {
            auto asleep = activity->displaysAsleep();
            drainQueued();
            return asleep;
        },
        listenerList, sleepBus);
    // Starts held if the screens already sleep, since no screensSlept arrives for a state that
    // began earlier.
    frameLinks.setHeld(sleepWatch->asleep());
    linkHoldSubscription = listenerList.add(linkHold);
    pulse = std::make_unique<PulseFacts>(ownPid(), [this] { return mediaTime(); },
                                         [this] { listenerList.audioOutputChanged(); });
    // First sample for cpuLoad, which needs two readings to give a load.
    lastCpu = ProcStat::read();
    notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(xcb->raw()), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &context, [this] { readEvents(); });
    // Sends the root event mask to the server now rather than with some later request.
    xcb_flush(xcb->raw());
}

// Teardown runs in a set order: the notifier goes first so no read starts partway through, then
// pulse and the sleep watch, whose callbacks use this object and activity, and activity last.
X11Platform::~X11Platform() {
    notifier.reset();
    pulse.reset();
    sleepWatch.reset();
    activity.reset();
}

void X11Platform::readEvents() {
    // Reads from the socket until nothing is left; each event comes from xcb as a malloc'ed block
    // and is freed here.
    while (xcb_generic_event_t* e = xcb_poll_for_event(xcb->raw())) {
        handle(e);
        std::free(e);
    }
}

void X11Platform::drainQueued() {
    // Handles only what xcb has already buffered and never reads the socket, so it is cheap after
    // any reply.
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(xcb->raw())) {
        handle(e);
        std::free(e);
    }
}

void X11Platform::handle(const xcb_generic_event_t* e) {
    // The high bit marks events sent by another client; masking it treats them like server events.
    const std::uint8_t type = e->response_type & 0x7F;
    if (type == 0) return;  // an error of an unchecked request: a window that went away
    // The activity object looks first and consumes what it handles; an active-window change only
    // marks the front app as pending.
    if (activity && activity->handle(e)) return;
    if (activity && activity->isActiveWindowChange(e)) {
        frontPending = true;
        scheduleDelivery();
        return;
    }
    // Only root properties for the current desktop, the work area or the resource database matter;
    // the resource database counts as a screen change because the scale comes from its Xft.dpi.
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window != xcb->root()) return;
        if (p->atom == xcb->atom(Atom::netCurrentDesktop)) {
            desktopPending = true;
        } else if (p->atom == xcb->atom(Atom::netWorkarea) || p->atom == XCB_ATOM_RESOURCE_MANAGER) {
            screensPending = true;
        } else {
            return;
        }
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        // Only the root's own size; other windows' moves come through the window list.
        if (reinterpret_cast<const xcb_configure_notify_event_t*>(e)->window != xcb->root()) return;
        screensPending = true;
    } else if (screenReader.hasRandr() && (type == screenReader.randrEventBase() + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                                            type == screenReader.randrEventBase() + XCB_RANDR_NOTIFY)) {
        screensPending = true;
    } else {
        return;
    }
    // The cache is dropped at once, so a layout() call before delivery already reads the new
    // set-up.
    if (screensPending) cachedLayout.reset();
    scheduleDelivery();
}

void X11Platform::scheduleDelivery() {
    // One delivery per burst: every event of a layout change lands before the next loop turn,
    // and each screensChanged rebuilds every overlay.
    if (deliveryScheduled) return;
    deliveryScheduled = true;
    QTimer::singleShot(0, &context, [this] { deliver(); });
}

void X11Platform::deliver() {
    // Cleared first so that events a listener causes can schedule another delivery.
    deliveryScheduled = false;
    if (frontPending) {
        frontPending = false;
        deliverFrontApp();
    }
    if (desktopPending) {
        desktopPending = false;
        const auto desktop = readCurrentDesktop();
        // An unreadable desktop or an unchanged number is no change, and listeners are not told.
        if (desktop && desktop != currentDesktop) {
            currentDesktop = desktop;
            listenerList.activeSpaceChanged();
        }
    }
    if (screensPending) {
        screensPending = false;
        // Cleared again so screensChanged listeners read afresh rather than a layout cached
        // between the event and this delivery.
        cachedLayout.reset();
        listenerList.screensChanged();
    }
}

void X11Platform::deliverFrontApp() {
    // Focus moving between two windows of one application is no change.
    auto front = activity->frontApp();
    drainQueued();
    // Two absent fronts count as equal; two present ones must match on both pid and appId.
    const bool same = front.has_value() == lastFront.has_value() &&
                      (!front || (front->pid == lastFront->pid && front->appId == lastFront->appId));
    if (same) return;
    lastFront = front;
    listenerList.frontAppChanged(front);
}

std::optional<std::uint32_t> X11Platform::readCurrentDesktop() {
    // Asks for one CARDINAL; a missing property or one of another type gives nullopt.
    const auto cookie = xcb->requestProperty(xcb->root(), xcb->atom(Atom::netCurrentDesktop), XCB_ATOM_CARDINAL, 1);
    const auto v = XcbConnection::cardinals(xcb->property(cookie).get(), XCB_ATOM_CARDINAL);
    if (!v || v->empty()) return std::nullopt;
    return (*v)[0];
}

void X11Platform::pump() {
    // sync makes a round trip, so every event the server produced so far has arrived; socket and
    // queue are then emptied, and a pending delivery runs now instead of on the next loop turn.
    xcb->sync();
    readEvents();
    drainQueued();
    if (deliveryScheduled) deliver();
}

ScreenLayout X11Platform::layout() {
    if (cachedLayout) return *cachedLayout;
    // A copy goes out: events drained below may drop the cache again, and then the next call
    // looks afresh.
    ScreenLayout fresh = screenReader.read();
    cachedLayout = fresh;
    drainQueued();
    return fresh;
}

PixelMapping X11Platform::mapping() { return layout().mapping; }

double X11Platform::mediaTime() {
    // CLOCK_MONOTONIC: stands still while the machine is suspended.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point X11Platform::now() { return std::chrono::system_clock::now(); }

// A failing localtime_r gives a zeroed LocalParts; otherwise the year becomes a full year and the
// month becomes 1-based, so tm_mon 0 becomes 1.
LocalParts X11Platform::localParts(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    if (!localtime_r(&seconds, &tm)) return {};
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The tolerance is ignored; Qt timers get the interval only.
std::unique_ptr<Timer> X11Platform::repeating(double interval, double, std::function<void()> callback) {
    return QtTimers::repeating(interval, std::move(callback));
}

// The minimum and maximum rates are ignored, and no link is made while there is no screen.
std::unique_ptr<FrameLink> X11Platform::frameLink(float, float, float preferred, std::function<void()> callback) {
    if (!hasMainScreen()) return nullptr;
    return frameLinks.make(preferred, std::move(callback));
}

std::vector<ScreenInfo> X11Platform::screens() {
    // Always a fresh look: the caller rebuilds from it.
    cachedLayout.reset();
    return layout().screens;
}

bool X11Platform::hasMainScreen() { return !layout().screens.empty(); }

PointerState X11Platform::pointer() {
    const PixelMapping m = layout().mapping;
    xcb_connection_t* c = xcb->raw();
    // Root-relative pointer coordinates are turned into points with the same mapping the screens
    // use.
    XcbReply<xcb_query_pointer_reply_t> r{xcb_query_pointer_reply(c, xcb_query_pointer(c, xcb->root()), nullptr)};
    drainQueued();
    // A failed query gives a default PointerState.
    if (!r) return {};
    // Button 1 is the logical primary: a left-handed mapping is already applied by the server.
    return {X11Geometry::point(r->root_x, r->root_y, m), (r->mask & XCB_BUTTON_MASK_1) != 0};
}

std::optional<std::vector<RawWindow>> X11Platform::windowList() {
    const PixelMapping m = layout().mapping;
    auto list = windows.list(m);
    drainQueued();
    return list;
}

std::optional<RawLiveWindow> X11Platform::windowInfo(std::uint32_t id) {
    const PixelMapping m = layout().mapping;
    auto info = windows.info(id, m);
    drainQueued();
    return info;
}

std::optional<double> X11Platform::idleSeconds() {
    auto idle = activity->idleSeconds();
    drainQueued();
    return idle;
}

std::optional<std::uint32_t> X11Platform::keyDownCount() {
    // Presses the server sent so far are counted first.
    readEvents();
    return activity->keyDownCount();
}

std::optional<FrontApp> X11Platform::frontApp() {
    auto front = activity->frontApp();
    drainQueued();
    return front;
}

std::int32_t X11Platform::ownPid() { return static_cast<std::int32_t>(getpid()); }

std::optional<bool> X11Platform::reduceMotion() {
    // XSettings wins when it gives an answer; otherwise GSettings decides, and no answer at all
    // counts as false, so the result is never nullopt.
    auto fromToolkit = activity->reduceMotionFromXSettings();
    drainQueued();
    if (fromToolkit) return fromToolkit;
    return DesktopAnimations::reduceMotionFromGSettings().value_or(false);
}

std::optional<bool> X11Platform::onBattery() { return PowerSupply::onBattery(); }

AudioFacts X11Platform::audio() { return pulse->facts(); }

std::optional<double> X11Platform::cpuLoad() {
    const auto now = ProcStat::read();
    if (!now) return std::nullopt;
    // Each call compares the new sample with the last one and keeps the new one. A failed read
    // returns before the exchange and keeps the old sample, so the next load covers the longer
    // gap.
    const auto before = std::exchange(lastCpu, now);
    if (!before) return std::nullopt;
    return ProcStat::load(*before, *now);
}

std::unique_ptr<OverlaySurface> X11Platform::makeOverlay(std::size_t screen, int) {
    // Panels are widgets: without a QApplication there is nothing to show them with.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    // screens() reads the layout afresh, so the panel gets the current monitor.
    const std::vector<ScreenInfo> all = screens();
    if (screen >= all.size()) return nullptr;
    // All panels share one overlay desktop, made with the first panel; if it cannot be made, no
    // panel is.
    if (!overlayDesktop) overlayDesktop = X11OverlayDesktop::create(*this);
    if (!overlayDesktop) return nullptr;
    const PixelMapping m = mapping();
    const Rect px = X11Geometry::pixels(all[screen].frame, m);
    // Pixel edges are rounded to whole pixels, so an x of 1919.6 becomes 1920.
    const QRect rect(static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)),
                     static_cast<int>(std::lround(px.w)), static_cast<int>(std::lround(px.h)));
    // Each panel shares ownership of the overlay desktop.
    return std::make_unique<X11Overlay>(overlayDesktop, rect, m.scale);
}

std::unique_ptr<Subscription> X11Platform::subscribe(Listener& listener) { return listenerList.add(listener); }

bool X11Platform::seesOnlyX11Clients() { return X11Session::isWayland(); }

} // namespace platform
