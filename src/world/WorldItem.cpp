/*
 * Moves one loose item (food, toy or desk object) each tick and turns it into sprites. step ages
 * the item and, unless the pointer holds it or the cat carries it, applies the toy's own motion
 * and eases a tipped desk object flat. It then either flies the item under gravity until it lands
 * on a window top or the floor, or keeps it on its surface until that surface goes away. ItemWorld
 * supplies bounds, screens, platforms, confinement and particles. appendSprite caches the emoji
 * image and scales its pop-in; drawn desk objects go through appendDrawn instead.
 */
#include "world/WorldItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/Draw.h"
#include "model/SystemRandom.h"
#include "sound/Sound.h"
#include "world/Glyphs.h"
#include "world/ItemWorld.h"
#include "world/Keys.h"
#include "world/ObjectArt.h"
#include "world/Particles.h"
#include "world/Sprite.h"
#include "world/Surfaces.h"

namespace {

// Away from the edge that c was pushed back from: positive when pushed right.
double awayFrom(double c, double x, double speed) { return c > x ? speed : -speed; }

}  // namespace

// key and frontKey take separate Keys::next() values so a box's two layers get distinct sprite
// keys; wobble, drawn from 0 to 10, keeps toys from moving in step.
WorldItem::WorldItem(Kind kind, std::string emoji, Point at, Vec velocity)
    : key(Keys::next()),
      kind(std::move(kind)),
      emoji(std::move(emoji)),
      pos(at),
      vel(velocity),
      wobble(Draw::closed(systemRandom(), 0.0, 10.0)),
      frontKey(Keys::next()) {}

// ---- physics ---------------------------------------------------------------------------------

void WorldItem::step(double dt, ItemWorld& world) {
    age += dt;
    if (isHeld || isCarried) return;  // the pointer or the cat moves it

    stepToy(dt, world);

    if (tipped && surface && deskObject()) {
        // The sign of tipDirection picks the side to lie on. The ease factor min(14 dt, 1) closes
        // about 23% of the gap per tick at dt = 1/60.
        const double lying = tipDirection * (-std::numbers::pi / 2);
        rotation += (lying - rotation) * std::min(14 * dt, 1.0);
    }

    if (!surface)
        stepInAir(dt, world);
    else
        stepOnSurface(dt, world);
}

void WorldItem::stepToy(double dt, ItemWorld& world) {
    const Toy* t = toy();
    if (!t) return;
    // A toy the cat is going for holds still, except one that hovers.
    if (t->style != Toy::Style::flutter && claimedBy) return;
    const double phase = age + wobble;

    switch (t->style) {
    case Toy::Style::scurry:
        if (!surface) break;
        // Scurry only dashes on a surface, taking a new speed of 280 to 520 in a random direction
        // every 0.9 to 2.4; surface friction slows it between dashes.
        nextDash -= dt;
        if (nextDash <= 0) {
            SeededRNG& rng = systemRandom();
            nextDash = Draw::closed(rng, 0.9, 2.4);
            const double speed = Draw::closed(rng, 280.0, 520.0);
            vel.dx = Draw::boolean(rng) ? speed : -speed;
        }
        break;
    case Toy::Style::flutter: {
        const Rect b = world.itemBounds();
        const double f = Surfaces::floor(pos.x, pos.y, world.itemScreens());
        // min(max()) on purpose: bounds narrower than 400 pt give lo > hi, and then the upper
        // end wins.
        const double inside = std::min(std::max(pos.x, b.minX() + 200), b.maxX() - 200);
        // The velocity is replaced each tick rather than added to. A spring pulls the toy into the
        // band 200 inside the bounds and another pulls it toward 170 above the floor, both with
        // sine wander added. For example, 100 above the floor adds 0.8 * 70 = 56 upward.
        vel = {2 * (inside - pos.x) + 170 * std::cos(0.9 * phase) + 70 * std::sin(2.9 * phase),
               150 * std::sin(1.9 * phase) + 0.8 * (f + 170 - pos.y)};
        scale = 1 + 0.12 * std::sin(18 * phase);
        break;
    }
    case Toy::Style::floaty:
        // Floaty sways sideways only while airborne; bubbles sway everywhere.
        if (!surface) vel.dx += 240 * std::sin(2.4 * phase) * dt;
        break;
    case Toy::Style::bubbles:
        vel.dx += 90 * std::sin(1.7 * phase) * dt;
        break;
    case Toy::Style::thrown:
    case Toy::Style::laser:
    case Toy::Style::wand:
        break;
    }
}

void WorldItem::stepInAir(double dt, ItemWorld& world) {
    vel.dy -= gravity * gravityScale * dt;
    // The drag factor is floored at 0, so a large dt stops the item rather than reversing it.
    if (drag > 0) vel = vel * std::max(1 - drag * dt, 0.0);

    const double oldY = pos.y;
    pos = pos + vel * dt;
    // Without a set spin the item rolls with its horizontal speed, with the radius floored at 10
    // to limit the rate.
    const double rate = spin != 0 ? spin : -vel.dx / std::max(radius, 10.0);
    rotation += rate * dt;

    const Point c = world.confined(pos, radius);
    // Pushed off a side, the item reverses with at least 0.4 of its speed; pushed down from the
    // top, it heads down with at least 0.3.
    if (c.x != pos.x) vel.dx = awayFrom(c.x, pos.x, std::abs(vel.dx) * std::max(bounce, 0.4));
    if (c.y < pos.y) vel.dy = -std::abs(vel.dy) * std::max(bounce, 0.3);
    pos = c;

    if (vel.dy > 0) return;  // still rising

    // The highest window top crossed during this step; the first listed wins a tie.
    const double oldBottom = oldY - foot();
    const double newBottom = pos.y - foot();
    const Platform* top = nullptr;
    for (const Platform& p : world.itemPlatforms()) {
        // A platform counts only when the item's bottom crossed its top during this step and the
        // item's x lies within its ends.
        if (!(oldBottom >= p.y && p.y >= newBottom)) continue;
        if (!(p.x0 <= pos.x && pos.x <= p.x1)) continue;
        if (!top || p.y > top->y) top = &p;
    }
    double landing;
    SurfaceRef landedOn;
    if (top) {
        landing = top->y;
        landedOn = top->ref;
    } else {
        const double f = Surfaces::floor(pos.x, oldBottom, world.itemScreens());
        // The floor is looked up from the old bottom; one still below the new bottom means no
        // landing yet.
        if (f < newBottom) return;  // still falling
        landing = f;
        landedOn = SurfaceRef::ground();
    }
    pos.y = landing + foot();

    const Toy* t = toy();
    // Bubbles pop on any landing instead of bouncing.
    if (t && t->style == Toy::Style::bubbles) {
        gone = true;
        world.itemParticles().bubbles(pos, 2);
        return;
    }

    const double impact = std::abs(vel.dy);
    // Desk objects thud on hard landings above 300 and stop spinning.
    if (deskObject() && impact > 300) {
        Sound::shared().play(SoundEffect::thud, 1);
        spin = 0;
    }

    if (impact > 110 && bounce > 0.05 && gravityScale > 0) {
        // For example, landing at dy = -400 with bounce 0.2 sends the item up at 80 and keeps 85%
        // of its sideways speed.
        vel = {0.85 * vel.dx, -vel.dy * bounce};
        if (t) {
            if (t->id == "duck")
                Sound::shared().play(SoundEffect::boing, 1.7);
            else
                Sound::shared().play(SoundEffect::bubble, 0.7);
        }
        return;
    }

    // Nothing that floats ever settles.
    if (gravityScale > 0) {
        vel.dy = 0;
        surface = landedOn;
        if (!t) vel.dx *= 0.4;
    }
}

void WorldItem::stepOnSurface(double dt, ItemWorld& world) {
    if (surface->isGround()) {
        const double f = Surfaces::floor(pos.x, pos.y, world.itemScreens());
        // More than 2 above the floor means the floor fell away; otherwise the item is snapped
        // onto it.
        if (pos.y - foot() > f + 2)
            surface.reset();  // the floor fell away
        else
            pos.y = f + foot();
    } else {
        // The height is left alone: a moving window carries its items by the tracker's deltas.
        const SurfaceRef on = *surface;
        const double bottom = pos.y - foot();
        const auto& tops = world.itemPlatforms();
        const bool held = std::any_of(tops.begin(), tops.end(), [&](const Platform& p) {
            // The item stays only while a platform with the same ref spans its x (with 4 of slack
            // at each end) and its bottom is within 30 of that top.
            return p.ref == on && p.x0 - 4 <= pos.x && pos.x <= p.x1 + 4 && std::abs(p.y - bottom) < 30;
        });
        if (!held) surface.reset();
    }

    if (std::abs(vel.dx) > 1) {
        pos.x += vel.dx * dt;
        // Sliding decays by 3.5 * dt per tick and stops under a speed of 1; only non-desk items
        // roll as they slide.
        vel.dx *= std::max(1 - 3.5 * dt, 0.0);
        if (!deskObject()) rotation -= dt * vel.dx / std::max(radius, 1.0);
    }

    const Point c = world.confined(pos, radius);
    if (c.x != pos.x) {
        vel.dx = awayFrom(c.x, pos.x, std::abs(vel.dx) * std::max(bounce, 0.4));
        pos.x = c.x;
    }
}

// ---- sprites ---------------------------------------------------------------------------------

void WorldItem::appendSprite(std::vector<Sprite>& out) const {
    if (const PlacedDeskObject* placed = deskObject(); placed && placed->object.isDrawn) {
        appendDrawn(placed->object, out);
        return;
    }
    if (isCarried) return;  // the cat draws what is in its mouth

    // The glyph is rebuilt whenever the emoji differs from the one the cache was made from.
    if (!image || imageOf != emoji) {
        image = Glyphs::emoji(emoji, emojiPoints);
        imageOf = emoji;
    }
    if (!image) return;

    // Pops in from 0.6 of its size, overshoots a little and is exactly 1 from 0.18 s.
    const double p = std::min(age / 0.18, 1.0);
    // At age 0, p = 0 and s = 1 - 0.4 = 0.6. At 0.09, p = 0.5 and s = 1 + 0.25 - 0.2 = 1.05. From
    // 0.18, s = 1.
    const double s = std::max(1 + 0.25 * std::sin(std::numbers::pi * p) - 0.4 * (1 - p), 0.4);
    const double h = radius * 1.15 * scale * s;

    Sprite sprite;
    sprite.key = key;
    sprite.image = image;
    sprite.frame = {pos.x - h, pos.y - h, 2 * h, 2 * h};
    sprite.rotation = rotation;
    sprite.opacity = life ? static_cast<float>(std::min(std::max(*life - age, 0.0), 1.0)) : 1.0f;
    // A held item draws at heldZ, over the desk-object and ordinary layers.
    sprite.z = isHeld ? heldZ : deskObject() ? objectZ : z;
    sprite.target = SpriteTarget::front;
    out.push_back(std::move(sprite));
}

void WorldItem::appendDrawn(const DeskObject& object, std::vector<Sprite>& out) const {
    const double w = 2 * radius;
    const double h = w * ObjectArt::aspect(object.id);
    // The frame is 2 * radius wide, with its height taken from the art's aspect, and sits on the
    // item's bottom.
    double bottom = pos.y - foot();
    // The cat sits down into the box and lies into the sun.
    if (object.use == DeskObject::Use::sitIn) bottom -= 0.09 * h;
    if (object.use == DeskObject::Use::bask) bottom -= 0.3 * h;
    const Rect frame{pos.x - radius, bottom, w, h};

    auto layer = [&](std::int64_t layerKey, const ImageRef& art, double layerZ) {
        Sprite sprite;
        sprite.key = layerKey;
        sprite.image = art;
        sprite.frame = frame;
        sprite.rotation = rotation;
        sprite.z = layerZ;
        out.push_back(std::move(sprite));
    };

    if (!artBack) artBack = ObjectArt::image(object.id, ObjectArt::Layer::back);
    // The back layer carries the item's key; the box front carries frontKey.
    if (artBack) layer(key, artBack, isHeld ? heldZ : objectZ);

    // Only the box has a front: the cat (z 20) is drawn between its two layers.
    if (object.id != "box") return;
    if (!artFront) artFront = ObjectArt::image(object.id, ObjectArt::Layer::front);
    if (artFront) layer(frontKey, artFront, isHeld ? heldFrontZ : objectFrontZ);
}
