/*
 * Runs the cat's dealings with world items: eating food, playing with toys, pouncing on a spot,
 * using desk objects and hunting a fly drawn near the cat. Each behaviour's step runs once a tick
 * and returns true when the behaviour is over; begin and end claim and release the item, and
 * landed is called by the actor when a jump or fall ends, which moves several behaviours to their
 * next phase. Most start by walking to a resting item through walkUpTo, then run timed phases kept
 * in their own fields.
 */
#include "behaviour/ItemBehaviors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "behaviour/CatActor.h"
#include "behaviour/DriftParticle.h"
#include "behaviour/Needs.h"
#include "model/Draw.h"
#include "model/SystemRandom.h"
#include "model/Taste.h"
#include "sound/Sound.h"
#include "world/Glyphs.h"
#include "world/World.h"
#include "world/WorldItem.h"

namespace {

// U+1FAB0 FLY
constexpr const char* flyEmoji = "\xF0\x9F\xAA\xB0";

// An item's support is this far (points) from the cat's feet at most for the cat to be at it.
constexpr double sameHeight = 14;

double uniform(double lo, double hi) { return Draw::closed(systemRandom(), lo, hi); }
bool coin() { return Draw::boolean(systemRandom()); }

// Where the cat's feet meet the support of a resting item.
Point standingPoint(const WorldItem& item) { return {item.pos.x, item.pos.y - item.foot()}; }

// The outcome of one tick of walkUpTo: underway leaves the caller to run its other checks, arrived
// means the feet are level with the support, and outOfReach means the item has already been let
// go.
enum class Approach { underway, arrived, outOfReach };

// Walks up to an item resting on a surface. An item whose support is not at the cat's height
// once the walk is over is out of reach: it is let go.
Approach walkUpTo(CatActor& cat, WorldItem& item, double speed, double dt) {
    // An item still flying or falling has no surface, so the cat is not moved towards it until it
    // settles.
    if (!item.surface) return Approach::underway;
    const Point stand = standingPoint(item);
    // A true answer only means the walk is over, near the spot or not; the height test below tells
    // the two apart. With the support at y 200, a cat standing at 190 has arrived (10 < 14), one
    // at 180 has not (20).
    if (!cat.approach(stand, speed, dt, 0.66 * cat.size())) return Approach::underway;
    if (std::abs(stand.y - cat.pos.y) < sameHeight) return Approach::arrived;
    Pursuit::letGo(item, cat.world->time);
    return Approach::outOfReach;
}

// True only for a toy whose style PlayB::isAiry accepts; food and desk objects never count.
bool isAirToy(const WorldItem& item) {
    const Toy* toy = item.toy();
    if (!toy) return false;
    return PlayB::isAiry(toy->style);
}

} // namespace

// ---- eating ----------------------------------------------------------------------------------

EatB::EatB(std::shared_ptr<WorldItem> food) : item(std::move(food)) {
    // A missing item or one that is not food gets 3 bites, though step ends at once when there is
    // no item.
    const Food* f = item ? item->food() : nullptr;
    totalBites = f ? f->bites : 3;
}

void EatB::begin(CatActor& cat) {
    if (item) item->claimedBy = cat.id;
}

void EatB::end(CatActor& cat) {
    // The claim is cleared only while it is still this cat's, so a claim another cat has taken
    // since is left alone.
    if (item && !item->gone && item->claimedBy == cat.id) item->claimedBy.reset();
}

bool EatB::step(CatActor& cat, double dt) {
    // A missing or eaten item ends the behaviour in any phase.
    if (!item || item->gone) return true;
    World& world = *cat.world;

    if (arrived) {
        cat.faceToward(item->pos.x);
        // Sniffing lasts 0.9 s from arrival; the taste is judged once, on the tick sniffing runs
        // out.
        if (sniffing > 0) {
            sniffing -= dt;
            if (sniffing > 0) return false;
            if (const Food* food = item->food()) {
                if (Food::taste(*food, cat.cat().dna.seed) == Taste::refused) {
                    refusing = true;
                    world.refuse(*item, *food);
                    // A refusal is shown for one second, then step ends through the refusing test
                    // below without a single bite.
                    biteTimer = 1;
                }
            }
            return false;
        }
        biteTimer -= dt;
        if (refusing) return biteTimer <= 0;
        if (biteTimer > 0) return false;
        // Bites come every 0.5 s, each shrinking the food.
        biteTimer = 0.5;
        bites += 1;
        Sound::shared().play(SoundEffect::chomp, cat.cat().dna.voice);
        world.particles.crumbs(cat.mouthPoint(), item->emoji, 4);
        // With 3 bites: after one 1 - 1/3.2 = 0.6875, after two 0.375, after three 0.0625, which
        // the floor raises to 0.15.
        item->scale = std::max(0.15, 1 - static_cast<double>(bites) / (static_cast<double>(totalBites) + 0.2));
        if (bites < totalBites) return false;
        // The last bite may start a lie-down that replaces this behaviour: past this call only
        // this object's own fields are touched (the actor's step keeps it alive).
        world.finishTreat(cat, *item);
        return true;
    }

    // Picking the food up ends the behaviour only before arrival; after it, this check is not
    // reached.
    if (item->isHeld) return true;
    switch (walkUpTo(cat, *item, 170, dt)) {
    case Approach::underway: break;
    case Approach::arrived:
        arrived = true;
        sniffing = 0.9;
        return false;
    case Approach::outOfReach: return true;
    }
    // While the walk is still underway, the pursuit's stall test decides whether the behaviour
    // gives up.
    return pursuit.stalled(cat, *item, dt);
}

std::optional<Expression> EatB::expression() const {
    if (refusing) return Expression::disgust;
    if (arrived) return Expression::chew;
    return Expression::focus;
}

std::optional<CatClip> EatB::catClip() const {
    // Sniffing is tested first because arrived is already true while the cat sniffs.
    if (sniffing > 0) return CatClip::sniff;
    if (arrived) return CatClip::eat;
    return std::nullopt;
}

std::optional<Point> EatB::focus() const {
    // No focus point once arrived: step turns the cat to the item itself.
    if (arrived || !item) return std::nullopt;
    return item->pos;
}

// ---- playing ---------------------------------------------------------------------------------

void PlayB::begin(CatActor& cat) {
    if (item) item->claimedBy = cat.id;
}

void PlayB::end(CatActor& cat) {
    // Play is barred for 8 s after it ends, or 15 s after a toy whose style isLive accepts,
    // counted from the cat's time.
    double wait = 8;
    if (item) {
        item->claimedBy.reset();
        const Toy* toy = item->toy();
        if (toy && PlayB::isLive(toy->style)) wait = 15;
    }
    cat.cooldowns["play"] = cat.time + wait;
}

bool PlayB::step(CatActor& cat, double dt) {
    // These end play in any phase, including the air chase; the 30 is measured on elapsed.
    if (!item || item->gone || item->isHeld || elapsed > 30) return true;
    World& world = *cat.world;
    // An air toy in flight is chased and leapt at; once it rests on a surface it is swatted like
    // any other toy.
    if (isAirToy(*item) && !item->surface) return stepAir(cat, dt);

    // Each swat is a 0.45 s wind-up, then the toy is knocked loose from its surface, half the time
    // away from where the cat faces, at 280 to 560 across and 240 to 460 up. The third swat ends
    // play.
    if (swatTime > 0) {
        swatTime -= dt;
        if (swatTime > 0) return false;
        swats += 1;
        const double dir = coin() ? cat.facing : -cat.facing;
        const double vx = dir * uniform(280, 560);
        const double vy = uniform(240, 460);
        item->surface.reset();
        item->vel = {vx, vy};
        const Toy* toy = item->toy();
        Sound::shared().play(SoundEffect::boing, toy && toy->id == "duck" ? 1.8 : 1.3);
        world.played();
        return swats >= 3;
    }

    switch (walkUpTo(cat, *item, 280, dt)) {
    case Approach::underway: break;
    case Approach::arrived:
        cat.faceToward(item->pos.x);
        swatTime = 0.45;
        // A fresh pursuit after each arrival, so stalls are measured anew for the walk after the
        // toy lands again.
        pursuit = Pursuit{};
        break;
    case Approach::outOfReach: return true;
    }
    return pursuit.stalled(cat, *item, dt);
}

bool PlayB::stepAir(CatActor& cat, double dt) {
    World& world = *cat.world;
    const double s = cat.size();
    const Point head = cat.head();
    const double reach = distance(item->pos, head);
    // Touching is edge-triggered: a swat counts only on entering the catch radius, so the toy must
    // leave it before it can be swatted again.
    if (reach >= catchRadius * s) {
        touching = false;
    } else if (!touching) {
        touching = true;
        swats += 1;
        world.played();
        const Toy* toy = item->toy();
        // A bubble toy pops on its first touch and ends play whatever the swat count.
        if (toy && toy->style == Toy::Style::bubbles) {
            item->gone = true;
            world.particles.bubbles(item->pos, 3);
            Sound::shared().play(SoundEffect::bubble, 1.4);
            return true;
        }
        const double vx = uniform(-280, 280);
        const double vy = uniform(260, 460);
        item->vel = {vx, vy};
        return swats >= 3;
    }

    // Chasing and leaping happen only from the ground with no jump already queued; otherwise only
    // the catch test above runs.
    if (cat.motion != CatActor::Motion::grounded || cat.pendingJump) return false;

    const double dx = std::abs(item->pos.x - cat.pos.x);
    // Beyond 0.7 body sizes the cat walks under the toy; any walk result but ok ends play.
    if (dx > 0.7 * s) {
        const CatActor::WalkResult walked = cat.walk(cat.directionToward(item->pos.x), cat.easedSpeed(240, dx), dt, true);
        return walked != CatActor::WalkResult::ok;
    }

    leapWait -= dt;
    // Rise is the toy's height above half the body: size 60 with the toy 150 above the feet gives
    // 120, so a leap needs a jump reach above 120, then waits 1.1 s. A toy below half the body
    // gets a leap that stays level.
    const double rise = item->pos.y - cat.pos.y - 0.5 * s;
    if (leapWait <= 0 && CatActor::jumpReach(cat.cat().stage) > rise) {
        leapWait = 1.1;
        cat.jump({item->pos.x, cat.pos.y + std::max(rise, 0.0)});
    }
    return false;
}

std::optional<CatClip> PlayB::catClip() const {
    if (swatTime > 0) return CatClip::bat;
    return std::nullopt;
}

std::optional<Point> PlayB::focus() const {
    if (!item) return std::nullopt;
    return item->pos;
}

// ---- pouncing --------------------------------------------------------------------------------

void PounceB::begin(CatActor& cat) { cat.faceToward(target.x); }

bool PounceB::step(CatActor& cat, double dt) {
    if (stalking) {
        // Stalking creeps at 34 while more than 1.7 sizes away, under 4 of elapsed, grounded and
        // with each walk ok; the first tick any of these fails ends stalking for good.
        const bool goesOn = std::abs(target.x - cat.pos.x) > 1.7 * cat.size() && elapsed < 4 &&
                            cat.motion == CatActor::Motion::grounded &&
                            cat.walk(cat.directionToward(target.x), 34, dt, false) == CatActor::WalkResult::ok;
        if (!goesOn) stalking = false;
        return false;
    }
    // Done is set by landed; the 9 limit ends a leap whose landing never comes.
    if (launched) return done || elapsed > 9;
    wiggleTime += dt;
    // The wiggle lasts 0.85 s before the jump.
    if (wiggleTime > 0.85) {
        launched = true;
        cat.jump(target);
    }
    return false;
}

void PounceB::landed(CatActor&, double) { done = true; }

std::optional<CatClip> PounceB::catClip() const {
    if (launched) return std::nullopt;
    return stalking ? CatClip::stalk : CatClip::wiggle;
}

// ---- desk objects ----------------------------------------------------------------------------

std::shared_ptr<UseObjectB> UseObjectB::make(std::shared_ptr<WorldItem> item, double seconds, bool sleeping) {
    // Null for a missing item or one that carries no desk object, so a built behaviour always has
    // one.
    if (!item) return nullptr;
    const WorldItem::PlacedDeskObject* placed = item->deskObject();
    if (!placed) return nullptr;
    const DeskObject object = placed->object;
    return std::make_shared<UseObjectB>(Token{}, std::move(item), object, seconds, sleeping);
}

UseObjectB::UseObjectB(Token, std::shared_ptr<WorldItem> item, DeskObject object, double seconds, bool sleeping)
    : item(std::move(item)), seconds(seconds), sleeping(sleeping), object(std::move(object)) {}

// Sitting in, sleeping on and basking need the cat almost on the spot; other uses stop beside it,
// for instance radius 40 and size 60 give 24 + 30 = 54.
double UseObjectB::reach(const CatActor& cat) const {
    switch (object.use) {
    case DeskObject::Use::sitIn:
    case DeskObject::Use::sleepOn:
    case DeskObject::Use::bask: return 0.12 * cat.size();
    default: return 0.6 * (item ? item->radius : 0) + 0.5 * cat.size();
    }
}

double UseObjectB::beatEvery() const {
    switch (object.use) {
    case DeskObject::Use::drink: return 0.55;
    case DeskObject::Use::nibble: return 0.8;
    default: return 3.2;
    }
}

bool UseObjectB::step(CatActor& cat, double dt) {
    if (!item || item->gone || item->isHeld) return true;
    World& world = *cat.world;

    switch (phase) {
    case Phase::going: {
        if (elapsed > 22) return true;
        // The cat waits without moving while the object has no surface, bounded only by the 22
        // limit.
        if (!item->surface) return false;
        const Point stand = standingPoint(*item);
        // A sit-in object already level and within 1.05 sizes is hopped into instead of walked to;
        // arrival then comes from landed.
        if (object.use == DeskObject::Use::sitIn && cat.motion == CatActor::Motion::grounded &&
            std::abs(stand.y - cat.pos.y) < sameHeight && std::abs(item->pos.x - cat.pos.x) < 1.05 * cat.size()) {
            cat.jump(stand);
            phase = Phase::hopping;
            return false;
        }
        if (cat.approach(stand, 130, dt, reach(cat))) {
            // The approach also gives up under an object above the jump reach: that is no use.
            if (std::abs(stand.y - cat.pos.y) >= sameHeight) return true;
            arrive(cat);
        }
        return false;
    }
    // The hop ends through landed calling arrive; 26 caps a landing that never comes.
    case Phase::hopping: return elapsed > 26;
    case Phase::using_: {
        switch (object.use) {
        case DeskObject::Use::scratch:
        case DeskObject::Use::drink:
        case DeskObject::Use::nibble:
        case DeskObject::Use::watch:
        case DeskObject::Use::knockOver: cat.faceToward(item->pos.x); break;
        default: break;
        }
        timer -= dt;
        beat -= dt;
        // Beat is zeroed by arrive, so the first sound or zzz comes on the first using tick. Drink
        // and nibble sounds play only while the world is not focused.
        if (beat <= 0) {
            beat = beatEvery();
            if (object.use == DeskObject::Use::drink) {
                if (!sleeping && !world.isFocused()) Sound::shared().play(SoundEffect::bubble, 0.55);
            } else if (object.use == DeskObject::Use::nibble) {
                if (!world.isFocused()) Sound::shared().play(SoundEffect::chomp, 1.5);
            } else if (sleeping) {
                world.particles.zzz({cat.pos.x + 0.28 * cat.size(), cat.head().y});
            }
        }
        return timer <= 0;
    }
    case Phase::swinging:
        cat.faceToward(item->pos.x);
        timer -= dt;
        if (timer > 0) return false;
        // The object is knocked towards where the cat faces after a 0.5 s swing.
        world.knockOver(*item, cat.facing);
        return true;
    }
    return true;
}

void UseObjectB::landed(CatActor& cat, double) {
    // Landings in other phases, such as a fall while going, are ignored.
    if (phase == Phase::hopping) arrive(cat);
}

void UseObjectB::arrive(CatActor& cat) {
    timer = seconds;
    beat = 0;
    // A knock-over ignores the asked duration: it swings for 0.5 s and ends.
    if (object.use == DeskObject::Use::knockOver) {
        phase = Phase::swinging;
        timer = 0.5;
    } else {
        phase = Phase::using_;
    }
    cat.world->noteUse(object, sleeping);
}

std::optional<Expression> UseObjectB::expression() const {
    if (phase != Phase::using_) return std::nullopt;
    if (sleeping) return Expression::asleep;
    switch (object.use) {
    case DeskObject::Use::drink:
    case DeskObject::Use::nibble: return Expression::chew;
    case DeskObject::Use::watch: return Expression::focus;
    default: return std::nullopt;
    }
}

std::optional<CatClip> UseObjectB::catClip() const {
    if (phase == Phase::swinging) return CatClip::bat;
    if (phase != Phase::using_) return std::nullopt;
    if (sleeping) return CatClip::sleep;
    switch (object.use) {
    case DeskObject::Use::sitIn:
    case DeskObject::Use::sleepOn: return CatClip::loaf;
    case DeskObject::Use::scratch: return CatClip::scratch;
    case DeskObject::Use::drink:
    case DeskObject::Use::nibble: return CatClip::eat;
    case DeskObject::Use::bask: return CatClip::sprawl;
    case DeskObject::Use::watch: return CatClip::attentive;
    case DeskObject::Use::knockOver: return std::nullopt;  // it bats while swinging
    }
    return std::nullopt;
}

// ---- hunting ---------------------------------------------------------------------------------

void HuntB::begin(CatActor& cat) {
    // The imagined prey sits 140 to 360 points to a random side, at 0.375 sizes above the feet,
    // which is also the focus height.
    const double distance = uniform(140, 360);
    targetX = cat.pos.x + (coin() ? distance : -distance);
    preyY = cat.pos.y + 0.375 * cat.size();
}

bool HuntB::step(CatActor& cat, double dt) {
    phaseTime += dt;
    switch (phase) {
    // A landing moves the hunt to eating or missed; 6 s caps a leap that never lands.
    case Phase::leaping: return phaseTime > 6;  // a landing normally ends the leap first
    case Phase::eating:
        biteTimer -= dt;
        if (biteTimer <= 0) {
            biteTimer = 0.7;
            Sound::shared().play(SoundEffect::chomp, 1.2 * cat.cat().dna.voice);
        }
        // Eating lasts 2.4 s with a chomp every 0.7 s.
        return phaseTime > 2.4;
    case Phase::missed: return phaseTime > 1.1;
    case Phase::stalking:
    case Phase::wiggling: break;
    }

    flyTimer -= dt;
    if (flyTimer <= 0) {
        flyTimer = 0.45;
        emitFly(cat);
    }
    // Flies keep coming in any stalking or wiggling tick. Off the ground, being held or clinging
    // ends the hunt, while flying or falling just waits.
    if (cat.motion != CatActor::Motion::grounded) return cat.motion != CatActor::Motion::airborne;

    if (phase == Phase::wiggling) {
        cat.faceToward(targetX);
        if (phaseTime > 0.85) {
            phase = Phase::leaping;
            phaseTime = 0;
            cat.jump({targetX, cat.pos.y});
        }
        return false;
    }

    // The cat stalks at 42 until within 1.5 sizes or past 9 s; a blocked walk moves the prey to
    // where the cat stands, so the leap lands in place.
    if (std::abs(targetX - cat.pos.x) >= 1.5 * cat.size() && phaseTime <= 9) {
        if (cat.walk(cat.directionToward(targetX), 42, dt, false) == CatActor::WalkResult::ok) return false;
        targetX = cat.pos.x;  // blocked: the prey is right here
    }
    phase = Phase::wiggling;
    phaseTime = 0;
    return false;
}

void HuntB::emitFly(CatActor& cat) {
    Particles& particles = cat.world->particles;
    // No fly is added while the particle list is at its budget or the glyph cannot be drawn.
    if (std::ssize(particles.list) >= particles.budget) return;
    ImageRef image = Glyphs::emoji(flyEmoji, 64);
    if (!image) return;
    const double s = cat.size();
    const double x = targetX + uniform(-14, 14);
    const double y = cat.pos.y + s * uniform(0.25, 0.5);
    const double speed = uniform(4, 18);
    const double heading = uniform(0, 2 * std::numbers::pi);
    const double life = uniform(0.5, 0.7);
    const double rotation = uniform(-0.3, 0.3);
    particles.list.push_back(driftParticle(std::move(image), {x, y}, speed, heading, life, 13, 10, rotation));
}

void HuntB::landed(CatActor& cat, double) {
    if (phase != Phase::leaping) return;
    World& world = *cat.world;
    // One draw decides: below 0.6 a catch, otherwise a miss. Restlessness drops by 0.2 either way,
    // hunger by 0.6 only on a catch.
    const double r = Draw::halfOpen(systemRandom(), 0.0, 1.0);
    Needs::change(world.store, &Mind::restlessness, -0.2);
    if (r < 0.6) {
        Needs::change(world.store, &Mind::hunger, -0.6);
        phase = Phase::eating;
        world.noteFirst("caught", "Caught something on your desktop and ate it. You weren't consulted.");
    } else {
        phase = Phase::missed;
        world.noteFirst("missed", "Missed. Looked around to see if you'd noticed.");
    }
    phaseTime = 0;
}

std::optional<Expression> HuntB::expression() const {
    switch (phase) {
    case Phase::eating: return Expression::chew;
    case Phase::missed: return std::nullopt;
    default: return Expression::focus;
    }
}

std::optional<CatClip> HuntB::catClip() const {
    switch (phase) {
    case Phase::stalking: return CatClip::stalk;
    case Phase::wiggling: return CatClip::wiggle;
    case Phase::leaping: return std::nullopt;
    case Phase::eating: return CatClip::eat;
    case Phase::missed: return CatClip::shake;
    }
    return std::nullopt;
}

std::optional<Point> HuntB::focus() const {
    // The cat looks at the prey until it lands; eating and missing have no focus.
    if (phase == Phase::stalking || phase == Phase::wiggling || phase == Phase::leaping) return Point{targetX, preyY};
    return std::nullopt;
}
