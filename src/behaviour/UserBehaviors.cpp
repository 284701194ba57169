/*
 * Runs the behaviours that answer the pointer and the player's attention, plus a dizzy spell. Each
 * step reads the world's mouse position and walks, leaps or turns the cat toward it. Visiting and
 * bidding share two helpers: one ends them if the cat is held or clinging, and one rewards
 * touching the head with the pointer. A bid counts as answered by any attention after it started,
 * and reports itself unanswered at most once.
 */
#include "behaviour/UserBehaviors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "behaviour/CatActor.h"
#include "behaviour/Clamp.h"
#include "behaviour/DriftParticle.h"
#include "model/Draw.h"
#include "model/SystemRandom.h"
#include "model/Temperament.h"
#include "sound/Sound.h"
#include "world/Glyphs.h"
#include "world/World.h"

namespace {

// U+1F4AB DIZZY SYMBOL
constexpr const char* dizzyStar = "\xF0\x9F\x92\xAB";

double uniform(double lo, double hi) { return Draw::closed(systemRandom(), lo, hi); }

// Up in the air the behaviour waits; held or clinging, it is over.
std::optional<bool> offTheGround(const CatActor& cat) {
    // When grounded there is no answer, so the caller carries on. Airborne gives false, so it
    // keeps waiting. Held or clinging gives true, so it ends.
    if (cat.motion == CatActor::Motion::grounded) return std::nullopt;
    return cat.motion != CatActor::Motion::airborne;
}

// The pointer touches the head: a purr-less bump the first time, with hearts and a first.
bool bumpHead(CatActor& cat) {
    const Point head = cat.head();
    const Point mouse = cat.world->mouse;
    // A touch means the pointer is within half the cat's size of the head, for example under 40
    // points for an 80-point cat.
    if (distance(mouse, head) >= 0.5 * cat.size()) return false;
    cat.pettedEase = 1;
    cat.world->particles.hearts(head, 2);
    cat.world->noteFirst("headbump", "Bumped its head on your cursor. On purpose.");
    return true;
}


} // namespace

bool ChaseCursorB::step(CatActor& cat, double dt) {
    World& world = *cat.world;
    if (!world.cursorToy) return true;
    if (elapsed > patience) {
        // Running out of patience holds off the next chase for 9 s of the cat's own time.
        cat.cooldowns["chase"] = cat.time + 9;
        return true;
    }
    nextPlay -= dt;
    if (nextPlay <= 0) {
        nextPlay = 6;
        world.played();
    }
    // The play report above still runs while the cat is in the air or a jump is queued.
    if (cat.motion != CatActor::Motion::grounded || cat.pendingJump) return false;

    // The leap countdown only runs on grounded steps.
    leapWait -= dt;
    const Point mouse = world.mouse;
    const double dx = mouse.x - cat.pos.x;
    // Beyond 0.8 sizes it walks faster the farther the pointer is: 0.7 per point plus 130, capped
    // at 420. For example, 200 points away gives 270.
    if (std::abs(dx) > 0.8 * cat.size()) {
        cat.walk(cat.directionToward(mouse.x), std::min(420.0, 0.7 * std::abs(dx) + 130), dt, true);
        return false;
    }
    cat.facing = dx >= 0 ? 1 : -1;
    if (leapWait <= 0) {
        leapWait = uniform(0.9, 1.7);
        const double reach = CatActor::jumpReach(cat.cat().stage);
        // The rise is capped at 0.7 of the stage's jump reach. A pointer below the cat gives a
        // level leap, and a reach of 200 with the pointer 300 above rises 140.
        const double rise = clampBetween(mouse.y - cat.pos.y, 0, 0.7 * reach);
        cat.jump({mouse.x, cat.pos.y + rise});
    }
    return false;
}

bool VisitCursorB::step(CatActor& cat, double dt) {
    if (const auto over = offTheGround(cat)) return *over;
    const Point mouse = cat.world->mouse;
    if (arrived) {
        cat.faceToward(mouse.x);
        // It purrs only on the first head bump of this visit.
        if (!bumped && bumpHead(cat)) {
            bumped = true;
            Sound::shared().purr();
        }
        stay -= dt;
        return stay <= 0;
    }
    const double dx = std::abs(mouse.x - cat.pos.x);
    // Within 0.6 sizes the cat has arrived; this is acted on from the next step.
    if (dx < 0.6 * cat.size()) {
        arrived = true;
        return false;
    }
    const auto walked = cat.walk(cat.directionToward(mouse.x), cat.easedSpeed(120, dx), dt, false);
    // It gives up when the walk stops for any reason, or after 20 s.
    return walked != CatActor::WalkResult::ok || elapsed > 20;
}

bool BidB::step(CatActor& cat, double dt) {
    if (const auto over = offTheGround(cat)) return *over;
    World& world = *cat.world;
    // Any attention after the bid began answers it, with a love face for 2 s of cat time.
    if (world.lastAttention > startedAt) {
        answered = true;
        cat.exprOverride = Expression::love;
        cat.exprUntil = cat.time + 2;
        return true;
    }
    const Point mouse = world.mouse;
    if (arrived) {
        cat.faceToward(mouse.x);
        if (!bumped && bumpHead(cat)) bumped = true;
        callTimer -= dt;
        // Calls need a rung above 0, number at most rung + 1, come 2.6 to 4.2 s apart, and sound
        // only while the world is unfocused. For example, rung 2 allows three calls.
        if (rung > 0 && calls < rung + 1 && callTimer <= 0 && !world.isFocused()) {
            calls += 1;
            callTimer = uniform(2.6, 4.2);
            const Cat& c = cat.cat();
            const bool chatty = Temperament(c.dna.seed).chattiness > 0.55;
            Sound::shared().meow(chatty ? "mrrrrrrrrooooooooooooooow?" : "mrrp?", c.dna.voice, false);
        }
        stay -= dt;
        return stay <= 0;
    }
    const double dx = std::abs(mouse.x - cat.pos.x);
    // A blocked walk, 18 s passing or getting within 0.7 sizes all count as arriving, so the bid
    // still waits out its stay.
    if (dx >= 0.7 * cat.size() && elapsed <= 18 &&
        cat.walk(cat.directionToward(mouse.x), cat.easedSpeed(125, dx), dt, false) == CatActor::WalkResult::ok)
        return false;
    arrived = true;
    return false;
}

void BidB::end(CatActor& cat) {
    // Attention that came late, even at the very end, keeps the bid from being reported.
    if (answered || reported || cat.world->lastAttention > startedAt) return;
    reported = true;
    cat.world->bidWentUnanswered(cat);
}

// It turns its back, facing away from the pointer.
void SulkB::begin(CatActor& cat) { cat.facing = cat.world->mouse.x >= cat.pos.x ? -1 : 1; }

void HissB::begin(CatActor& cat) {
    cat.faceToward(cat.world->mouse.x);
    if (!cat.world->isFocused()) Sound::shared().meow("hhhss", 0.8 * cat.cat().dna.voice, false);
}

void SwatB::begin(CatActor& cat) {
    cat.faceToward(cat.world->mouse.x);
    Sound::shared().meow("mrr", cat.cat().dna.voice, false);
}

std::optional<Expression> VisitCursorB::expression() const {
    if (arrived) return Expression::love;
    return std::nullopt;
}

std::optional<CatClip> VisitCursorB::catClip() const {
    if (arrived) return CatClip::attentive;
    return std::nullopt;
}

std::optional<Expression> BidB::expression() const {
    if (answered) return Expression::love;
    if (arrived && rung > 1) return Expression::focus;
    return std::nullopt;
}

std::optional<CatClip> BidB::catClip() const {
    if (!arrived) return std::nullopt;
    // Higher rungs bat while more than 2.2 s of the stay remain, then look on.
    if (rung > 1 && stay > 2.2) return CatClip::bat;
    return CatClip::attentive;
}

bool DizzyB::step(CatActor& cat, double dt) {
    // It sways by up to 0.14, once about every 1.05 s (6 rad/s).
    cat.leanTarget = 0.14 * std::sin(6 * elapsed);

    starTimer -= dt;
    if (starTimer <= 0) {
        starTimer = starEvery;
        Particles& particles = cat.world->particles;
        ImageRef image;
        // A star is made only while the particle list is under budget; otherwise this beat is
        // skipped, though the timer has already reset.
        if (std::ssize(particles.list) < particles.budget) image = Glyphs::emoji(dizzyStar, 64);
        if (image) {
            const Point head = cat.head();
            const double a = 7 * elapsed;
            const double speed = uniform(0, 8);
            const double heading = uniform(0, 2 * std::numbers::pi);
            const double life = uniform(0.4, 0.5);
            // Stars circle the head at 7 rad/s, 0.32 sizes wide and 7 points tall, raised 4
            // points.
            const Point at{head.x + 0.32 * cat.size() * std::cos(a), head.y + 4 + 7 * std::sin(a)};
            particles.list.push_back(driftParticle(std::move(image), at, speed, heading, life, 16, 8, uniform(-0.3, 0.3)));
        }
    }
    return elapsed > seconds;
}
