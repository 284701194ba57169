#pragma once

#include <cmath>

#include "platform/ImageRef.h"
#include "world/Keys.h"
#include "world/Particle.h"

// A glyph that drifts slowly in one direction with no gravity, spin or drag, on the front
// windows, and shrinks from `size` to `endSize` over its life: the dizzy spell's stars and the
// hunt's fly. The callers make their own random draws, in their own order.
inline Particle driftParticle(ImageRef image, Point pos, double speed, double heading, double life, double size,
                              double endSize, double rotation) {
    Particle p;
    p.key = Keys::next();
    p.image = std::move(image);
    p.pos = pos;
    p.vel = {speed * std::cos(heading), speed * std::sin(heading)};
    p.life = life;
    p.maxLife = life;
    p.size = size;
    p.endSize = endSize;
    p.gravity = 0;
    p.rotation = rotation;
    p.spin = 0;
    p.drag = 0;
    p.target = SpriteTarget::front;
    return p;
}
