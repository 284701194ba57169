// The cat's comings and goings: arriving at a screen edge (met as a stray the first time),
// how long a visit lasts, leaving, bolting, and the find it may bring.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "behaviour/CatActor.h"
#include "behaviour/TravelBehaviors.h"
#include "model/CatCoats.h"
#include "model/DNA.h"
#include "model/Draw.h"
#include "model/SaturatingIncrement.h"
#include "model/SeededRNG.h"
#include "model/SystemRandom.h"
#include "sound/Sound.h"
#include "world/AsciiLower.h"
#include "world/VisitRules.h"
#include "world/World.h"
#include "world/WorldItem.h"

namespace {

double uniform(double lo, double hi) { return Draw::closed(systemRandom(), lo, hi); }
double uniform(VisitRules::Range r) { return uniform(r.lo, r.hi); }

// A seed for a SeededRNG: never 0, which the generator would replace by its own constant.
std::uint64_t freshSeed() {
    return Draw::closed<std::uint64_t>(systemRandom(), 1, std::numeric_limits<std::uint64_t>::max());
}

} // namespace

// Night covers hours 23 through 5 and dawn hours 5 through 8, so hour 5 counts as both. Music
// needs audio playing, the microphone idle and an app category other than call.
FindContext World::findContext() const {
    FindContext context;
    context.category = sensors.category;
    context.night = sensors.hour > 22 || sensors.hour < 6;
    context.dawn = sensors.hour >= 5 && sensors.hour <= 8;
    context.music = sensors.audioRunning && !sensors.micInUse && sensors.category != AppCategory::call;
    return context;
}

// Sets leaveAt for the visit now starting. A cat that doesn't stay gets a length drawn from its
// stage's visitLength range. A cat that stays (always at shadow; at regular or friend only with
// staysAround on) leaves on an errand 2400 to 5400 later, if finds are on and today's count is
// under findsPerDay. Otherwise leaveAt is cleared and the visit has no planned end.
void World::rollVisitLength() {
    const TrustStage s = stage();
    // Cleared first so that only the errand branch leaves it set; catLeft copies it into
    // bringingSomething.
    onErrand = false;
    const Settings& settings = store.state().settings;
    const bool stays =
        s == TrustStage::shadow || (settings.staysAround && (s == TrustStage::regular || s == TrustStage::friend_));
    const VisitRules& rules = VisitRules::of(s);
    if (!stays) {
        leaveAt = time + uniform(*rules.visitLength);
        return;
    }
    if (settings.bringsFinds && store.state().findsToday < rules.findsPerDay) {
        leaveAt = time + uniform(2400, 5400);
        onErrand = true;
        return;
    }
    leaveAt.reset();
}

void World::meetStray() {
    // A fresh seed for every stray, so each one met differs; the same generator draws the DNA and
    // then the stage.
    SeededRNG rng(freshSeed());
    const DNA dna = DNA::stray(rng);
    // Teen is listed twice, so Draw::below(rng, 4) gives teen two chances in four and child and
    // adult one each.
    static constexpr LifeStage stages[] = {LifeStage::child, LifeStage::teen, LifeStage::teen, LifeStage::adult};
    const LifeStage lifeStage = stages[Draw::below(rng, 4)];

    Cat cat;
    cat.id = Uuid::random();
    cat.dna = dna;
    cat.stage = lifeStage;
    cat.metOn = wallDate();
    store.mutate([&cat](GameState& s) { s.cat = cat; });

    const std::optional<CatCoats::Named> coat = CatCoats::byID(dna.speciesID);
    // Falls back to the word Cat when the species ID names no known coat.
    noteFirst("met", "A " + asciiLower(coat ? coat->name : "Cat") + " cat was watching from the edge of the screen.");
    toasts.show("Something's watching from the edge of your screen.", 7);
    saveStore();
}

void World::catArrives() {
    // The visit length is rolled before anything else, and the per-visit meal count and patience
    // flag are reset, even on the very first visit.
    rollVisitLength();
    mealsThisVisit = 0;
    edgeOfPatience = false;
    if (!store.state().cat) meetStray();
    // Guards against the store still holding no cat after meetStray; then there is no one to
    // arrive.
    if (!store.state().cat) return;

    // The first screen's visible area is where the cat walks; bounds is used when there are no
    // screens.
    const Rect area = screens.empty() ? bounds : screens.front().visible;
    const TrustStage s = stage();
    const VisitRules& rules = VisitRules::of(s);

    // A side is closed when another screen continues the floor there.
    auto open = [&](double x) {
        // Starts at 1 to skip the first screen, whose area is the one being walked. A probe within
        // 2 of another screen's frame across, with the floor line (20 past minY) inside that
        // frame, closes that side.
        for (std::size_t i = 1; i < screens.size(); ++i) {
            const Rect& f = screens[i].frame;
            const double floor = area.minY() + 20;
            if (f.minX() - 2 <= x && x <= f.maxX() + 2 && f.minY() <= floor && floor <= f.maxY()) return false;
        }
        return true;
    };
    const bool leftOpen = open(area.minX() - 1);
    const bool rightOpen = open(area.maxX() + 1);
    // With exactly one side open the cat comes from that side; with both or neither open, a coin
    // toss picks.
    const bool fromLeft = leftOpen != rightOpen ? leftOpen : Draw::boolean(systemRandom());

    // Starts 120 outside the chosen edge, on the floor line at minY.
    const Point start{fromLeft ? area.minX() - 120 : area.maxX() + 120, area.minY()};
    // Made facing its way in, so that it walks in head first: a cat that turned round on its
    // way in from the right would show its tail first.
    const auto cat = std::make_shared<CatActor>(store.state().cat->id, *this, start, fromLeft ? 1 : -1);
    cat->tolerance = uniform(0.7, 1.3) * rules.tolerance;

    const double f = uniform(rules.target);
    // f is a fraction of the width counted from the entry side. For example, entering from the
    // right of an area spanning 0 to 1000 with f = 0.25 gives targetX = 1000 − 250 = 750.
    const double targetX = fromLeft ? area.minX() + f * area.w : area.maxX() - f * area.w;

    // After an errand visit a find is certain; otherwise the chance is 0.55. The flag is cleared
    // either way, so it affects one arrival only.
    const double chance = bringingSomething ? 1.0 : 0.55;
    bringingSomething = false;
    const GameState& state = store.state();
    if (state.settings.bringsFinds && state.findsToday < rules.findsPerDay && uniform(0, 1) < chance) {
        SeededRNG rng(freshSeed());
        // pick may return nothing; then the cat carries nothing and findsToday stays as it was.
        if (const std::optional<Find> find = findContext().pick(s, state.shelf, rng)) {
            auto item = std::make_shared<WorldItem>(*find, find->emoji, cat->pos, Vec{0, 0});
            item->radius = 20;
            item->isCarried = true;
            item->life = 1800;
            cat->carrying = item;
            items.push_back(item);
            // The day's count rises only when an item was actually made, and saturates rather than
            // wrapping.
            store.mutate([](GameState& g) { g.findsToday = saturatingIncrement(g.findsToday); });
        }
    }

    std::weak_ptr<World*> weak = self;
    // The callback holds only a weak reference to the world, so it does nothing if the world is
    // gone before the arrival ends.
    cat->run(std::make_shared<ArriveB>(targetX, [weak](CatActor& arrived) {
        if (auto w = weak.lock()) (*w)->dropWhatItBrought(arrived);
    }));

    actor = cat;
    syncLive();

    // The meow plays only at friend or shadow, and only while the app isn't focused.
    if ((s == TrustStage::friend_ || s == TrustStage::shadow) && !isFocused())
        Sound::shared().meow("mew", store.state().cat->dna.voice, false);
    if (stateChanged) stateChanged();
}

void World::catLeft() {
    const TrustStage s = stage();
    // An errand visit makes the next arrival certain to bring a find (see catArrives).
    bringingSomething = onErrand;
    // Called from inside the actor's own tick: the tick's reference keeps the actor alive until
    // it returns, and nothing here touches it after the reset.
    actor.reset();
    pressedCat = false;
    edgeOfPatience = false;
    syncLive();

    // Any uneaten food that hasn't been refused shortens the absence to 15–40. Otherwise the
    // stage's away range is used.
    bool foodWaiting = false;
    for (const std::shared_ptr<WorldItem>& item : items)
        if (item->food() && !item->refused) foodWaiting = true;
    returnAt = time + (foodWaiting ? uniform(15, 40) : uniform(VisitRules::of(s).away));
    if (stateChanged) stateChanged();
}

void World::startle(CatActor& cat) {
    // The scared face lasts 2 of the cat's time. The running behaviour is stopped before
    // LeaveB(true) starts.
    cat.exprOverride = Expression::scared;
    cat.exprUntil = cat.time + 2;
    cat.stopBehavior();
    cat.run(std::make_shared<LeaveB>(true));
    noteFirst("bolted", "It bolted the moment you came near.");
}

// Does nothing if nothing is carried. Otherwise the item is dropped ahead of the cat with a push.
// For example, a cat of size 100 at (500, 300) facing 1 drops it at (545, 340) with velocity (30,
// 90).
void World::dropWhatItBrought(CatActor& cat) {
    const std::shared_ptr<WorldItem> item = cat.carrying;
    if (!item) return;
    cat.carrying.reset();
    item->isCarried = false;
    const double s = cat.size();
    item->pos = {cat.pos.x + cat.facing * s * 0.45, cat.pos.y + s * 0.4};
    item->vel = {30 * cat.facing, 90};
}
