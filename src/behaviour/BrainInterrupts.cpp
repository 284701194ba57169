// The brain's look around between its choices: bolting, flinching, and food and toys that
// call the cat away from what it does. Also the nap the user suggests.

#include <cmath>
#include <memory>

#include "behaviour/Behaviors.h"
#include "behaviour/Brain.h"
#include "behaviour/CatActor.h"
#include "behaviour/Needs.h"
#include "world/World.h"
#include "world/WorldItem.h"

namespace {

// Food nobody is after that the cat has not turned down or given up on.
bool isCandidateFood(const WorldItem& item, double worldTime) {
    // Food the cat ignores stays out until ignoredUntil; a refused item never qualifies again.
    return item.food() && !item.claimedBy && !item.isHeld && !item.gone && !item.refused &&
           worldTime >= item.ignoredUntil;
}

// A toy that moves by itself, or one thrown a moment ago.
bool isInvitingToy(const WorldItem& item, double worldTime) {
    const Toy* toy = item.toy();
    if (!toy || item.claimedBy || item.isHeld || item.gone) return false;
    // A toy qualifies only with a live style or if thrown in the last 10 s.
    if (!PlayB::isLive(toy->style) && !(worldTime - item.thrownAt < 10)) return false;
    return worldTime >= item.ignoredUntil;
}

} // namespace

// Regulars and above never bolt; neither does a cat arriving or leaving, nor a visitor while a
// cursor toy is out. A visitor bolts only from a pointer within 120 moving at 1300 or more, a
// stranger from any pointer within 230.
bool Brain::shouldBolt(const CatActor& cat, TrustStage stage) const {
    if (stage >= TrustStage::regular) return false;
    if (cat.runs(Behavior::Kind::leave) || cat.runs(Behavior::Kind::arrive)) return false;
    if (stage == TrustStage::visitor && world->cursorToy) return false;
    const double d = distance(world->mouse, cat.center());
    if (stage == TrustStage::visitor) return d < 120 && world->mouseSpeed >= 1300;
    return d < 230;
}

void Brain::checkInterrupts(CatActor& cat) {
    World& w = *world;
    if (cat.motion == CatActor::Motion::held) return;
    const TrustStage stage = w.stage();
    // The bolt check comes before the interruptible test, so even a behaviour that cannot be
    // interrupted is startled.
    if (shouldBolt(cat, stage)) {
        w.startle(cat);
        return;
    }
    if (cat.behavior && !cat.behavior->interruptible()) return;
    // While a huff runs nothing below breaks in.
    if (!cat.cooldownOver("huff")) return;

    if (stage >= TrustStage::regular && w.mouseSpeed > 1500 && distance(w.mouse, cat.center()) < 160 &&
        cat.cooldownOver("flinch")) {
        cat.cooldowns["flinch"] = cat.time + 20;
        cat.exprOverride = Expression::disgust;
        cat.exprUntil = cat.time + 1.2;
        Needs::change(w.store, &Mind::annoyance, 0.2);
        const auto& saved = w.store.state().cat;
        // Annoyance is read after the 0.2 increase, so a second flinch soon after can push it past
        // 0.5 and bring a hiss plus a 25 s huff.
        if (saved && saved->mind && saved->mind->annoyance > 0.5) {
            cat.cooldowns["huff"] = cat.time + 25;
            cat.run(std::make_shared<HissB>());
            return;
        }
    }

    if (cat.cooldownOver("full")) {
        std::shared_ptr<WorldItem> nearest;
        double best = 0;
        for (const std::shared_ptr<WorldItem>& item : w.items) {
            if (!isCandidateFood(*item, w.time)) continue;
            const double dx = std::abs(item->pos.x - cat.pos.x);
            // The nearest food is judged by horizontal distance only.
            if (!nearest || dx < best) {
                nearest = item;
                best = dx;
            }
        }
        // A stranger keeps away from food while the pointer hovers by it.
        if (nearest && (stage > TrustStage::stranger || distance(w.mouse, nearest->pos) > 290)) {
            cat.run(std::make_shared<EatB>(nearest));
            return;
        }
    }

    // Strangers and reduced motion get no toy or cursor chasing.
    if (stage == TrustStage::stranger || w.sensors.reduceMotion) return;

    if (w.cursorToy && cat.cooldownOver("chase") && !cat.runs(Behavior::Kind::chaseCursor)) {
        const double patience = uniform(18, 30);
        cat.run(std::make_shared<ChaseCursorB>(0.6, 3, patience));
        return;
    }

    if (!cat.cooldownOver("play") || cat.runs(Behavior::Kind::chaseCursor)) return;
    for (const std::shared_ptr<WorldItem>& item : w.items) {
        if (!isInvitingToy(*item, w.time)) continue;
        // Airy toys get a 2 s play cooldown, others 8; the first inviting toy in world order wins.
        cat.cooldowns["play"] = cat.time + (PlayB::isAiry(item->toy()->style) ? 2 : 8);
        cat.run(std::make_shared<PlayB>(item));
        return;
    }
}

void Brain::nap(CatActor& cat, double seconds) {
    // A bed within reach is used when there is one; otherwise the cat sleeps where it is.
    if (std::shared_ptr<UseObjectB> use = UseObjectB::make(sleepingPlace(cat), seconds, true)) {
        cat.run(std::move(use));
        return;
    }
    cat.run(std::make_shared<SleepB>(seconds, 0, 8));
}
