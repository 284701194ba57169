/*
 * Builds the animator state from a seed and makes each update's time steps. The starting values
 * are drawn in a fixed order, so a seed always gives the same values, and reordering the draws
 * changes them all.
 */
#include "motion/AnimatorState.h"

#include <algorithm>
#include <cmath>

#include "model/Draw.h"

AnimatorState::AnimatorState(std::uint64_t seed) : rng(seed) {
    // The random starting values, drawn in this order.
    time = Draw::closed(rng, 0.0, 100.0);
    fidgetTimer = random(3.0, 8.0);
    flickTimer = random(2.0, 7.0);
    blinkTimer = random(1.5, 5.0);
    slowBlinkTimer = random(6.0, 16.0);
    earTimer = random(2.0, 6.0);
}

float AnimatorState::random(double a, double b) { return static_cast<float>(Draw::closed(rng, a, b)); }

int AnimatorState::randomInt(int lo, int hi) { return Draw::closed(rng, lo, hi); }

bool AnimatorState::randomBit() { return Draw::boolean(rng); }

AnimatorTick AnimatorTick::make(float dt, double time) {
    AnimatorTick tick;
    tick.dt = dt;
    // Limited before the conversion, so that no dt can overflow the int.
    tick.steps = dt > 0.0f ? static_cast<int>(std::clamp(std::ceil(dt / 0.014f), 1.0f, 6.0f)) : 1;
    tick.h = dt / static_cast<float>(tick.steps);
    tick.t = clipClock(time);
    return tick;
}

float clipClock(double time) { return static_cast<float>(std::fmod(time, 4096.0)); }
