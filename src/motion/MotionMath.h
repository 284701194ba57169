#pragma once

#include <algorithm>
#include <cmath>

// π and 2π as motion uses them. These are deliberately one ulp below the correctly rounded
// float π (0x40490FDA, not ...DB): every stride phase, arc and quarter turn of the clips and
// the animator is tuned to these bits, so no other π may appear in motion code.
inline constexpr float kPi = 3.1415925f;
inline constexpr float k2Pi = 6.283185f;
static_assert(k2Pi == 2.0f * kPi);

// The small shaping functions the pose clips and the animator are written in. All 32-bit.
namespace MotionMath {

// A negative value or NaN gives 0 (written so that NaN fails the comparison).
inline float clamp01(float x) { return x >= 0.0f ? std::min(x, 1.0f) : 0.0f; }

inline float clamp(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }

// 0 at a, 1 at b, clamped outside.
inline float ramp(float x, float a, float b) { return clamp01((x - a) / (b - a)); }

// Smoothstep of u in 0..1.
inline float smooth(float u) { return u * u * (3.0f - 2.0f * u); }

inline float smooth(float x, float a, float b) { return smooth(ramp(x, a, b)); }

// Fractional part in 0..1, negative x included.
inline float frac(float x) { return x - std::floor(x); }

}  // namespace MotionMath
