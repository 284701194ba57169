#pragma once

#include <QObject>

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ListenerList.h"
#include "platform/Platform.h"
#include "platform/x11/ProcStat.h"
#include "platform/x11/QtTimers.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11WindowList.h"
#include "platform/x11/XcbConnection.h"

class QSocketNotifier;
class QString;

namespace platform {

class PulseFacts;
class SleepWatch;
class X11Activity;
class X11OverlayDesktop;

// The real desktop: screens, pointer, windows, clocks, timers and life-cycle events of an X11
// session. Needs a Qt application object on the main thread; its private xcb connection is
// read through a socket notifier, so events arrive even while nothing queries the desktop.
//
// The user's activity comes from the same connection (X11Activity), the kernel (power,
// processor load) and the sound server (PulseFacts); sleep and wake from SleepWatch.
// Overlay panels (X11Overlay) are widgets and need a QApplication; they register their
// windows with addOwnWindow so they never appear in the window list.
class X11Platform : public Platform {
public:
    // null when no X server answers on $DISPLAY.
    static std::unique_ptr<X11Platform> create();
    // sleepBus: where logind is asked about suspend; nullopt for the system bus. Tests hand in
    // a private bus.
    static std::unique_ptr<X11Platform> create(const std::optional<QString>& sleepBus);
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
    std::optional<double> cpuLoad() override;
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
    // Whether the frame links stand still because the screens sleep.
    bool frameLinksHeld() const { return frameLinks.held(); }

private:
    // Holds the frame links while the screens sleep: a 30-60 Hz timer would otherwise wake the
    // machine all night for ticks that do nothing. The world's 1 s watchdog keeps running.
    class LinkHold : public Listener {
    public:
        explicit LinkHold(QtTimers::FrameLinks& links) : links(links) {}
        void screensSlept() override { links.setHeld(true); }
        void screensWoke() override { links.setHeld(false); }

    private:
        QtTimers::FrameLinks& links;
    };

    X11Platform(std::unique_ptr<XcbConnection>, const std::optional<QString>& sleepBus);

    void readEvents();       // from the socket
    void drainQueued();      // events xcb read while waiting for replies
    void handle(const xcb_generic_event_t*);
    void scheduleDelivery();
    void deliver();
    void deliverFrontApp();
    ScreenLayout layout();
    std::optional<std::uint32_t> readCurrentDesktop();

    std::unique_ptr<XcbConnection> xcb;
    std::shared_ptr<X11OverlayDesktop> overlayDesktop;  // made with the first panel
    X11Screens screenReader;
    X11WindowList windows;
    ListenerList listenerList;
    QtTimers::FrameLinks frameLinks;
    LinkHold linkHold{frameLinks};
    std::unique_ptr<Subscription> linkHoldSubscription;  // first, so links stop before others hear
    std::unique_ptr<X11Activity> activity;
    std::unique_ptr<SleepWatch> sleepWatch;
    std::unique_ptr<PulseFacts> pulse;
    std::optional<FrontApp> lastFront;
    std::optional<ProcStat::CpuTimes> lastCpu;
    bool frontPending = false;
    std::unique_ptr<QSocketNotifier> notifier;
    QObject context;  // owns pending deliveries; they die with the platform
    std::optional<ScreenLayout> cachedLayout;
    std::optional<std::uint32_t> currentDesktop;
    bool screensPending = false;
    bool desktopPending = false;
    bool deliveryScheduled = false;
};

} // namespace platform
