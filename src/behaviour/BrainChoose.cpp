// What the cat does when nothing runs: leave when the visit is over, rest under reduced
// motion, walk off after a huff, the queued plan, the stranger's menu, a welcome back, and
// otherwise the want of its needs carried out by a plan or a weighted menu.

#include <algorithm>
#include <cmath>
#include <limits>

#include "behaviour/Brain.h"
#include "behaviour/CatActor.h"
#include "behaviour/Clamp.h"
#include "behaviour/ItemBehaviors.h"
#include "behaviour/Needs.h"
#include "behaviour/TravelBehaviors.h"
#include "behaviour/UserBehaviors.h"
#include "model/Draw.h"
#include "model/SystemRandom.h"
#include "world/Surfaces.h"
#include "world/World.h"
#include "world/WorldItem.h"

namespace {

// Only the grounded motion counts; a cat in any other motion is treated as off its feet by every
// check below.
bool grounded(const CatActor& cat) { return cat.motion == CatActor::Motion::grounded; }

// A cat with no saved mind reads as a default Mind, so its needs take the default values.
Mind needsOf(const CatActor& cat) { return cat.cat().mind.value_or(Mind()); }

// Sleep length is 1500 s scaled by tiredness and clamped to 180..1500: tiredness 0.6 gives 900 s,
// 0.1 gives 150 and is raised to 180, and anything at or above 1 gives 1500.
double sleepSeconds(double tiredness) { return clampBetween(1500 * tiredness, 180, 1500); }

std::shared_ptr<Behavior> idle(double seconds, IdleB::Flavor flavor) {
    return std::make_shared<IdleB>(seconds, flavor);
}

// The same extra arguments as the fallback sleep in Brain::nap.
std::shared_ptr<Behavior> sleepFor(double seconds) { return std::make_shared<SleepB>(seconds, 0, 8); }

// The energy setting as the lounging factors: t scales activity, k rest.
double energyFactor(Energy energy) {
    switch (energy) {
    case Energy::sleepy: return 0.4;
    case Energy::easygoing: return 1;
    case Energy::lively: return 2.2;
    }
    // Reached only for a value outside the three named cases; it then counts as easygoing.
    return 1;
}

} // namespace

// Scripted words are used front first, one per draw; once the script runs out every draw comes
// from the system generator.
std::uint64_t Brain::Chances::next() {
    if (script.empty()) return systemRandom().next();
    const std::uint64_t word = script.front();
    script.pop_front();
    return word;
}

double Brain::uniform(double lo, double hi) { return Draw::closed(chances, lo, hi); }

// Orders the ends so that uniform always gets lo <= hi.
double Brain::between(double a, double b) { return uniform(std::min(a, b), std::max(a, b)); }

double Brain::side() { return Draw::boolean(chances) ? 1 : -1; }

// The checks run in a fixed order and the first that applies starts something and returns, so
// leaving beats reduced motion, which beats the huff, the plan, the stranger menu and the needs.
void Brain::choose(CatActor& cat) {
    World& w = *world;
    const TrustStage stage = w.stage();

    if (w.visitIsOver()) {
        cat.run(std::make_shared<LeaveB>(false));
        return;
    }

    // Under reduced motion the queued plan is left untouched; the cat sleeps only when a saved cat
    // exists, tiredness is above 0.5 and it is grounded, and otherwise it sits for 6 s.
    if (w.sensors.reduceMotion) {
        const Mind mind = needsOf(cat);
        if (w.store.state().cat && mind.tiredness > 0.5 && grounded(cat))
            cat.run(sleepFor(sleepSeconds(mind.tiredness)));
        else
            cat.run(idle(6, IdleB::Flavor::sit));
        return;
    }

    if (!cat.cooldownOver("huff")) {
        // Setting huff-walk to the huff's end, or to now if later, means one walk-away per huff:
        // later passes during the same huff fall through to the plan and the menus.
        if (cat.cooldownOver("huff-walk")) {
            cat.cooldowns["huff-walk"] = std::max(cat.cooldowns["huff"], cat.time);
            walkAwayFromCursor(cat);
            return;
        }
    }

    // A queued plan runs before any fresh choice, one behaviour per call to choose.
    if (!cat.plan.empty()) {
        std::shared_ptr<Behavior> next = cat.plan.front();
        cat.plan.pop_front();
        cat.run(std::move(next));
        return;
    }

    if (stage == TrustStage::stranger) {
        chooseAsStranger(cat);
        return;
    }

    // The welcome-back flag is cleared on every pass that gets this far, even when the visit is
    // not started, so a missed welcome is not retried.
    const bool welcomed = w.welcomeBack;
    w.welcomeBack = false;
    if (welcomed && stage >= TrustStage::friend_ && w.store.state().settings.comesToYou && grounded(cat)) {
        cat.cooldowns["visit"] = cat.time + 150;
        cat.run(std::make_shared<VisitCursorB>(6));
        return;
    }

    const Mind mind = needsOf(cat);
    const Temperament nature(cat.cat().dna.seed);
    // Hunt, zoom and bid fall through to lounging when the cat is off its feet (or, for a bid, its
    // ask cooldown still runs); explore always lowers curiosity by 0.4 and returns.
    switch (mind.decide(w.situation(), nature, chances)) {
    case Want::sleep: goToSleep(cat, mind, nature); return;
    case Want::hunt:
        if (grounded(cat)) {
            cat.run(std::make_shared<HuntB>());
            return;
        }
        break;
    case Want::zoom:
        if (grounded(cat)) {
            zoom(cat);
            return;
        }
        break;
    case Want::bid:
        if (grounded(cat) && cat.cooldownOver("ask")) {
            cat.run(std::make_shared<BidB>(mind.unansweredBids, w.time));
            return;
        }
        break;
    case Want::explore:
        Needs::change(w.store, &Mind::curiosity, -0.4);
        if (stage >= TrustStage::regular && w.store.state().settings.roamWindows && cat.cooldownOver("hop")) {
            cat.cooldowns["hop"] = cat.time + 40;
            hopSomewhere(cat, stage >= TrustStage::friend_);
        } else {
            wander(cat, uniform(55, 115));
        }
        return;
    case Want::lounge: break;
    }

    // While keepsQuiet holds, only the quiet work menu is used and music is not reacted to.
    if (w.keepsQuiet()) {
        chooseWhileYouWork(cat);
        return;
    }
    // Lounging is the fallback whenever music starts nothing.
    if (!reactToMusic(cat, nature)) lounge(cat, stage);
}

void Brain::weighted(const std::vector<Option>& options) {
    double sum = 0;
    for (const Option& option : options) sum += option.first;
    // The negated test also rejects a NaN sum; a negative weight lowers the sum and so the others'
    // share.
    if (options.empty() || !(sum > 0)) return;
    // Example: weights 4, 2, 1 and 0.5 sum to 7.5; r = 5 drops to 1 after the first option and to
    // -1 after the second, so the second runs.
    double r = Draw::halfOpen(chances, 0.0, sum);
    for (const Option& option : options) {
        r -= option.first;
        if (r <= 0) {
            option.second();
            return;
        }
    }
    // Rounding may leave r a hair above 0 after the last option: then nothing runs.
}

// Weights 4, 2, 1 and 0.5 (groom only when its cooldown is over): a stranger mostly watches or
// sits.
void Brain::chooseAsStranger(CatActor& cat) {
    World& w = *world;
    weighted({
        {4, [&] { cat.run(idle(uniform(8, 22), IdleB::Flavor::watch)); }},
        {2, [&] { cat.run(idle(uniform(10, 24), IdleB::Flavor::sit)); }},
        {1,
         [&] {
             const Rect f = w.screenFrame(cat.pos);
             // The cat heads for the edge of the half it is on. Example: a 1920-wide screen gives
             // a band of 268.8, so a cat left of the middle walks to between minX+90 and
             // minX+268.8, at speed 60.
             const double band = 0.14 * f.w;
             // On a narrow screen the band's ends cross; it stays near the edge either way.
             const double x = f.midX() > cat.pos.x ? between(f.minX() + 90, f.minX() + band)
                                                   : between(f.maxX() - band, f.maxX() - 90);
             cat.run(std::make_shared<WanderB>(x, 60, false));
         }},
        {cat.cooldownOver("groom") ? 0.5 : 0,
         [&] {
             cat.cooldowns["groom"] = cat.time + 60;
             cat.run(idle(uniform(4, 8), IdleB::Flavor::groom));
         }},
    });
}

// Only still behaviours, with longer spells than lounging, so the cat stays quiet while the user
// works.
void Brain::chooseWhileYouWork(CatActor& cat) {
    weighted({
        {3, [&] { cat.run(idle(uniform(20, 60), IdleB::Flavor::loaf)); }},
        {2, [&] { cat.run(idle(uniform(15, 40), IdleB::Flavor::sit)); }},
        {1, [&] { cat.run(idle(uniform(30, 70), IdleB::Flavor::sprawl)); }},
        {cat.cooldownOver("groom") ? 0.8 : 0,
         [&] {
             cat.cooldowns["groom"] = cat.time + 90;
             cat.run(idle(uniform(5, 14), IdleB::Flavor::groom));
         }},
    });
}

void Brain::lounge(CatActor& cat, TrustStage stage) {
    World& w = *world;
    const Settings& settings = w.store.state().settings;
    // t scales the weight and speed of wandering and climbing; k = 1/min(t, 1.4). Sleepy gives t
    // 0.4 and k 2.5, so rest weights and durations grow 2.5 times; lively gives t 2.2 and k about
    // 0.71.
    const double t = energyFactor(settings.energy);
    const double k = 1 / std::min(t, 1.4);
    const bool regularPlus = stage >= TrustStage::regular;
    const double size = cat.size();
    const Rect& bounds = w.bounds;
    const std::vector<std::shared_ptr<WorldItem>> objects = usableObjects(cat);

    // A climb is offered only within 700 of the nearer side of the world bounds.
    const bool mayClimb = regularPlus && settings.roamWindows && grounded(cat) && cat.cooldownOver("climb") &&
                          std::min(cat.pos.x - bounds.minX(), bounds.maxX() - cat.pos.x) < 700;
    // A pounce needs the pointer moving faster than 15 and within six cat sizes horizontally.
    const bool mayPounce = stage != TrustStage::stranger && w.mouseSpeed > 15 &&
                           std::abs(w.mouse.x - cat.pos.x) < 6 * size && grounded(cat) &&
                           cat.cooldownOver("pounce");

    weighted({
        {2.4, [&] { cat.run(idle(uniform(4, 12), IdleB::Flavor::look)); }},
        {2 * k, [&] { cat.run(idle(uniform(10, 30) * k, IdleB::Flavor::sit)); }},
        {1.6 * k, [&] { cat.run(idle(uniform(20, 60) * k, IdleB::Flavor::loaf)); }},
        {0.8 * k, [&] { cat.run(idle(uniform(20, 50) * k, IdleB::Flavor::sprawl)); }},
        {0.5, [&] { cat.run(idle(1.7, IdleB::Flavor::yawn)); }},
        {!objects.empty() && cat.cooldownOver("object") ? 2.4 : 0,
         [&] {
             cat.cooldowns["object"] = cat.time + 60;
             useObject(cat, objects);
         }},
        {0.8 * t, [&] { wander(cat, uniform(55, 115) * clampBetween(t, 0.8, 1.5)); }},
        {mayClimb ? 0.3 * t : 0,
         [&] {
             cat.cooldowns["climb"] = cat.time + 300;
             // The climb goes toward the nearer side: a cat left of the middle gets -1.
             cat.run(std::make_shared<ClimbB>(bounds.midX() > cat.pos.x ? -1 : 1, uniform(110, 320)));
         }},
        {mayPounce ? 1 : 0,
         [&] {
             cat.cooldowns["pounce"] = cat.time + 120;
             // The target is kept one cat size inside the bounds; a roaming cat lands on whatever
             // supports that point, otherwise on the floor.
             const double x = clampBetween(w.mouse.x, bounds.minX() + size, bounds.maxX() - size);
             const double y = regularPlus && settings.roamWindows ? w.supportY(w.mouse, x)
                                                                  : Surfaces::floor(x, cat.pos.y, w.screens);
             cat.run(std::make_shared<PounceB>(Point{x, y}));
         }},
        {cat.cooldownOver("groom") ? 1.2 : 0,
         [&] {
             cat.cooldowns["groom"] = cat.time + 45;
             cat.run(idle(uniform(5, 14), IdleB::Flavor::groom));
         }},
        // The stretch gates on its own cooldown, so one is offered at most every 180 s.
        {cat.cooldownOver("stretch") ? 0.9 : 0,
         [&] {
             cat.cooldowns["stretch"] = cat.time + 180;
             cat.run(idle(5.6, IdleB::Flavor::stretch));
         }},
        {cat.cooldownOver("arch") ? 0.08 : 0,
         [&] {
             cat.cooldowns["arch"] = cat.time + 900;
             cat.run(idle(2.8, IdleB::Flavor::arch));
         }},
        {cat.cooldownOver("scratch") ? 0.6 : 0,
         [&] {
             cat.cooldowns["scratch"] = cat.time + 120;
             cat.run(idle(uniform(3.2, 3.6), IdleB::Flavor::scratch));
         }},
        {cat.cooldownOver("shake") ? 0.25 : 0,
         [&] {
             cat.cooldowns["shake"] = cat.time + 300;
             cat.run(idle(1.1, IdleB::Flavor::shake));
         }},
        {regularPlus && cat.cooldownOver("roll") ? 0.4 : 0,
         [&] {
             cat.cooldowns["roll"] = cat.time + 240;
             cat.run(idle(uniform(4, 7), IdleB::Flavor::roll));
         }},
    });
    // Covers a pass where nothing started: rounding left r above 0, or useObject found no usable
    // object.
    if (!cat.behavior) cat.run(idle(1.5, IdleB::Flavor::look));
}

// An item qualifies only as a placed desk object that is not held, gone or tipped, unlocked at the
// current stage, on a surface, within jump reach, allowed by the knock-over setting, and within
// 1200 horizontally.
std::vector<std::shared_ptr<WorldItem>> Brain::usableObjects(const CatActor& cat) const {
    const World& w = *world;
    const TrustStage stage = w.stage();
    const double reach = CatActor::jumpReach(cat.cat().stage);
    const bool knocks = w.store.state().settings.knocksThingsOver;
    std::vector<std::shared_ptr<WorldItem>> out;
    for (const std::shared_ptr<WorldItem>& item : w.objects()) {
        const WorldItem::PlacedDeskObject* placed = item->deskObject();
        if (!placed || item->isHeld || item->gone || item->tipped) continue;
        if (placed->object.from > stage || !item->surface) continue;
        // The comparisons are negated so that a NaN position excludes the item.
        if (!((item->pos.y - item->foot()) - cat.pos.y < reach)) continue;
        if (placed->object.use == DeskObject::Use::knockOver && !knocks) continue;
        if (!(std::abs(item->pos.x - cat.pos.x) <= 1200)) continue;
        out.push_back(item);
    }
    return out;
}

// Returns the first bed in world order, not the nearest.
std::shared_ptr<WorldItem> Brain::sleepingPlace(const CatActor& cat) const {
    for (const std::shared_ptr<WorldItem>& item : usableObjects(cat)) {
        const WorldItem::PlacedDeskObject* placed = item->deskObject();
        if (placed && placed->object.use == DeskObject::Use::sleepOn) return item;
    }
    return nullptr;
}

// Picks uniformly among the given items; an empty list or a null make starts nothing.
void Brain::useObject(CatActor& cat, const std::vector<std::shared_ptr<WorldItem>>& from) {
    const std::optional<std::shared_ptr<WorldItem>> chosen = Draw::element(chances, from);
    if (!chosen) return;
    const WorldItem::PlacedDeskObject* placed = (*chosen)->deskObject();
    if (!placed) return;
    double seconds = 1;
    switch (placed->object.use) {
    case DeskObject::Use::scratch: seconds = uniform(3.2, 5); break;
    case DeskObject::Use::drink:
    case DeskObject::Use::nibble: seconds = uniform(3, 7); break;
    case DeskObject::Use::watch: seconds = uniform(12, 35); break;
    case DeskObject::Use::knockOver: seconds = 1; break;
    case DeskObject::Use::sitIn:
    case DeskObject::Use::sleepOn:
    case DeskObject::Use::bask: seconds = uniform(25, 80); break;
    }
    if (std::shared_ptr<UseObjectB> use = UseObjectB::make(*chosen, seconds, false)) cat.run(std::move(use));
}

void Brain::goToSleep(CatActor& cat, const Mind& mind, const Temperament& nature) {
    World& w = *world;
    const double s = sleepSeconds(mind.tiredness);

    const std::shared_ptr<WorldItem> bed = sleepingPlace(cat);

    // With a bed the cat sleeps on it and then stretches; without one it yawns (only when the
    // window is not focused), kneads, sleeps and stretches.
    std::deque<std::shared_ptr<Behavior>> steps;
    if (bed) {
        if (std::shared_ptr<UseObjectB> use = UseObjectB::make(bed, s, true)) steps.push_back(use);
        steps.push_back(idle(5.6, IdleB::Flavor::stretch));
    } else {
        if (!w.isFocused()) steps.push_back(idle(1.7, IdleB::Flavor::yawn));
        steps.push_back(idle(uniform(2, 4), IdleB::Flavor::knead));
        steps.push_back(sleepFor(s));
        steps.push_back(idle(5.6, IdleB::Flavor::stretch));
    }

    const bool upHigh = !bed && w.stage() >= TrustStage::regular && w.store.state().settings.roamWindows &&
                        nature.napsUpHigh && cat.surface.isGround() && !w.isFocused() && grounded(cat) &&
                        cat.cooldownOver("hop");
    // Napping up high hops first and queues the whole sequence for after the hop; if hopSomewhere
    // finds no platform it wanders, and the plan still follows.
    if (upHigh) {
        cat.cooldowns["hop"] = cat.time + 40;
        hopSomewhere(cat, false);
        cat.plan = std::move(steps);
        return;
    }
    // steps is never empty here, because both branches push a stretch.
    std::shared_ptr<Behavior> first = steps.front();
    steps.pop_front();
    cat.run(std::move(first));
    cat.plan = std::move(steps);
}

// A dash of 420..760 toward the screen's middle at speed 430, then a walk back to 40..180 from the
// start at 400, then a roll.
void Brain::zoom(CatActor& cat) {
    World& w = *world;
    const Rect f = w.screenFrame(cat.pos);
    Needs::change(w.store, &Mind::restlessness, -0.6);
    const double dir = f.midX() > cat.pos.x ? 1 : -1;
    const double x0 = cat.pos.x;
    cat.run(std::make_shared<WanderB>(x0 + dir * uniform(420, 760), 430, false));
    std::deque<std::shared_ptr<Behavior>> plan;
    plan.push_back(std::make_shared<WanderB>(x0 + dir * uniform(40, 180), 400, false));
    plan.push_back(idle(uniform(3, 5), IdleB::Flavor::roll));
    cat.plan = std::move(plan);
}

void Brain::hopSomewhere(CatActor& cat, bool preferFront) {
    if (!grounded(cat)) {
        cat.run(idle(0.6, IdleB::Flavor::look));
        return;
    }
    World& w = *world;
    const double reach = CatActor::jumpReach(cat.cat().stage);
    const double size = cat.size();
    std::vector<Platform> candidates;
    for (const Platform& p : w.tracker.platforms()) {
        // Platforms of the window the cat stands on are skipped, so a hop always leaves it.
        const bool own = cat.surface.windowId && p.ref.windowId == cat.surface.windowId;
        if (own) continue;
        if (!(p.y - cat.pos.y < reach)) continue;
        if (!(p.x1 - p.x0 > 1.1 * size)) continue;
        candidates.push_back(p);
    }
    if (preferFront && !w.tracker.windows().empty()) {
        const std::uint32_t front = w.tracker.windows().front().id;
        std::vector<Platform> onFront;
        for (const Platform& p : candidates)
            if (p.ref.windowId == front) onFront.push_back(p);
        // Front-window platforms replace the list only when there are some; otherwise every
        // candidate stays.
        if (!onFront.empty()) candidates = std::move(onFront);
    }
    if (candidates.empty()) {
        wander(cat, 90);
        return;
    }
    auto distance = [&](const Platform& p) {
        const double nearest = clampBetween(cat.pos.x, p.x0, p.x1);
        return std::hypot(nearest - cat.pos.x, p.y - cat.pos.y);
    };
    // A noisy tournament: each comparison draws fresh noise of 0..500 for both sides, so a near
    // platform usually wins but a far one can.
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        const double challenger = distance(candidates[i]) + uniform(0, 500);
        const double holder = distance(candidates[best]) + uniform(0, 500);
        if (challenger < holder) best = i;
    }
    const Platform& chosen = candidates[best];
    // The margin keeps the landing off the ends; the 0.001 keeps the range from collapsing.
    // Example: a 100-wide platform for a size-100 cat gives m = min(60, 50) = 50, so x lies in
    // x0+50..x0+50.001.
    const double m = std::min(0.6 * size, (chosen.x1 - chosen.x0) / 2);
    const double x = between(chosen.x0 + m, chosen.x1 - m + 0.001);
    cat.run(std::make_shared<HopToB>(Point{x, chosen.y}));
}

bool Brain::reactToMusic(CatActor& cat, const Temperament& nature) {
    World& w = *world;
    const Sensors& sensors = w.sensors;
    // No reaction while the mic is in use, during a call, off the ground, or within the 420 s
    // music cooldown.
    if (!sensors.audioRunning || sensors.micInUse || sensors.category == AppCategory::call || !grounded(cat) ||
        !cat.cooldownOver("music"))
        return false;
    // The cooldown is set before either reaction, so a cat that dislikes the music does not sulk
    // again for 420 s.
    cat.cooldowns["music"] = cat.time + 420;
    if (nature.likesMusic) {
        w.noteFirst("music", "Seems to like what you're listening to.");
        cat.run(idle(uniform(6, 12), IdleB::Flavor::groove));
        return true;
    }
    w.noteFirst("no-music", "Left the room over your taste in music.");
    Needs::change(w.store, &Mind::annoyance, 0.15);
    cat.run(std::make_shared<SulkB>(uniform(5, 9)));
    std::deque<std::shared_ptr<Behavior>> plan;
    plan.push_back(std::make_shared<WanderB>(cat.pos.x + side() * 320, 90, false));
    cat.plan = std::move(plan);
    return true;
}

void Brain::wander(CatActor& cat, double speed) {
    if (!grounded(cat)) {
        cat.run(idle(0.6, IdleB::Flavor::look));
        return;
    }
    const double dir = side();
    // On a window, one chance in three that the walk ends by hopping off.
    const bool willHopOff = cat.surface.windowId && Draw::below(chances, 3) == 0;
    const double x = cat.pos.x + dir * uniform(80, 420);
    cat.run(std::make_shared<WanderB>(x, speed, willHopOff));
}

void Brain::walkAwayFromCursor(CatActor& cat) {
    if (!grounded(cat)) {
        cat.run(idle(0.6, IdleB::Flavor::look));
        return;
    }
    World& w = *world;
    const double d = uniform(220, 420);
    // A cat exactly level with the pointer walks to the right.
    const double x = cat.pos.x >= w.mouse.x ? cat.pos.x + d : cat.pos.x - d;
    cat.run(std::make_shared<WanderB>(x, 110, false));
}
