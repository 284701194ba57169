#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ListenerList.h"
#include "platform/Platform.h"
#include "platform/sim/SimOverlay.h"
#include "platform/sim/SimScheduler.h"

namespace platform {

// Every fact the simulated desktop reports; tests set them directly.
struct SimFacts {
    std::vector<ScreenInfo> screens{ScreenInfo{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 2}};
    bool hasMainScreen = true;
    PointerState pointer{{720, 450}, false};
    std::optional<std::vector<RawWindow>> windowList = std::vector<RawWindow>{};  // nullopt: fails
    // Direct looks at windows. An id without an entry here but listed in windowList with
    // bounds answers as on screen with those bounds; any other id answers nullopt.
    std::map<std::uint32_t, std::optional<RawLiveWindow>> liveWindows;
    std::optional<double> idleSeconds = 0.0;
    std::optional<std::uint32_t> keyDownCount = 0u;
    std::optional<FrontApp> frontApp;
    std::int32_t ownPid = 4242;
    std::optional<bool> reduceMotion = false;
    std::optional<bool> onBattery = false;
    AudioFacts audio{false, false, false, false};
    std::optional<double> cpuLoad;
    std::chrono::seconds utcOffset{0};  // the local calendar's offset from UTC
    bool seesOnlyX11Clients = false;
};

// A desktop with no display: settable facts, a manual clock that fires timers and frame links
// in time order, and overlays that record what they were asked to show.
class SimPlatform : public Platform {
public:
    // Both clocks start far from zero: 0 is the "never" sentinel of media-time fields.
    static constexpr double startMediaTime = 1000;
    static std::chrono::system_clock::time_point defaultWallStart();

    SimPlatform();
    ~SimPlatform() override;

    SimFacts facts;

    // Clock control. advance() moves the media and wall clocks together.
    void advance(double seconds, double step = 1.0 / 60.0);
    void setLinkSilent(bool silent);
    void setNow(std::chrono::system_clock::time_point);  // jumps the wall clock only
    SimScheduler& scheduler() { return clock; }

    // Life-cycle events, delivered to every current listener at once.
    void fireScreensChanged();
    void fireScreensSlept();
    void fireScreensWoke();
    void fireSystemWoke();
    void fireActiveSpaceChanged();
    void fireFrontAppChanged(const std::optional<FrontApp>&);  // also sets facts.frontApp
    void fireAudioOutputChanged();
    std::size_t listenerCount() const;

    // Pointer events on the panels. Each moves facts.pointer there (a press holds the primary
    // button down, a release lets go) and goes to the input of the first shown, not
    // click-through panel whose screen holds the point; false when no panel took it.
    bool mouseDown(Point);
    bool mouseDragged(Point);
    bool mouseUp(Point);
    bool rightClick(Point);
    bool scroll(Point, double dy);
    bool canDrop(Point);  // false also when no panel took it
    bool drop(const std::vector<std::string>& paths, Point);

    // Every panel made so far, in order, including closed and destroyed ones.
    const std::vector<std::shared_ptr<SimOverlayRecord>>& overlays() const { return made; }
    std::vector<std::shared_ptr<SimOverlayRecord>> liveOverlays() const;

    // Platform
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

private:
    OverlayInput* inputAt(Point) const;

    SimScheduler clock;
    std::chrono::system_clock::duration wallOffset{};  // wall clock minus media clock
    ListenerList listeners;
    std::vector<std::shared_ptr<SimOverlayRecord>> made;
};

} // namespace platform
