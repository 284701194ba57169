#include "motion/CatNoise.h"

#include <cmath>

namespace {

// Hash value of lattice point k, in -1..1.
float lattice(float k, float seed) {
    const float v = std::sin(311.7f * seed + 127.1f * k) * 43758.547f;
    return 2.0f * (v - std::floor(v)) - 1.0f;
}

// One layer of value noise with smoothstep interpolation between lattice points.
float layer(float x, float seed) {
    const float i = std::floor(x);
    const float f = x - i;
    const float a = lattice(i, seed);
    const float b = lattice(i + 1.0f, seed);
    return a + (b - a) * (f * f * (3.0f - 2.0f * f));
}

}  // namespace

float catNoise(float x, float seed) { return 0.65f * layer(x, seed) + 0.35f * layer(2.3f * x + 11.0f, seed); }
