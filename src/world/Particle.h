#pragma once

#include <cstdint>

#include "platform/Geometry.h"
#include "platform/ImageRef.h"
#include "world/Sprite.h"

// One short-lived emoji thrown about the scene. Units: points, seconds, radians; gravity pulls
// down when positive, drag is the fraction of velocity lost per second, spin is radians per
// second.
struct Particle {
    std::int64_t key = 0;  // from Keys::next when made
    ImageRef image;
    Point pos;             // centre
    Vec vel;
    double life = 0;       // seconds left
    double maxLife = 0;    // seconds at birth
    double size = 0;       // side of the square sprite at birth
    double endSize = 0;    // side at death
    double gravity = 0;
    double rotation = 0;
    double spin = 0;
    double drag = 0;
    SpriteTarget target = SpriteTarget::front;
};
