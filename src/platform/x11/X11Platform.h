#pragma once

#include <QObject>

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ListenerList.h"
#include "platform/Platform.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11WindowList.h"
#include "platform/x11/XcbConnection.h"

class QSocketNotifier;

namespace platform {

class X11OverlayDesktop;

// The real desktop: screens, pointer, windows, clocks, timers and life-cycle events of an X11
// session. Needs a Qt application object on the main thread; its private xcb connection is
// read through a socket notifier, so events arrive even while nothing queries the desktop.
//
// Left for later layers: the user's activity (idle time, key counts, front application, power,
// audio, reduce motion all answer "cannot tell") and sleep and wake events (delivered through
// listeners()). Overlay panels (X11Overlay) are widgets and need a QApplication; they register
// their windows with addOwnWindow so they never appear in the window list.
class X11Platform : public Platform {
public:
    // null when no X server answers on $DISPLAY.
    static std::unique_ptr<X11Platform> create();
    ~X11Platform() override;

    double mediaTime() override;
    std::chrono::system_clock::time_point now() override;
    LocalParts localParts(std::chrono::system_clock::time_point) override;
    std::unique_ptr<Timer> repeating(double interval, double tolerance, std::function<void()>) override;
    std::unique_ptr<FrameLink> frameLink(float min, float max, float preferred, std::function<void()>) override;
    std::vector<ScreenInfo> screens() override;
    bool hasMainScreen() override;
    PointerState pointer() override;
    std::optional<std::vector<RawWindow>> windowList() override;
    std::optional<RawLiveWindow> windowInfo(std::uint32_t id) override;
    std::optional<double> idleSeconds() override;
    std::optional<std::uint32_t> keyDownCount() override;
    std::optional<FrontApp> frontApp() override;
    std::int32_t ownPid() override;
    std::optional<bool> reduceMotion() override;
    std::optional<bool> onBattery() override;
    AudioFacts audio() override;
    std::unique_ptr<OverlaySurface> makeOverlay(std::size_t screen, int level) override;
    std::unique_ptr<Subscription> subscribe(Listener&) override;
    bool seesOnlyX11Clients() override;
    void pump() override;

    // The current pixel-to-point mapping, for the layers that place the program's own windows.
    PixelMapping mapping();
    void addOwnWindow(std::uint32_t id) { windows.addOwn(id); }
    void removeOwnWindow(std::uint32_t id) { windows.removeOwn(id); }
    const XcbConnection& connection() const { return *xcb; }
    ListenerList& listeners() { return listenerList; }
    int lastWindowListRoundTrips() const { return windows.lastRoundTrips(); }

private:
    explicit X11Platform(std::unique_ptr<XcbConnection>);

    void readEvents();       // from the socket
    void drainQueued();      // events xcb read while waiting for replies
    void handle(const xcb_generic_event_t*);
    void scheduleDelivery();
    void deliver();
    ScreenLayout layout();
    std::optional<std::uint32_t> readCurrentDesktop();

    std::unique_ptr<XcbConnection> xcb;
    std::shared_ptr<X11OverlayDesktop> overlayDesktop;  // made with the first panel
    X11Screens screenReader;
    X11WindowList windows;
    ListenerList listenerList;
    std::unique_ptr<QSocketNotifier> notifier;
    QObject context;  // owns pending deliveries; they die with the platform
    std::optional<ScreenLayout> cachedLayout;
    std::optional<std::uint32_t> currentDesktop;
    bool screensPending = false;
    bool desktopPending = false;
    bool deliveryScheduled = false;
};

} // namespace platform
