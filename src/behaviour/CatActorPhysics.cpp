// The actor's physics step: flying under gravity, landing, standing on floors and window tops,
// riding a dragged window and being flung off a shaken one.

#include <algorithm>
#include <cmath>
#include <memory>

#include "behaviour/CatActor.h"
#include "behaviour/Clamp.h"
#include "behaviour/UserBehaviors.h"
#include "sound/Sound.h"
#include "world/Surfaces.h"
#include "world/World.h"

namespace {

// Standing on a window top: how far from the top's height the cat may be and still stand on it.
constexpr double standingSlack = 24;

} // namespace

void CatActor::integrate(double dt) {
    switch (motion) {
    case Motion::held:
    case Motion::clinging:
        return;
    case Motion::grounded:
        followSurface(dt);
        return;
    case Motion::airborne:
        break;
    }

    vel.dy -= gravity * dt;
    const double oldY = pos.y;
    pos = pos + vel * dt;
    moved = true;
    bounceOffEdges();
    if (vel.dy > 0) return;

    // The highest window top crossed in this step; the first in list order on a tie.
    const double e = endTolerance();
    std::optional<Platform> top;
    for (const Platform& p : world->tracker.platforms()) {
        if (!(oldY >= p.y && p.y >= pos.y)) continue;
        if (!(p.x0 - e <= pos.x && pos.x <= p.x1 + e)) continue;
        if (!top || p.y > top->y) top = p;
    }
    if (top) {
        land(*top);
        return;
    }

    const double f = Surfaces::floor(pos.x, oldY, world->screens);
    if (pos.y <= f) land(Platform{f, world->bounds.minX(), world->bounds.maxX(), SurfaceRef::ground()});
}

void CatActor::bounceOffEdges() {
    const Rect& bounds = world->bounds;
    const double s = size();
    const double half = 0.5 * s;
    const double push = 0.06 * s;
    bool rebounded = false;
    if (pos.x < bounds.minX() + half) {
        pos.x = std::min(pos.x + push, bounds.minX() + half);
        if (vel.dx < -1) {
            vel.dx = 0.6 * std::abs(vel.dx);
            rebounded = true;
        }
    } else if (pos.x > bounds.maxX() - half) {
        pos.x = std::max(pos.x - push, bounds.maxX() - half);
        if (vel.dx > 1) {
            vel.dx = -0.6 * std::abs(vel.dx);
            rebounded = true;
        }
    }
    if (rebounded && std::abs(vel.dy) + std::abs(vel.dx) > 500) thud();

    const double ceiling = bounds.maxY() - s * topHeight;
    if (pos.y > ceiling) {
        pos.y = ceiling;
        vel.dy = -0.4 * std::abs(vel.dy);
        if (std::abs(vel.dy) + std::abs(vel.dx) > 500) thud();
    }
}

void CatActor::land(const Platform& p) {
    const double v = vel.dy;  // negative while falling
    fellOff = false;
    anim.noteLanding(static_cast<float>(v / -1100));
    pos.y = p.y;
    surface = p.ref;
    motion = Motion::grounded;
    lastSurfaceFrame.reset();
    vel = {};
    if (v < -260) world->particles.dust({pos.x, pos.y + 6}, v < -900 ? 6 : 3);
    if (v < -900) thud();
    // The callback may run another behaviour, releasing this one mid-call.
    if (const std::shared_ptr<Behavior> b = behavior) b->landed(*this, -v);
    if (v < -1650 && !runs(Behavior::Kind::dizzy))
        run(std::make_shared<DizzyB>(2.0));
}

void CatActor::followSurface(double dt) {
    if (surface.windowId) {
        followWindow(*surface.windowId, dt);
        return;
    }
    const double f = Surfaces::floor(pos.x, pos.y, world->screens);
    if (f < pos.y - 2) {
        // The floor went away (a screen was unplugged or its panel hid): drop quietly.
        startFalling({});
    } else {
        pos.y = f;
    }
    isRiding = false;
}

void CatActor::followWindow(std::uint32_t id, double dt) {
    const double mediaNow = world->desktop.mediaTime();
    WindowTracker& tracker = world->tracker;

    // Nothing has moved for a while: the tracker's cached platforms answer, and the window
    // server is asked about this window at most every 0.16 s.
    if (mediaNow - tracker.lastMotion() >= 1 && !isRiding && mediaNow - lastLiveCheck < 0.16) {
        if (!windowStillHolds(id)) fall(false);
        return;
    }

    const double previousLookMedia = lastLiveCheck;
    lastLiveCheck = mediaNow;
    const std::optional<Rect> frame = tracker.liveFrame(id);
    if (!frame) {
        fall(true);  // closed, hidden, or gone from the screens
        return;
    }

    if (!lastSurfaceFrame) {
        pos.y = frame->maxY();
    } else {
        const double dx = frame->minX() - lastSurfaceFrame->minX();
        const double dy = frame->maxY() - lastSurfaceFrame->maxY();
        if (dx != 0 || dy != 0) {
            pos.x += dx;
            lastX += dx;  // carried, not walking
            pos.y = frame->maxY();
            moved = true;
            leanTarget = clampBetween(-0.03 * dx, -0.35, 0.35);

            // The move happened since the previous live look, which may be several ticks ago.
            const double t = clampBetween(mediaNow - previousLookMedia, 1.0 / 60, 0.2);
            const double speed = std::hypot(dx, dy) / t;
            if (!isRiding && speed > 30) {
                isRiding = true;
                rideCounted = false;
                rideTime = 0;
                rideReversals = 0;
                rideDir = 0;
                exprOverride = Expression::happy;
                exprUntil = time + 1;
            }
            if (isRiding) {
                rideTime = std::min(rideTime + t, 3.0);
                if (rideTime > 0.6 && !rideCounted) {
                    rideCounted = true;
                    world->noteFirst("ride", "Rode a window while you dragged it. Looked unimpressed.");
                }

                const double dir = dx > 0 ? 1 : dx < 0 ? -1 : rideDir;
                // Only a change between left and right counts, never the ride's first move.
                if (rideDir != 0 && dir != rideDir && speed > 500) rideReversals += 1;
                rideDir = dir;
                rideReversals = std::max(rideReversals - 1.3 * dt, 0.0);

                if (rideReversals > 3 || speed > 5200) {
                    endRide();
                    run(std::make_shared<DizzyB>(2.2));
                    motion = Motion::airborne;
                    vel = {clampBetween(0.6 * dx / t, -900, 900), 520};
                    fellOff = true;
                    Sound::shared().play(SoundEffect::whoosh, 1);
                }
            }
        } else {
            if (isRiding) {
                rideTime -= 3 * dt;
                if (rideTime <= 0) {
                    endRide();
                }
            }
            // The part of the top under the cat may have been covered by another window.
            if (!windowStillHolds(id)) fall(false);
        }
    }
    lastSurfaceFrame = frame;
}

bool CatActor::windowStillHolds(std::uint32_t id) const {
    const double e = endTolerance();
    for (const Platform& p : world->tracker.platforms()) {
        if (p.ref.windowId != id) continue;
        if (p.x0 - e <= pos.x && pos.x <= p.x1 + e && std::abs(p.y - pos.y) < standingSlack) return true;
    }
    return false;
}

// Landing and both standing tests share one span past a window's ends, so that a cat that
// lands near an end is not dropped again at the next look.
double CatActor::endTolerance() const { return std::max(10.0, 0.1 * size()); }

void CatActor::endRide() {
    isRiding = false;
    rideTime = 0;
    leanTarget = 0;  // the lean came from the ride
}

void CatActor::fall(bool surprised) {
    endRide();
    dropOffTop({});
    if (surprised) {
        exprOverride = Expression::surprised;
        exprUntil = time + 1;
    }
}

void CatActor::thud() { Sound::shared().play(SoundEffect::thud, 1); }
