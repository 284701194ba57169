#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/DesktopFacts.h"
#include "platform/Handles.h"
#include "platform/Listener.h"
#include "platform/OverlaySurface.h"

namespace platform {

// Everything the program needs of a desktop, in its own terms. Two implementations: the real
// X11 desktop (platform/x11) and a simulated one with settable facts and a manual clock
// (platform/sim). Main thread only.
class Platform {
public:
    virtual ~Platform() = default;

    // Clocks. The media clock is monotonic seconds and does not run while the machine sleeps;
    // the wall clock dates things; localParts reads an instant in the user's calendar.
    virtual double mediaTime() = 0;
    virtual std::chrono::system_clock::time_point now() = 0;
    virtual LocalParts localParts(std::chrono::system_clock::time_point) = 0;

    // Calls back every `interval` seconds; the desktop may delay a call by up to `tolerance`.
    virtual std::unique_ptr<Timer> repeating(double interval, double tolerance,
                                             std::function<void()> callback) = 0;
    // A frame driver of the main screen; null when there is no main screen.
    virtual std::unique_ptr<FrameLink> frameLink(float min, float max, float preferred,
                                                 std::function<void()> callback) = 0;

    // Screens, primary first, its frame at (0, 0).
    virtual std::vector<ScreenInfo> screens() = 0;
    virtual bool hasMainScreen() = 0;

    virtual PointerState pointer() = 0;

    // Other applications' on-screen windows (and the program's main window), front to back;
    // the program's overlay panels are never listed. nullopt: the query failed.
    virtual std::optional<std::vector<RawWindow>> windowList() = 0;
    // nullopt: the window is gone or could not be asked.
    virtual std::optional<RawLiveWindow> windowInfo(std::uint32_t id) = 0;

    // The user's activity; nullopt where the desktop cannot tell.
    virtual std::optional<double> idleSeconds() = 0;
    virtual std::optional<std::uint32_t> keyDownCount() = 0;  // wraps; only differences count
    virtual std::optional<FrontApp> frontApp() = 0;
    virtual std::int32_t ownPid() = 0;
    virtual std::optional<bool> reduceMotion() = 0;
    virtual std::optional<bool> onBattery() = 0;
    virtual AudioFacts audio() = 0;                            // latest known answer; never blocks
    // Share of the processors' time spent busy since the previous call, 0..1; nothing reads it yet.
    virtual std::optional<double> cpuLoad() { return std::nullopt; }

    // An overlay panel for screens()[screen] at a stacking level (0 = with ordinary windows,
    // higher floats above them); null when there is no such screen.
    virtual std::unique_ptr<OverlaySurface> makeOverlay(std::size_t screen, int level) = 0;

    // Life-cycle events go to the listener until the handle is destroyed.
    virtual std::unique_ptr<Subscription> subscribe(Listener&) = 0;

    // Only X clients are visible (a Wayland session seen through XWayland); the settings page
    // says so.
    virtual bool seesOnlyX11Clients() { return false; }

    // Handles pending desktop events now (the event loop does it otherwise).
    virtual void pump() {}
};

} // namespace platform
