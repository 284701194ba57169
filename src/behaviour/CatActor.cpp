/*
 * The cat actor's core: sizes and builds by life stage, screen points of the body, the swap of
 * behaviours, and the tick. update advances the clock, measures ground speed, then steps the
 * behaviour, asking the brain for one when none runs. Next it fires a due jump, runs the physics
 * and the animator, and pins a carried item to the mouth. Body points come from the last solved
 * skeleton, or are estimated from topHeight before one exists. They scale with size(), which reads
 * the store on every call.
 */
#include "behaviour/CatActor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "behaviour/Behavior.h"
#include "behaviour/Brain.h"
#include "behaviour/ItemBehaviors.h"
#include "model/Draw.h"
#include "model/SystemRandom.h"
#include "motion/CatClips.h"
#include "motion/CatRig.h"
#include "world/Keys.h"
#include "world/World.h"
#include "world/WorldItem.h"

double CatActor::baseSize(LifeStage stage) {
    switch (stage) {
    case LifeStage::baby: return 60.48;
    case LifeStage::child: return 77.76;
    case LifeStage::teen: return 93.96;
    case LifeStage::adult: return 108;
    }
    // Reached only by a value outside the four stages; it answers as a teen.
    return 93.96;
}

CatBuild CatActor::buildOf(const Cat& cat) {
    CatBuild build = CatBuild::teen();
    switch (cat.stage) {
    case LifeStage::baby: build = CatBuild::baby(); break;
    case LifeStage::child: build = CatBuild::child(); break;
    case LifeStage::teen: build = CatBuild::teen(); break;
    case LifeStage::adult: build = CatBuild::adult(); break;
    }
    // The build's girth is multiplied straight by the factor: 1.2 makes it 20 % wider.
    build.girth *= static_cast<float>(cat.dna.clampedChubby());
    return build;
}

double CatActor::jumpReach(LifeStage stage) {
    switch (stage) {
    case LifeStage::baby: return 168;
    case LifeStage::child: return 296;
    case LifeStage::teen: return 416;
    case LifeStage::adult: return 520;
    }
    // As with baseSize, a value outside the stages answers as a teen.
    return 416;
}

// Member order matters: `time` takes its draw from the system generator before the animator
// takes its seed, so a test that fixes the generator fixes both.
CatActor::CatActor(const Uuid& id, World& world, Point at, double facing)
    : id(id),
      world(&world),
      pos(at),
      time(Draw::closed(systemRandom(), 0.0, 100.0)),
      facing(facing >= 0 ? 1 : -1),
      anim(systemRandom().next()),
      lastX(at.x),
      petKey(Keys::next()),
      carryKey(Keys::next()),
      collarKey(Keys::next()),
      charmKey(Keys::next()) {
    anim.snap(CatClip::stand, static_cast<float>(this->facing));
    substitute.id = id;
    substitute.stage = LifeStage::teen;
}

CatActor::~CatActor() = default;

// ---- the store's cat -------------------------------------------------------------------------

const Cat& CatActor::cat() const {
    const auto& c = world->store.state().cat;
    return c ? *c : substitute;
}

double CatActor::size() const {
    const Cat& c = cat();
    // Example: an adult (108) with size factor 1 under a pet scale of 0.5 is 54 points.
    return baseSize(c.stage) * c.dna.clampedSizeFactor() * world->store.state().settings.clampedPetScale();
}

// ---- body points -----------------------------------------------------------------------------

Point CatActor::screenPoint(const glm::vec3& p) const {
    const double s = size();
    // Example: s = 108 and the point (0, 0.5, 1) gives pos.y + 108 × 0.37, about 40 points above
    // the ground point.
    return {pos.x + s * p.x, pos.y + s * (p.y - 0.13 * p.z)};
}

Point CatActor::head() const {
    const double s = size();
    if (skeleton) return screenPoint(skeleton->headTop);
    return {pos.x, pos.y + s * topHeight};
}

Point CatActor::mouthPoint() const {
    const double s = size();
    if (skeleton) return screenPoint(skeleton->mouth);
    return {pos.x + s * facing * 0.05, pos.y + s * topHeight * 0.7};
}

Point CatActor::center() const {
    const double s = size();
    if (skeleton) return screenPoint((skeleton->pelvis + skeleton->chest) * 0.5f);
    return {pos.x, pos.y + s * topHeight * 0.5};
}

Rect CatActor::hitRect() const {
    const double s = size();
    // Estimate: s wide, centred on the ground point, rising 0.8 s from it.
    if (!skeleton) return {pos.x - s / 2, pos.y, s, 0.8 * s};
    const CatSkeleton& k = *skeleton;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // The first point seeds all four bounds; each later point can only widen them.
    bool first = true;
    auto take = [&](const glm::vec3& p) {
        const Point q = screenPoint(p);
        if (first) {
            x0 = x1 = q.x;
            y0 = y1 = q.y;
            first = false;
            return;
        }
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    };
    take(k.headTop);
    take(k.headCenter);
    take(k.pelvis);
    take(k.chest);
    take(k.neck);
    for (std::size_t i = 0; i < k.feetCount; ++i) take(k.feet[i]);
    // The padding scales with size, so a small cat's target shrinks in step with its body.
    return Rect{x0, y0, x1 - x0, y1 - y0}.grownBy(0.16 * s, 0.12 * s);
}

Vec CatActor::scruffOffset(double side) const {
    // 0.5 rad turned towards the right, or its mirror towards the left.
    const float yaw = side >= 0 ? 0.5f : std::numbers::pi_v<float> - 0.5f;
    // Solved fresh from the dangle clip on each call, whatever the animator currently shows.
    const CatSkeleton k = CatRig::solve(CatClips::dangle(0.0f, 0.0f), yaw, 0.0f, buildOf(cat()));
    const double s = size();
    // The negated neck puts the neck at the pointer, and the cat hangs a further 0.1 s below it.
    return {-s * k.neck.x, -0.1 * s - s * k.neck.y};
}

// ---- behaviours ------------------------------------------------------------------------------

void CatActor::run(std::shared_ptr<Behavior> next) {
    // The old behaviour's end may reach back here; the local keeps it alive through the call.
    if (const std::shared_ptr<Behavior> old = behavior) old->end(*this);
    // A lean left by the old behaviour (a dizzy wobble) must not carry over to the new one.
    leanTarget = 0;
    behavior = next;
    if (next) next->begin(*this);
}

void CatActor::stopBehavior() {
    // Held locally: its end may run something else, which would release it mid-call.
    if (const std::shared_ptr<Behavior> old = behavior) {
        old->end(*this);
        // Cleared only if end installed nothing else; a replacement from end stays running.
        if (behavior == old) behavior.reset();
    }
    leanTarget = 0;
}

bool CatActor::isAsleep() const {
    const Behavior* b = behavior.get();
    if (!b) return false;
    if (b->kind() == Behavior::Kind::sleep) return true;
    if (b->kind() != Behavior::Kind::useObject) return false;
    const auto& use = static_cast<const UseObjectB&>(*b);
    // A desk-object sleep counts only while actually in use, not while getting on or off.
    return use.sleeping && use.phase == UseObjectB::Phase::using_;
}

bool CatActor::needsSmoothness() const {
    return motion != Motion::grounded || groundSpeed > 0 || pendingJump || isRiding || anim.isBusy();
}

bool CatActor::cooldownOver(std::string_view key) const {
    const auto found = cooldowns.find(key);
    // A clock exactly at the not-before time already counts as over.
    return found == cooldowns.end() || time >= found->second;
}

// ---- the tick --------------------------------------------------------------------------------

void CatActor::update(double dt) {
    time += dt;
    moved = false;
    measureGroundSpeed(dt);

    // Taken before the step, because the step itself can end the visit.
    const bool wasOnScreen = world->actor.get() == this;
    if (motion == Motion::held) {
        catPace = 0;
    } else {
        // A behaviour the brain chooses steps in this same tick.
        if (!behavior) world->brain().choose(*this);
        stepBehavior(dt);
        // The step ended the visit: what follows would only move and animate a cat that is gone.
        if (wasOnScreen && world->actor.get() != this) return;

        if (motion != Motion::grounded) {
            catPace = 0;
        } else if (!moved && catPace > 0) {
            // When the behaviour did not move the cat, a speed of 0 lets the pace coast down to a
            // stop. Any edge or ledge ends it at once.
            if (walk(facing, 0, dt, false) != WalkResult::ok) catPace = 0;
        }
    }

    if (pendingJump) {
        pendingJump->timer -= dt;
        if (pendingJump->timer <= 0) {
            const Point target = pendingJump->target;
            // Cleared first. The launch happens only if the cat is still grounded when the crouch
            // ends, for instance not grabbed meanwhile.
            pendingJump.reset();
            if (motion == Motion::grounded) launch(target);
        }
    }

    integrate(dt);
    updateCat(dt);

    if (const std::shared_ptr<WorldItem> item = carrying) {
        const Point mouth = mouthPoint();
        const double s = size();
        // 0.14 s ahead of the mouth, on the facing side; zeroing vel keeps the item's own physics
        // from pulling it away.
        item->pos = {mouth.x + 0.14 * s * facing, mouth.y - 0.02 * s};
        item->vel = {};
    }
}

void CatActor::stepBehavior(double dt) {
    // The step may run a replacement (which releases this one) or end the visit (which
    // releases the actor's hold on everything): the local keeps it alive to the end.
    const std::shared_ptr<Behavior> b = behavior;
    if (!b) return;
    b->elapsed += dt;
    if (!b->step(*this, dt)) return;
    b->end(*this);
    // As in stopBehavior: the lean is reset only when end installed no replacement.
    if (behavior == b) {
        behavior.reset();
        leanTarget = 0;
    }
}

void CatActor::measureGroundSpeed(double dt) {
    const double x = pos.x;
    const double previous = lastX;
    lastX = x;
    const double s = size();
    double measured = 0;
    // s > 1 keeps the division by size away from zero and near-zero sizes.
    if (motion == Motion::grounded && !isRiding && dt > 0 && s > 1) {
        const double d = std::abs(x - previous);
        // Longer moves are teleports (a rescue, a drop from the pointer), not walking.
        if (d < 0.5 * s) measured = d / dt / s;
    }
    // Easing down is quicker than easing up. At 60 Hz a drop closes 22/60, about 37 % of the gap,
    // each tick, and a rise closes 20 %.
    const double k = measured > groundSpeed ? 12.0 : 22.0;
    const double eased = groundSpeed + (measured - groundSpeed) * std::min(k * dt, 1.0);
    // Tiny residues snap to 0, so needsSmoothness can report a standing cat as still.
    groundSpeed = eased < 0.02 ? 0.0f : static_cast<float>(eased);
}
