#include "behaviour/TravelBehaviors.h"

#include <algorithm>
#include <cmath>

#include "behaviour/CatActor.h"
#include "model/Draw.h"
#include "model/SystemRandom.h"
#include "sound/Sound.h"
#include "world/Surfaces.h"
#include "world/World.h"

std::optional<Expression> IdleB::expression() const {
    if (flavor == Flavor::yawn && elapsed < 1.1) return Expression::sleepy;
    return std::nullopt;
}

std::optional<CatClip> IdleB::catClip() const {
    switch (flavor) {
    case Flavor::look: return std::nullopt;
    case Flavor::watch: return CatClip::attentive;
    case Flavor::yawn: return CatClip::yawn;
    // The long poses stand for their last moments, so that the cat is up when they end.
    case Flavor::stretch: return elapsed < duration - 0.5 ? CatClip::stretch : CatClip::stand;
    case Flavor::sit: return CatClip::sit;
    case Flavor::groom: return CatClip::groom;
    case Flavor::loaf: return CatClip::loaf;
    case Flavor::arch: return elapsed < duration - 0.4 ? CatClip::arch : CatClip::stand;
    case Flavor::sprawl: return CatClip::sprawl;
    case Flavor::roll: return CatClip::roll;
    case Flavor::scratch: return CatClip::scratch;
    case Flavor::shake: return CatClip::shake;
    case Flavor::knead: return CatClip::knead;
    case Flavor::groove: return CatClip::groove;
    }
    return std::nullopt;
}

bool IdleB::watchesCursor() const {
    return flavor == Flavor::look || flavor == Flavor::watch || flavor == Flavor::sit || flavor == Flavor::loaf;
}

std::optional<Expression> ClimbB::expression() const {
    if (phase == Phase::climbing) return Expression::focus;
    return std::nullopt;
}

std::optional<CatClip> ClimbB::catClip() const {
    if (phase == Phase::climbing) return CatClip::climb;
    return std::nullopt;
}

std::optional<Expression> LeaveB::expression() const {
    if (bolting) return Expression::scared;
    return std::nullopt;
}

// ---- resting ---------------------------------------------------------------------------------

bool IdleB::step(CatActor&, double) { return elapsed >= duration; }

void SleepB::begin(CatActor& cat) { cat.vel = {}; }

bool SleepB::step(CatActor& cat, double dt) {
    World& world = *cat.world;
    zTimer -= dt;
    if (zTimer <= 0) {
        zTimer = 3.2;
        // Always to the right of the cat, whichever way it lies.
        world.particles.zzz({cat.pos.x + 0.28 * cat.size(), cat.head().y});
    }
    snoreTimer -= dt;
    if (snoreTimer <= 0) {
        snoreTimer = Draw::closed(systemRandom(), 12.0, 24.0);
        if (!world.isFocused()) Sound::shared().play(SoundEffect::snore, 1);
    }
    return elapsed > duration;
}

// ---- getting about ---------------------------------------------------------------------------

bool WanderB::step(CatActor& cat, double dt) {
    if (cat.motion == CatActor::Motion::airborne) return false;  // it lands and walks on
    if (cat.motion != CatActor::Motion::grounded) return true;
    const double d = std::abs(targetX - cat.pos.x);
    if (d < 6) return true;
    const CatActor::WalkResult r = cat.walk(cat.directionToward(targetX), cat.easedSpeed(speed, d), dt, willHopOff);
    return r != CatActor::WalkResult::ok || elapsed > 14;
}

bool HopToB::step(CatActor& cat, double dt) {
    if (!jumpedAt) {
        if (cat.motion != CatActor::Motion::grounded || elapsed >= 25) return true;
        const double reach = std::max(4 * cat.size(), 300.0);
        const double dx = target.x - cat.pos.x;
        if (std::abs(dx) > reach) {
            const CatActor::WalkResult r =
                cat.walk(cat.directionToward(target.x), cat.easedSpeed(150, std::abs(dx) - reach), dt, false);
            if (r == CatActor::WalkResult::blocked) return true;
            if (r == CatActor::WalkResult::ok) return false;
            // At a window's end: jump from here.
        }
        cat.jump(target);
        jumpedAt = elapsed;
    }
    if (cat.motion == CatActor::Motion::airborne) launched = true;
    return done || (launched && cat.motion == CatActor::Motion::grounded) || elapsed - *jumpedAt > 6;
}

void HopToB::landed(CatActor&, double) { done = true; }

bool ClimbB::step(CatActor& cat, double dt) {
    World& world = *cat.world;
    const Rect& bounds = world.bounds;
    const double s = cat.size();
    switch (phase) {
    case Phase::walking: {
        if (cat.motion != CatActor::Motion::grounded) return true;
        const double wall = side > 0 ? bounds.maxX() - 0.1 * s : bounds.minX() + 0.1 * s;
        const double d = std::abs(wall - cat.pos.x);
        if (d <= 3) {
            phase = Phase::climbing;
            cat.motion = CatActor::Motion::clinging;
            return false;
        }
        cat.facing = side;
        cat.moved = true;
        const double stride = cat.paceTowardsEdge(1.1 * s, dt);
        cat.pos.x += std::min(stride, d) * side;
        if (cat.surface.windowId) {
            // The wall is only reached from the floor: off the window top it goes, and the next
            // step gives up.
            cat.dropOffTop(cat.vel);
        } else {
            cat.pos.y = Surfaces::floor(cat.pos.x, cat.pos.y, world.screens);
        }
        return elapsed > 25;
    }
    case Phase::climbing: {
        cat.facing = side;
        cat.moved = true;
        const double c = 0.8 * s * dt;
        cat.pos.y += c;
        height += c;
        if (height >= goal || cat.pos.y >= bounds.maxY() - s * cat.topHeight) {
            // Lets go, up and away from the wall.
            phase = Phase::dropping;
            cat.motion = CatActor::Motion::airborne;
            cat.surface = SurfaceRef::ground();
            cat.fellOff = false;
            cat.facing = -side;
            cat.vel = {-340 * side, 280};
        }
        return false;
    }
    case Phase::dropping: return cat.motion == CatActor::Motion::grounded;
    }
    return true;
}

void ClimbB::end(CatActor& cat) {
    // Stopped mid-climb: it drops from where it hangs.
    if (cat.motion == CatActor::Motion::clinging) cat.motion = CatActor::Motion::airborne;
}

// ---- arriving and leaving --------------------------------------------------------------------

bool ArriveB::step(CatActor& cat, double dt) {
    // Walks in at a steady pace whatever holds or throws it, always on the floor below.
    const double d = std::abs(targetX - cat.pos.x);
    if (d < 4) return true;
    cat.facing = cat.directionToward(targetX);
    cat.moved = true;
    cat.pos.x += std::min(1.1 * cat.size() * dt, d) * cat.facing;
    cat.pos.y = Surfaces::floor(cat.pos.x, cat.pos.y, cat.world->screens);
    return false;
}

void ArriveB::end(CatActor& cat) {
    if (then) then(cat);
}

void LeaveB::begin(CatActor& cat) {
    const Rect& bounds = cat.world->bounds;
    dir = cat.pos.x - bounds.minX() < bounds.maxX() - cat.pos.x ? -1 : 1;
    cat.pendingJump.reset();
}

bool LeaveB::step(CatActor& cat, double dt) {
    if (cat.motion != CatActor::Motion::grounded) return false;  // waits for the landing
    World& world = *cat.world;
    const double s = cat.size();

    if (cat.surface.windowId) {
        // `walk` scales an adult's speed by size itself: pass the adult's, so that the pace
        // matches the floor's size x 3.4 (or x 1) whatever the size.
        const double adultSpeed = 108 * (bolting ? 3.4 : 1);
        if (cat.walk(dir, adultSpeed, dt, true) != CatActor::WalkResult::blocked) return false;
        // The top runs into the screen edge: drop to the floor with a small push inward.
        cat.dropOffTop({-80 * dir, 0});
        return false;
    }

    cat.facing = dir;
    cat.moved = true;
    cat.pos.x += cat.paceTowardsEdge(s * (bolting ? 3.4 : 1), dt) * dir;
    cat.pos.y = Surfaces::floor(cat.pos.x, cat.pos.y, world.screens);
    const Rect& bounds = world.bounds;
    if (cat.pos.x < bounds.minX() - 1.6 * s || cat.pos.x > bounds.maxX() + 1.6 * s) {
        // Releases the actor: the tick's own reference keeps it alive until the tick returns.
        world.catLeft();
        return true;
    }
    return false;
}
