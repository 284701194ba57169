/*
 * Runs the desktop scene. start wires up the screens, sound, sensors, window tracker and desktop
 * events, then schedules tick on a frame link or a timer. Each tick clamps its step and updates
 * the sensors, pointer, tracker (faster while windows move), cat, items and effects. It then
 * renders sprites into the overlays and picks the next frame interval. A once-a-second step rolls
 * the day, advances the cat's mind, handles away time and arrivals, and saves periodically.
 * Scheduled callbacks hold `self` weakly, so once the world is destroyed they have nothing to
 * tick.
 */
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "behaviour/Behavior.h"
#include "behaviour/Brain.h"
#include "behaviour/CatActor.h"
#include "devtools/DebugHooks.h"
#include "model/Clamp01.h"
#include "model/Draw.h"
#include "model/Mind.h"
#include "model/SystemRandom.h"
#include "model/Temperament.h"
#include "render/gpu/CatRenderer.h"
#include "sound/Sound.h"
#include "world/ContextMenu.h"
#include "world/Keys.h"
#include "world/Surfaces.h"

// The desktop's life-cycle events, passed on to the world.
class World::Events : public platform::Listener {
public:
    explicit Events(World& world) : world(world) {}

    void screensChanged() override { world.rebuildScreens(); }
    void screensSlept() override { world.screensSlept(); }
    void screensWoke() override { world.screensWoke(); }
    // A Space change refreshes the tracker at once rather than at the tick's next tracker
    // interval.
    void activeSpaceChanged() override { world.refreshTracker(); }
    void audioOutputChanged() override { Sound::shared().noteConfigurationChanged(); }

private:
    World& world;
};

namespace {

// The smallest rectangle covering both, built from their outer edges.
Rect unionOf(const Rect& a, const Rect& b) {
    const double x0 = std::min(a.minX(), b.minX());
    const double y0 = std::min(a.minY(), b.minY());
    const double x1 = std::max(a.maxX(), b.maxX());
    const double y1 = std::max(a.maxY(), b.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// A screen's horizontal extent with its usable vertical extent: panels at the top and bottom
// are cut off, a dock at the side is not.
Rect usableBand(const platform::ScreenInfo& s) {
    return {s.frame.minX(), s.visible.minY(), s.frame.w, s.visible.h};
}

double seconds(std::chrono::system_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace

// self wraps this pointer so callbacks can capture it weakly. The three sprite keys are drawn from
// Keys::next once per world.
World::World(GameStore& store, platform::Platform& desktop)
    : store(store),
      desktop(desktop),
      sensors(desktop),
      tracker(desktop),
      overlays(desktop),
      cursorKey(Keys::next()),
      cursorStringKey(Keys::next()),
      ghostKey(Keys::next()),
      self(std::make_shared<World*>(this)) {
    particles.budget = Particles::defaultBudget;
}

// self is reset first, so any callback still pending finds its weak pointer expired. Then the
// timers, the link and the subscription end, and the sensor and overlay hooks are set back to
// inert values.
World::~World() {
    self.reset();
    timer.reset();
    displayLink.reset();
    watchdog.reset();
    observers.reset();
    sensors.onWake = nullptr;
    sensors.ownAudioActive = [] { return false; };
    overlays.setInput(nullptr);
}

// ---- start and stop --------------------------------------------------------------------------

void World::start() {
    // start runs only once per world.
    if (started) return;
    started = true;

    overlays.setInput(this);
    // The shaders and the mesh take a second or more on a software rasteriser: the tray, the
    // window and the event loop go on meanwhile, and the cat is first drawn long after.
    CatRenderer::shared().startPreparing();
    // A scale is written only when no cat is saved yet.
    chooseDefaultScale();
    rebuildScreens();
    rollOverDay();

    const Settings& settings = store.state().settings;
    Sound::shared().enabled = settings.soundOn;
    Sound::shared().volume = static_cast<float>(settings.volume);

    // The particle budget is read from reduceMotion once, at start.
    particles.budget = sensors.reduceMotion ? Particles::reducedMotionBudget : Particles::defaultBudget;

    sensors.ownAudioActive = [] { return Sound::shared().engineRunning(); };
    std::weak_ptr<World*> weak = self;
    sensors.onWake = [weak] {
        if (auto w = weak.lock()) (*w)->refreshTracker();
    };

    // This must come after rebuildScreens: refresh clips window tops to usableScreens, which is
    // built from `screens`.
    refreshTracker();
    restoreObjects();

    events = std::make_unique<Events>(*this);
    observers = desktop.subscribe(*events);

    lastTick = desktop.mediaTime();
    // The periodic save counts from the start: the file on disk is as fresh as what was loaded.
    lastSaveMedia = lastTick;
    // timerInterval is still 0 here, so schedule always installs a driver.
    schedule(normalInterval);

    // With a saved cat, the return time is drawn by Draw::closed between 3 and 12 s of world time;
    // without one, the stray comes at 5 s.
    returnAt = store.state().cat ? Draw::closed(systemRandom(), 3.0, 12.0) : 5.0;
}

void World::stop() {
    if (stopped) return;
    stopped = true;
    // A tick after the final save would change state that is never written.
    timer.reset();
    displayLink.reset();
    watchdog.reset();
    // Finds are shelved before placements and the store are saved, so the save includes them.
    shelveFindsLyingOut();
    savePlacements();
    saveStore();
}

void World::chooseDefaultScale() {
    if (store.state().cat) return;
    const double scale = defaultScale(desktop.screens());
    store.mutate([scale](GameState& s) { s.settings.petScale = scale; });
}

double World::defaultScale(const std::vector<platform::ScreenInfo>& list) {
    double tallest = 0;
    for (const platform::ScreenInfo& s : list) tallest = std::max(tallest, s.frame.h);
    // For example, a screen 1440 points tall gives 1440/1080 ≈ 1.33, and 2160 gives 2, which is
    // capped at 1.7. Heights at or below 1080, and no screens at all, give 1.
    const double scale = tallest / 1080.0;
    if (!(scale > 1)) return 1;
    return std::min(scale, 1.7);
}

std::string World::todayKey() {
    const platform::LocalParts p = desktop.localParts(desktop.now());
    char text[16];
    // The moduli bound each field's digits, so the key fits the 16-byte buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year % 10000, p.month % 100, p.day % 100);
    return text;
}

void World::rollOverDay() {
    const std::string key = todayKey();
    // The daily counters are reset only when the day key changes.
    if (key == store.state().day) return;
    store.mutate([&key](GameState& s) {
        s.day = key;
        s.findsToday = 0;
        s.earnedToday.clear();
    });
}

void World::saveStore() {
    store.save();
    lastSaveMedia = desktop.mediaTime();
}

void World::refreshTracker() {
    tracker.refresh(usableScreens());
    // Items are carried along only when some window moved since the previous refresh.
    if (!tracker.deltas().empty()) carryItemsOnMovedWindows();
}

void World::screensSlept() {
    paused = true;
    screensSleptAt = desktop.now();
    // The store is saved at once when the screens sleep.
    saveStore();
}

void World::screensWoke() {
    paused = false;
    // The sleep must not count as one long step.
    lastTick = desktop.mediaTime();
    // A sleep longer than awayAfter (600 s) marks the user away, the same as idleness does in
    // everySecond.
    if (screensSleptAt && seconds(desktop.now() - *screensSleptAt) > awayAfter) wasAway = true;
    screensSleptAt.reset();
}

// ---- screens and geometry --------------------------------------------------------------------

void World::rebuildScreens() {
    screens = desktop.screens();
    // restartFrameDriver acts only while a frame link is in use; it then makes a new link for the
    // new screen set.
    restartFrameDriver();
    bounds = boundsOf(screens);

    const Settings& settings = store.state().settings;
    overlays.rebuild(OverlaySettings{settings.overFullScreen, settings.hideFromCapture});

    if (const std::shared_ptr<CatActor> cat = actor) {
        const Point p = cat->pos;
        // The cat counts as lost only when it is more than 220 pt beyond the bounds sideways or
        // more than 40 pt beyond them vertically.
        const bool lost = p.x < bounds.minX() - 220 || p.x > bounds.maxX() + 220 ||
                          p.y < bounds.minY() - 40 || p.y > bounds.maxY() + 40;
        if (lost) {
            // It drops in from near the top of what is left.
            cat->pos = {bounds.midX(), bounds.maxY() - 100};
            cat->surface = SurfaceRef::ground();
            cat->motion = CatActor::Motion::airborne;
        }
    }
    confineItemsToBounds();
}

Rect World::boundsOf(const std::vector<platform::ScreenInfo>& list) {
    if (list.empty()) return {0, 0, 1000, 800};
    // Each screen adds its full width over its visible height, joined with its visible frame.
    // Starting from the first screen, rather than a default rectangle, keeps the origin out of the
    // union.
    Rect all = unionOf(usableBand(list.front()), list.front().visible);
    for (const platform::ScreenInfo& s : list) all = unionOf(all, unionOf(usableBand(s), s.visible));
    return all;
}

std::vector<Rect> World::usableScreens() const {
    std::vector<Rect> out;
    out.reserve(screens.size());
    for (const platform::ScreenInfo& s : screens) out.push_back(s.visible);
    return out;
}

double World::renderScale() const {
    if (screens.empty()) return 2;
    double scale = 1;
    for (const platform::ScreenInfo& s : screens) scale = std::max(scale, s.backingScale);
    return scale;
}

// The lookup falls through in order: the first screen containing p, then the bounds when there are
// no screens, then the only screen, then the screen nearest to p.
Rect World::screenFrame(Point p) const {
    for (const platform::ScreenInfo& s : screens)
        if (s.frame.contains(p)) return s.frame;
    if (screens.empty()) return bounds;
    if (screens.size() == 1) return screens.front().frame;
    const Rect* nearest = nullptr;
    double best = 0;
    for (const platform::ScreenInfo& s : screens) {
        const Rect& f = s.frame;
        const double dx = std::max({0.0, f.minX() - p.x, p.x - f.maxX()});
        const double dy = std::max({0.0, f.minY() - p.y, p.y - f.maxY()});
        // The gap is 0 on an axis where p lies inside the frame's extent. For example, p 30 to the
        // left of a frame and 40 above it gives d = 50.
        const double d = std::hypot(dx, dy);
        // Strictly nearer: the earlier screen wins a tie.
        if (!nearest || d < best) {
            nearest = &f;
            best = d;
        }
    }
    return *nearest;
}

double World::supportY(Point p, double x) const {
    // Starts from the floor under x, then takes any platform that is higher than the current y,
    // not above p.y, and spans x. For example, with floor 0, platforms at 300 and 500, and p.y
    // 400, the result is 300.
    double y = Surfaces::floor(x, p.y, screens);
    for (const ::Platform& top : tracker.platforms())
        if (top.y > y && top.y <= p.y && top.x0 <= x && x <= top.x1) y = top.y;
    return y;
}

Point World::confined(Point pos, double radius) const {
    std::vector<Rect> rects;
    for (const platform::ScreenInfo& s : screens) rects.push_back(usableBand(s));
    if (rects.empty()) rects.push_back(bounds);
    // The foot rests 0.8 of the radius below the centre.
    return Surfaces::confine(pos, radius, 0.8 * radius, rects);
}

Brain& World::brain() {
    if (!brainInstance) brainInstance = std::make_unique<Brain>(*this);
    return *brainInstance;
}

// ---- frame driving ---------------------------------------------------------------------------

void World::schedule(double interval) {
    // Scheduling the same interval again returns at once, so adaptFrameRate can call this on every
    // tick.
    if (interval == timerInterval) return;
    timerInterval = interval;
    std::weak_ptr<World*> weak = self;
    auto tickIfAlive = [weak] {
        if (auto w = weak.lock()) (*w)->tick();
    };

    // Intervals of 0.04 s or less use the display link. For example, 1/60 gives 60 fps with a low
    // of 30, and 1/30 gives 30 with a low of 30.
    if (interval <= 0.04 && desktop.hasMainScreen()) {
        const float fps = static_cast<float>(std::round(1.0 / interval));
        const float low = std::min(30.0f, fps);
        if (displayLink) {
            // An existing link is retuned rather than replaced.
            displayLink->setRange(low, fps, fps);
        } else {
            displayLink = desktop.frameLink(low, fps, fps, tickIfAlive);
        }
        if (displayLink) {
            timer.reset();
            if (!watchdog) {
                // Keeps the world ticking when the link stops delivering.
                watchdog = desktop.repeating(1.0, 0, [weak] {
                    auto w = weak.lock();
                    if (!w) return;
                    World& world = **w;
                    if (world.desktop.mediaTime() - world.lastTick > 0.5) world.tick();
                });
            }
            return;
        }
        // The main screen went away between the question and the link: use the timer.
    }
    // On the timer path, any link and watchdog are dropped before the repeating timer is made.
    displayLink.reset();
    watchdog.reset();
    timer.reset();
    timer = desktop.repeating(interval, 0.15 * interval, tickIfAlive);
}

void World::restartFrameDriver() {
    if (!displayLink) return;
    displayLink.reset();
    // Zeroing timerInterval gets past schedule's same-interval early return, so a new link is
    // made.
    const double interval = timerInterval;
    timerInterval = 0;
    schedule(interval);
}

// ---- the tick --------------------------------------------------------------------------------

void World::tick() {
    // Sound idles even while the world is paused or hidden.
    Sound::shared().idle(desktop.mediaTime());
    if (paused) return;
    const double tickStart = desktop.mediaTime();

    // While hidden, the world ticks once a second and only records statistics until hiddenUntil
    // passes.
    if (hiddenUntil) {
        if (desktop.now() < *hiddenUntil) {
            schedule(hiddenInterval);
            recordStatistics(tickStart);
            return;
        }
        setHidden(std::nullopt);
    }

    const double now = desktop.mediaTime();
    // A gap over 0.2 s, such as 3 s after a stall, counts as 0.05 s; a 0.1 s gap stays 0.1.
    const double dt = clampStep(now - lastTick);
    lastTick = now;
    time += dt;

    sensors.update(now);

    const Settings& settings = store.state().settings;
    Sound::shared().hushed = settings.quietInCalls && (sensors.micInUse || sensors.category == AppCategory::call);

    updateMouse(now, dt);

    trackerAccumulator += dt;
    // Within 1.5 s of the last window motion, the tracker refreshes every 0.05 s of world time;
    // otherwise every 0.3 s.
    const bool windowsMoving = now - tracker.lastMotion() < 1.5;
    if (trackerAccumulator >= (windowsMoving ? 0.05 : 0.3)) {
        trackerAccumulator = 0;
        refreshTracker();
    }

    // The cat may leave inside its own update, which clears `actor`.
    const std::shared_ptr<CatActor> cat = actor;
    interruptAccumulator += dt;
    if (interruptAccumulator >= 0.2) {
        interruptAccumulator = 0;
        // Interrupts are checked every 0.2 s of world time, before the cat's own update.
        if (cat) brain().checkInterrupts(*cat);
    }
    if (cat) cat->update(dt);

    stepItems(dt);
    updateItems();
    particles.update(dt);
    toasts.update(dt);
    updateRubbing(dt);
    putAwayCursorToyWhenDue();

    secondAccumulator += dt;
    if (secondAccumulator >= 1) {
        // everySecond gets the whole gathered span, for example 1.02 s, not a fixed 1.
        const double gathered = secondAccumulator;
        secondAccumulator = 0;
        everySecond(gathered);
    }

    render();
    // These run after render, so they see this frame's state.
    updateMouseGate();
    adaptFrameRate();
    recordStatistics(tickStart);
}

void World::recordStatistics(double tickStart) {
    if (!DebugHooks::enabled) return;
    // The first tick has no start before it: an interval from the clock's zero would be the
    // machine's uptime, and the largest interval of every report.
    if (lastTickStart > 0) {
        // Keeps at most 4000 intervals: when the list reaches 4000, the oldest 2000 are dropped.
        if (tickIntervals.size() > 3999) tickIntervals.erase(tickIntervals.begin(), tickIntervals.begin() + 2000);
        tickIntervals.push_back(tickStart - lastTickStart);
    }
    lastTickStart = tickStart;
    // tickCost moves 5% of the way toward this tick's cost in milliseconds on each tick.
    tickCost += ((desktop.mediaTime() - tickStart) * 1000 - tickCost) * 0.05;
}

void World::everySecond(double seconds) {
    rollOverDay();
    recoverPatience(seconds);
    syncLive();
    if (placementsDirty) savePlacements();

    if (store.state().cat) {
        const std::shared_ptr<CatActor> cat = actor;
        const bool asleep = cat && cat->isAsleep();
        const bool away = !cat;
        store.mutate([&](GameState& s) {
            // A saved cat without a mind starts from the Mind defaults.
            Mind mind = s.cat->mind.value_or(Mind());
            mind.pass(seconds, asleep, away, Temperament(s.cat->dna.seed));
            s.cat->mind = mind;
        });
    }

    const double idle = sensors.idleSeconds;
    // The user counts as away after 600 s idle. Coming back (idle under 5 s) sets welcomeBack
    // once, since wasAway is cleared at the same time.
    if (idle > awayAfter) {
        wasAway = true;
    } else if (idle < 5 && wasAway) {
        wasAway = false;
        welcomeBack = true;
    }

    // A cat comes once it can be drawn: drawing it earlier would wait for the mesh.
    if (!actor && time >= returnAt && !CatRenderer::shared().preparing()) catArrives();
    // Company accrues while the cat is on screen and the user was active within the last 60 s;
    // every 1200 such seconds earns one company event.
    if (actor && idle < 60) {
        companySeconds += seconds;
        if (companySeconds >= 1200) {
            companySeconds = 0;
            earn(TrustEvent::company);
        }
    }

    if (stateChanged) stateChanged();

    // The periodic save counts media time from the last save by any path, sleep and stop included.
    if (desktop.mediaTime() - lastSaveMedia > saveEvery) saveStore();
}

void World::appendSceneSprites(std::vector<Sprite>& out) const {
    appendItemSprites(out);
    if (const std::shared_ptr<CatActor> cat = actor) cat->appendSprites(out);
    particles.appendSprites(out);
    appendCursorThings(out);
    // Toasts are placed only on the first screen's visible frame.
    if (!screens.empty()) toasts.appendSprites(out, screens.front().visible);
}

void World::render() {
    std::vector<Sprite> sprites;
    // Reserves room for the particles plus a margin for the other sprites.
    sprites.reserve(particles.list.size() + 32);
    appendSceneSprites(sprites);
    overlays.sync(sprites);
}

void World::adaptFrameRate() {
    const bool effectsAlive = !particles.list.empty() || !toasts.list.empty();
    double interval;
    // With a cat: 60 fps when it needs smoothness, 6 fps when it is asleep with no particles or
    // toasts, otherwise 30. Without a cat: 30 while effects or an airborne item exist, otherwise
    // 6.
    if (const std::shared_ptr<CatActor> cat = actor) {
        if (cat->needsSmoothness())
            interval = fastInterval;
        else if (cat->isAsleep() && !effectsAlive)
            interval = idleInterval;
        else
            interval = normalInterval;
    } else {
        interval = (effectsAlive || anyItemInTheAir()) ? normalInterval : idleInterval;
    }
    // Holding, placing or a cursor toy forces 60 fps. Battery saver on battery then caps the rate
    // at 20 ticks a second, even over the forced rate.
    if (dragging || placing || cursorToy) interval = fastInterval;
    if (store.state().settings.batterySaver && sensors.onBattery) interval = std::max(interval, batteryFloor);
    schedule(interval);
}

// Pointer input is in WorldPointer.cpp, player actions in WorldActions.cpp, the loose items in
// WorldItems.cpp.

// ---- visits and trust ------------------------------------------------------------------------

Date World::wallDate() { return std::chrono::floor<std::chrono::microseconds>(desktop.now()); }

void World::gaveAttention(double amount) {
    // lastAttention is set even when no cat is saved.
    lastAttention = time;
    if (!store.state().cat) return;
    store.mutate([amount](GameState& s) {
        Mind mind = s.cat->mind.value_or(Mind());
        // Both drives drop by the amount and stay within [0, 1]. The unanswered bids start again
        // from zero.
        mind.loneliness = clamp01(mind.loneliness - amount);
        mind.annoyance = clamp01(mind.annoyance - amount);
        mind.unansweredBids = 0;
        s.cat->mind = mind;
    });
}

void World::noteFirst(std::string_view key, std::string_view text) {
    // The key is checked before any mutation, so a repeated key leaves the store untouched.
    if (store.state().firsts.contains(std::string(key))) return;
    // The date is read once, outside the mutation.
    const Date now = wallDate();
    store.mutate([&](GameState& s) {
        s.firsts.insert(std::string(key));
        s.note(text, now);
    });
}

bool World::catIsArrivingOrLeaving(const CatActor& cat) const {
    return cat.runs(Behavior::Kind::arrive) || cat.runs(Behavior::Kind::leave);
}
