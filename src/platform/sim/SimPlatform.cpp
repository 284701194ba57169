#include "platform/sim/SimPlatform.h"

#include <algorithm>

namespace platform {

using std::chrono::system_clock;

struct SimPlatform::Listeners {
    std::uint64_t nextId = 0;
    std::vector<std::pair<std::uint64_t, Listener*>> entries;  // in subscription order
};

namespace {

class SimSubscription : public Subscription {
public:
    SimSubscription(std::weak_ptr<SimPlatform::Listeners> list, std::uint64_t id) : list(std::move(list)), id(id) {}
    ~SimSubscription() override {
        if (auto l = list.lock())
            std::erase_if(l->entries, [this](const auto& e) { return e.first == id; });
    }

private:
    std::weak_ptr<SimPlatform::Listeners> list;
    std::uint64_t id;
};

system_clock::duration fromSeconds(double s) {
    return std::chrono::duration_cast<system_clock::duration>(std::chrono::duration<double>(s));
}

} // namespace

system_clock::time_point SimPlatform::defaultWallStart() {
    using namespace std::chrono;
    return sys_days{year{2026} / March / 5} + hours{12};
}

SimPlatform::SimPlatform() : clock(startMediaTime), listeners(std::make_shared<Listeners>()) {
    wallOffset = defaultWallStart().time_since_epoch() - fromSeconds(startMediaTime);
}

SimPlatform::~SimPlatform() = default;

void SimPlatform::advance(double seconds, double step) { clock.advance(seconds, step); }

void SimPlatform::setLinkSilent(bool silent) { clock.setLinksSilent(silent); }

void SimPlatform::setNow(system_clock::time_point t) {
    wallOffset = t.time_since_epoch() - fromSeconds(clock.time());
}

template <typename F> void SimPlatform::notify(F&& f) {
    // Walk a snapshot and skip listeners unsubscribed by an earlier one; keep the list alive
    // in case a listener destroys this platform.
    const std::shared_ptr<Listeners> l = listeners;
    const auto snapshot = l->entries;
    for (const auto& [id, listener] : snapshot) {
        const bool still = std::any_of(l->entries.begin(), l->entries.end(),
                                       [id = id](const auto& e) { return e.first == id; });
        if (still) f(*listener);
    }
}

void SimPlatform::fireScreensChanged() { notify([](Listener& l) { l.screensChanged(); }); }
void SimPlatform::fireScreensSlept() { notify([](Listener& l) { l.screensSlept(); }); }
void SimPlatform::fireScreensWoke() { notify([](Listener& l) { l.screensWoke(); }); }
void SimPlatform::fireSystemWoke() { notify([](Listener& l) { l.systemWoke(); }); }
void SimPlatform::fireActiveSpaceChanged() { notify([](Listener& l) { l.activeSpaceChanged(); }); }

void SimPlatform::fireFrontAppChanged(const std::optional<FrontApp>& app) {
    facts.frontApp = app;
    notify([&app](Listener& l) { l.frontAppChanged(app); });
}

void SimPlatform::fireAudioOutputChanged() { notify([](Listener& l) { l.audioOutputChanged(); }); }

std::size_t SimPlatform::listenerCount() const { return listeners->entries.size(); }

OverlayInput* SimPlatform::inputAt(Point p) const {
    for (const auto& r : made)
        if (r->takesEventAt(p)) return r->input;
    return nullptr;
}

bool SimPlatform::mouseDown(Point p) {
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
    return in && in->overlayCanDrop(p);
}

bool SimPlatform::drop(const std::vector<std::string>& paths, Point p) {
    facts.pointer.pos = p;
    OverlayInput* in = inputAt(p);
    return in && in->overlayDrop(paths, p);
}

std::vector<std::shared_ptr<SimOverlayRecord>> SimPlatform::liveOverlays() const {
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
    const auto local = floor<seconds>(t) + facts.utcOffset;
    const auto day = floor<days>(local);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> hms{local - day};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
            static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count())};
}

std::unique_ptr<Timer> SimPlatform::repeating(double interval, double, std::function<void()> callback) {
    return clock.repeating(interval, std::move(callback));
}

std::unique_ptr<FrameLink> SimPlatform::frameLink(float min, float max, float preferred,
                                                  std::function<void()> callback) {
    if (!facts.hasMainScreen || facts.screens.empty()) return nullptr;
    return clock.frameLink(min, max, preferred, std::move(callback));
}

std::vector<ScreenInfo> SimPlatform::screens() { return facts.screens; }
bool SimPlatform::hasMainScreen() { return facts.hasMainScreen && !facts.screens.empty(); }
PointerState SimPlatform::pointer() { return facts.pointer; }
std::optional<std::vector<RawWindow>> SimPlatform::windowList() { return facts.windowList; }

std::optional<RawLiveWindow> SimPlatform::windowInfo(std::uint32_t id) {
    if (auto it = facts.liveWindows.find(id); it != facts.liveWindows.end()) return it->second;
    if (facts.windowList) {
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
    if (screen >= facts.screens.size()) return nullptr;
    auto record = std::make_shared<SimOverlayRecord>();
    record->screen = screen;
    record->level = level;
    record->screenFrame = facts.screens[screen].frame;
    made.push_back(record);
    return std::make_unique<SimOverlay>(record);
}

std::unique_ptr<Subscription> SimPlatform::subscribe(Listener& listener) {
    const std::uint64_t id = listeners->nextId++;
    listeners->entries.emplace_back(id, &listener);
    return std::make_unique<SimSubscription>(listeners, id);
}

} // namespace platform
