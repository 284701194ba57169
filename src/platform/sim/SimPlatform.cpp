/*
 * Simulates a desktop for tests: the public facts answer the Platform queries, a SimScheduler owns
 * media time, and wall time is derived as wallOffset plus media time. advance() therefore moves
 * both clocks together, while setNow() shifts only the offset. Pointer events first update
 * facts.pointer and then go to the input of the first recorded panel that accepts the point. Each
 * panel from makeOverlay shares its record with the made list, and fire* calls reach every
 * subscribed listener.
 */
#include "platform/sim/SimPlatform.h"

#include <algorithm>

namespace platform {

using std::chrono::system_clock;

namespace {

// duration_cast truncates toward zero, so any fraction smaller than one system_clock tick is
// dropped.
system_clock::duration fromSeconds(double s) {
    return std::chrono::duration_cast<system_clock::duration>(std::chrono::duration<double>(s));
}

} // namespace

system_clock::time_point SimPlatform::defaultWallStart() {
    using namespace std::chrono;
    return sys_days{year{2026} / March / 5} + hours{12};
}

SimPlatform::SimPlatform() : clock(startMediaTime) {
    // Picks the offset so that now() equals defaultWallStart() at construction: the offset is the
    // wall start minus 1000 s, and now() adds the 1000 s back.
    wallOffset = defaultWallStart().time_since_epoch() - fromSeconds(startMediaTime);
}

SimPlatform::~SimPlatform() = default;

void SimPlatform::advance(double seconds, double step) { clock.advance(seconds, step); }

void SimPlatform::setLinkSilent(bool silent) { clock.setLinksSilent(silent); }

// Example: at media time 1010 s, setNow(T) stores T minus 1010 s, so after advance(5) now() reads
// T plus 5 s.
void SimPlatform::setNow(system_clock::time_point t) {
    wallOffset = t.time_since_epoch() - fromSeconds(clock.time());
}

void SimPlatform::fireScreensChanged() { listeners.screensChanged(); }
void SimPlatform::fireScreensSlept() { listeners.screensSlept(); }
void SimPlatform::fireScreensWoke() { listeners.screensWoke(); }
void SimPlatform::fireSystemWoke() { listeners.systemWoke(); }
void SimPlatform::fireActiveSpaceChanged() { listeners.activeSpaceChanged(); }

void SimPlatform::fireFrontAppChanged(const std::optional<FrontApp>& app) {
    // The fact is stored before notifying, so a listener that calls frontApp() from its handler
    // already sees the new app.
    facts.frontApp = app;
    listeners.frontAppChanged(app);
}

void SimPlatform::fireAudioOutputChanged() { listeners.audioOutputChanged(); }

std::size_t SimPlatform::listenerCount() const { return listeners.size(); }

// Scans in creation order and stops at the first record whose takesEventAt accepts the point, so
// an earlier panel shadows later ones at the same spot.
OverlayInput* SimPlatform::inputAt(Point p) const {
    for (const auto& r : made)
        if (r->takesEventAt(p)) return r->input;
    return nullptr;
}

bool SimPlatform::mouseDown(Point p) {
    // Only a press and a release change the button state; drags, right clicks, scrolls and drops
    // move the position only. The fact changes even when no panel takes the event.
    facts.pointer = {p, true};
    OverlayInput* in = inputAt(p);
    if (in) in->overlayMouseDown(p);
    return in != nullptr;
}

bool SimPlatform::mouseDragged(Point p) {
    facts.pointer.pos = p;
    OverlayInput* in = inputAt(p);
    if (in) in->overlayMouseDragged(p);
    return in != nullptr;
}

bool SimPlatform::mouseUp(Point p) {
    facts.pointer = {p, false};
    OverlayInput* in = inputAt(p);
    if (in) in->overlayMouseUp(p);
    return in != nullptr;
}

bool SimPlatform::rightClick(Point p) {
    facts.pointer.pos = p;
    OverlayInput* in = inputAt(p);
    if (in) in->overlayRightClick(p);
    return in != nullptr;
}

bool SimPlatform::scroll(Point p, double dy) {
    facts.pointer.pos = p;
    OverlayInput* in = inputAt(p);
    if (in) in->overlayScroll(p, dy);
    return in != nullptr;
}

bool SimPlatform::canDrop(Point p) {
    facts.pointer.pos = p;
    OverlayInput* in = inputAt(p);
    // The result is false both when no panel is at the point and when the panel refuses the drop.
    return in && in->overlayCanDrop(p);
}

bool SimPlatform::drop(const std::vector<std::string>& paths, Point p) {
    facts.pointer.pos = p;
    OverlayInput* in = inputAt(p);
    return in && in->overlayDrop(paths, p);
}

std::vector<std::shared_ptr<SimOverlayRecord>> SimPlatform::liveOverlays() const {
    // Copies the shared records, so the caller keeps seeing later changes to them.
    std::vector<std::shared_ptr<SimOverlayRecord>> out;
    for (const auto& r : made)
        if (r->alive) out.push_back(r);
    return out;
}

double SimPlatform::mediaTime() { return clock.time(); }

system_clock::time_point SimPlatform::now() {
    return system_clock::time_point{wallOffset + fromSeconds(clock.time())};
}

LocalParts SimPlatform::localParts(system_clock::time_point t) {
    using namespace std::chrono;
    // Floors to whole seconds before adding the offset. Example: 03:30:10.7 UTC with utcOffset of
    // minus 5 h gives 22:30:10 on the previous calendar day.
    const auto local = floor<seconds>(t) + facts.utcOffset;
    const auto day = floor<days>(local);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> hms{local - day};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
            static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count())};
}

// The tolerance is ignored: timers fire exactly on the scheduler's cadence.
std::unique_ptr<Timer> SimPlatform::repeating(double interval, double, std::function<void()> callback) {
    return clock.repeating(interval, std::move(callback));
}

std::unique_ptr<FrameLink> SimPlatform::frameLink(float min, float max, float preferred,
                                                  std::function<void()> callback) {
    // Uses the same test as hasMainScreen(), so no link is made when there is no main screen or
    // the screen list is empty.
    if (!facts.hasMainScreen || facts.screens.empty()) return nullptr;
    return clock.frameLink(min, max, preferred, std::move(callback));
}

std::vector<ScreenInfo> SimPlatform::screens() { return facts.screens; }
bool SimPlatform::hasMainScreen() { return facts.hasMainScreen && !facts.screens.empty(); }
PointerState SimPlatform::pointer() { return facts.pointer; }
std::optional<std::vector<RawWindow>> SimPlatform::windowList() { return facts.windowList; }

std::optional<RawLiveWindow> SimPlatform::windowInfo(std::uint32_t id) {
    // An explicit entry wins even when it holds nullopt, which lets a test report a window as gone
    // although windowList still lists it.
    if (auto it = facts.liveWindows.find(id); it != facts.liveWindows.end()) return it->second;
    if (facts.windowList) {
        // Only the first windowList entry with this id counts, and only if it has server bounds.
        for (const RawWindow& w : *facts.windowList)
            if (w.id == id && w.serverBounds) return RawLiveWindow{true, w.serverBounds};
    }
    return std::nullopt;
}

std::optional<double> SimPlatform::idleSeconds() { return facts.idleSeconds; }
std::optional<std::uint32_t> SimPlatform::keyDownCount() { return facts.keyDownCount; }
std::optional<FrontApp> SimPlatform::frontApp() { return facts.frontApp; }
std::int32_t SimPlatform::ownPid() { return facts.ownPid; }
std::optional<bool> SimPlatform::reduceMotion() { return facts.reduceMotion; }
std::optional<bool> SimPlatform::onBattery() { return facts.onBattery; }
AudioFacts SimPlatform::audio() { return facts.audio; }
std::optional<double> SimPlatform::cpuLoad() { return facts.cpuLoad; }
bool SimPlatform::seesOnlyX11Clients() { return facts.seesOnlyX11Clients; }

std::unique_ptr<OverlaySurface> SimPlatform::makeOverlay(std::size_t screen, int level) {
    // An out-of-range screen makes no record at all.
    if (screen >= facts.screens.size()) return nullptr;
    auto record = std::make_shared<SimOverlayRecord>();
    record->screen = screen;
    record->level = level;
    // The frame is copied now, so later edits to facts.screens do not reach this record.
    record->screenFrame = facts.screens[screen].frame;
    // The record is shared by made and the returned surface, so overlays() keeps it after the
    // surface is destroyed.
    made.push_back(record);
    return std::make_unique<SimOverlay>(record);
}

std::unique_ptr<Subscription> SimPlatform::subscribe(Listener& listener) { return listeners.add(listener); }

} // namespace platform
