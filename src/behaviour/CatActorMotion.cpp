// The actor's motion commands: walking, jumping, getting to a point, pacing off screen.

#include <algorithm>
#include <cmath>

#include "behaviour/CatActor.h"
#include "behaviour/Clamp.h"
#include "world/Surfaces.h"
#include "world/World.h"

namespace {

// A front paw further than this from a window top's height is not on that top.
constexpr double sameTop = 8;

} // namespace

CatActor::WalkResult CatActor::walk(double direction, double speed, double dt, bool stepOffLedge) {
    if (motion != Motion::grounded) return WalkResult::ok;
    const double s = size();
    const double dir = direction >= 0 ? 1 : -1;

    // A cat running one way brakes before it turns round.
    bool braking = false;
    if (dir != facing) {
        braking = true;
        if (catPace <= 0.08 * s) facing = dir;
    }

    moved = true;
    const double target = braking ? 0 : s * speed / 108 * anim.travelFactor();
    easePace(target, dt);
    if (target == 0 && catPace < 0.012 * s) catPace = 0;

    const double x = pos.x + catPace * facing * dt;
    const Rect& bounds = world->bounds;
    if (x < bounds.minX() + 0.82 * s || x > bounds.maxX() - 0.82 * s) return WalkResult::blocked;

    if (!surface.windowId) {
        const double f = Surfaces::floor(x, pos.y, world->screens);
        if (f > pos.y + 4) return WalkResult::blocked;  // a taller neighbour's floor
        pos.x = x;
        if (f < pos.y - 4) {
            startFalling({facing * speed, 0});
        } else {
            pos.y = f;
        }
        return WalkResult::ok;
    }

    const double paws = x + 0.4 * s * facing;
    for (const Platform& p : world->tracker.platforms()) {
        if (p.ref != surface || std::abs(p.y - pos.y) > sameTop) continue;
        if (p.x0 <= paws && paws <= p.x1) {
            pos.x = x;
            return WalkResult::ok;
        }
    }
    if (!stepOffLedge) return WalkResult::ledge;
    pos.x = x;
    dropOffTop({facing * speed * 0.8, 40});
    return WalkResult::ok;
}

void CatActor::startFalling(Vec velocity) {
    vel = velocity;
    motion = Motion::airborne;
    lastSurfaceFrame.reset();
    fellOff = true;
}

void CatActor::dropOffTop(Vec velocity) {
    // A flier lands on any top it crosses on the way down, the one it left included, and the
    // ground point is still over this one. Starting deeper under it than the velocity can lift
    // the cat keeps it from ever crossing it again.
    const double rise = std::max(velocity.dy, 0.0);
    pos.y -= 0.5 + rise * rise / (2 * gravity);
    surface = SurfaceRef::ground();
    startFalling(velocity);
}

void CatActor::jump(Point target) {
    if (motion != Motion::grounded || pendingJump) return;
    const double crouch = std::min((std::abs(target.x - pos.x) * 0.3 + std::abs(target.y - pos.y)) / 1400, 0.22) + 0.2;
    pendingJump = PendingJump{target, crouch};
    faceToward(target.x);
    moved = true;
}

void CatActor::launch(Point target) {
    const double dx = target.x - pos.x;
    const double apex = std::max(target.y, pos.y) + std::min(0.16 * std::abs(dx), 120.0) + 50;
    const double rise = std::sqrt((apex - pos.y) * 2 * gravity);
    const double flight = rise / gravity + std::sqrt(std::max(apex - target.y, 1.0) * 2 / gravity);
    vel = {dx / flight, rise};
    motion = Motion::airborne;
    surface = SurfaceRef::ground();
    lastSurfaceFrame.reset();
    fellOff = false;
    anim.pelvisP.v.y += 0.5f;
    anim.chestP.v.y += 1.2f;
}

bool CatActor::approach(Point target, double speed, double dt, double reach) {
    if (motion != Motion::grounded || pendingJump) return false;
    const double s = size();
    const Rect& bounds = world->bounds;
    const double m = 0.82 * s + 1;
    const double tx = clampBetween(target.x, bounds.minX() + m, bounds.maxX() - m);
    const double dist = std::abs(tx - pos.x);
    const double dir = directionToward(tx);
    const double dy = target.y - pos.y;
    const Point landing{tx, target.y};

    if (std::abs(dy) < 14) {
        if (reach > dist) return true;
        if (walk(dir, easedSpeed(speed, dist - reach), dt, false) != WalkResult::ok) jump(landing);
        return false;
    }

    if (dy > jumpReach(cat().stage)) {
        if (reach > dist) return true;  // waits under it
        walk(dir, speed, dt, true);
        return false;
    }

    if (dy < 0 && surface.windowId) {
        const Platform* under = nullptr;
        for (const Platform& p : world->tracker.platforms()) {
            if (p.ref == surface && std::abs(p.y - pos.y) <= sameTop && p.x0 <= pos.x && pos.x <= p.x1) {
                under = &p;
                break;
            }
        }
        if (under && under->x0 - s / 2 <= tx && tx <= under->x1 + s / 2) {
            // Below its own window top: get down past an end with room beyond it.
            const bool preferLeft = under->x1 - tx > tx - under->x0;
            const bool leftUsable = bounds.minX() + m < under->x0 - s;
            const bool rightUsable = bounds.maxX() - m > under->x1 + s;
            if (preferLeft ? leftUsable : rightUsable)
                walk(preferLeft ? -1 : 1, speed, dt, true);
            else if (preferLeft ? rightUsable : leftUsable)
                walk(preferLeft ? 1 : -1, speed, dt, true);
            else
                jump(landing);
            return false;
        }
    }

    jump(landing);
    return false;
}

double CatActor::paceTowardsEdge(double want, double dt) {
    easePace(want * anim.travelFactor(), dt);
    return catPace * dt;
}

void CatActor::easePace(double target, double dt) {
    // Speeding up is quicker for a faster target and a smaller cat; slowing down is steady.
    const double rate = target > catPace ? target / std::max(size(), 1.0) * 1.4 + 2.6 : 6.5;
    catPace += (target - catPace) * std::min(rate * dt, 1.0);
}

double CatActor::easedSpeed(double speed, double distance) const {
    return speed * clampBetween(distance / (0.7 * size()), 0.4, 1);
}
