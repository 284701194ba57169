/*
 * Computes the procedural coat masks from position and normal alone. It uses value noise over a
 * hashed integer lattice, a domain-warped patch field, and hand-placed stripe, white and point
 * regions. masks chooses the head or body branch and routes body points by position to the neck,
 * leg or torso stripes. It adds jitter from noise at the model-space point so that region edges
 * wobble. Nothing is stored between calls, so equal inputs give equal masks.
 */
#include "render/CatMarkings.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "motion/CatBind.h"
#include "motion/MotionMath.h"

namespace CatMarkings {
namespace {

using MotionMath::clamp01;

// Smooth step from e0 to e1; falls when e1 < e0.
float step(float e0, float e1, float v) { return MotionMath::smooth(v, e0, e1); }

// A sine wave of the given period mapped to 0…1.
float wave01(float v, float period) { return std::sin(k2Pi * v / period) * 0.5f + 0.5f; }

// Hashes a lattice corner: the fractional part of a large multiple of a sine gives a value in 0…1
// that changes abruptly between neighbouring corners.
float lattice(glm::vec3 c) {
    // The order of the products and sums is part of the pattern: keep it.
    const float h = std::sin((c.x * 127.1f + c.y * 311.7f) + c.z * 74.7f) * 43758.547f;
    return MotionMath::frac(h);
}

struct Jitter {
    float m0, m1;
};

// Rings round the neck. r is the distance from neckBase along the neck axis, and the wave repeats
// every 0.075 of it, shifted slightly by the jitter. Only the crest of each wave, above about 0.7,
// becomes stripe, and noise breaks the rings up.
float neckStripes(glm::vec3 q, glm::vec3 p, Jitter j) {
    const glm::vec3 axis = glm::normalize(CatBind::headJoint - CatBind::neckBase);
    const float r = glm::dot(q - CatBind::neckBase, axis);
    const float ring = wave01(r + 0.03f * j.m0, 0.075f);
    return 0.3f * step(0.7f, 0.94f, ring) * (noise(12.0f * p) + 0.4f);
}

float legStripes(glm::vec3 q, glm::vec3 p, Jitter j) {
    const float band = wave01(q.y + 0.02f * j.m0, 0.058f);
    return 0.72f * step(0.12f, 0.22f, q.y) * step(0.66f, 0.9f, band) *
           (0.7f * noise(11.0f * p + glm::vec3(8.0f, 3.0f, 2.0f)) + 0.3f);
}

// Bars repeat every 0.054 along x. They are bent by a sine of x and y and shifted by the jitter
// and by |z|, so the two flanks do not mirror exactly. Bars appear only between heights 0.33 and
// 0.43, and a spine line is drawn above y 0.56 near the midline. On the rear flank, a whorl is
// blended in.
float torsoStripes(glm::vec3 q, glm::vec3 p, glm::vec3 n, Jitter j) {
    const float x = q.x, y = q.y, az = std::abs(q.z);
    const float wave =
        wave01(x + 0.02f * std::sin(4.0f * x + 15.0f * y) + 0.05f * j.m0 + 0.016f * j.m1 + 0.05f * az, 0.054f);
    const float bx = noise({7.0f * p.x + 4.0f, 15.0f * p.y + 2.0f, 7.0f * p.z + 1.0f});
    const float spine = 0.55f * step(0.56f, 0.59f, y) * step(0.022f, 0.008f, az + 0.01f * j.m0);
    const float bars = step(0.33f, 0.43f, y) * step(0.62f, 0.92f, wave) * (0.7f * step(0.28f, 0.52f, bx) + 0.3f);
    // Bars fade where the surface faces forward or backward.
    float stripes = step(0.8f, 0.45f, std::abs(n.x)) * std::max(spine, bars);
    if (x < -0.12f && az > 0.05f) {
        const float whorl = wave01(0.02f * j.m0 + 0.6f * (x + 0.2f) + y, 0.062f);
        const float k = step(0.47f, 0.39f, y) * step(-0.1f, -0.18f, x);
        // A linear blend toward the whorl by k: at k = 0 the stripes stay as they are, and at k =
        // 1 only the whorl remains.
        stripes = stripes + (0.82f * step(0.6f, 0.86f, whorl) - stripes) * k;
    }
    return stripes;
}

// The body's white regions are combined by max, so the strongest region wins at each point: a
// belly where the normal points down, a blaze on the chest front, the inner faces of the legs, a
// fade upward from y 0.34, and socks at the feet.
float bodyWhite(glm::vec3 q, glm::vec3 n) {
    const float x = q.x, y = q.y, z = q.z, az = std::abs(q.z);
    const float belly = 0.8f * step(0.22f, 0.30f, y) * step(-0.15f, -0.85f, n.y) * step(-0.23f, -0.09f, x);
    const float blaze = 0.76f * step(0.56f, 0.42f, y) * step(0.1f, 0.025f, az) * step(0.08f, 0.26f, x);
    float w = belly;
    if (x > 0.1f && y < 0.56f) w = std::max(w, blaze);
    if (y < 0.3f) {
        // The inner sides of the legs.
        if (z >= 0.0f && n.z <= 0.0f) w = std::max(w, -0.62f * n.z);
        if (z < 0.0f && n.z >= 0.0f) w = std::max(w, 0.62f * n.z);
    }
    if (y > 0.28f) w = std::max(w, 0.46f * step(0.52f, 0.34f, y));
    // Socks and paws.
    return std::max({w, 0.72f * step(0.09f, 0.03f, y), 0.44f * step(0.28f, 0.12f, y)});
}

}  // namespace

float noise(glm::vec3 p) {
    const glm::vec3 i = glm::floor(p);
    const glm::vec3 f = p - i;
    // The fade 3f² − 2f³ has zero slope at the cell faces, so the trilinear blend below shows no
    // creases at lattice planes.
    const glm::vec3 u = f * f * (3.0f - 2.0f * f);
    auto h = [&i](float dx, float dy, float dz) { return lattice(i + glm::vec3(dx, dy, dz)); };
    const float x00 = glm::mix(h(0, 0, 0), h(1, 0, 0), u.x);
    const float x10 = glm::mix(h(0, 1, 0), h(1, 1, 0), u.x);
    const float x01 = glm::mix(h(0, 0, 1), h(1, 0, 1), u.x);
    const float x11 = glm::mix(h(0, 1, 1), h(1, 1, 1), u.x);
    const float y0 = glm::mix(x00, x10, u.y);
    const float y1 = glm::mix(x01, x11, u.y);
    return glm::mix(y0, y1, u.z);
}

float patch(glm::vec3 p) {
    const float w1 = noise(3.0f * p + glm::vec3(9.0f, 2.0f, 4.0f));
    const float w2 = noise(3.0f * p + glm::vec3(1.0f, 7.0f, 3.0f));
    const float base = noise({3.4f * p.x + 0.5f * w1 + 3.0f, 3.4f * p.y + 0.5f * w2 + 1.0f, 3.4f * p.z + 7.0f});
    const float detail = noise(11.0f * p);
    return 0.86f * base + 0.14f * detail;
}

// Makes 7.5 sine periods along the tail. The rings darken from 0.3 at the root toward the tip and
// fade in between s 0.04 and 0.30. The dark tip starts at s 0.86.
float tailStripe(float s, glm::vec3 /*n*/) {
    const float c = std::sin(k2Pi * 7.5f * s) * 0.5f + 0.5f;
    const float rings = (0.65f * s + 0.3f) * step(0.58f, 0.84f, c) * step(0.04f, 0.30f, s);
    const float tip = step(0.86f, 0.91f, s);
    return std::max(rings, tip);
}

glm::vec4 masks(glm::vec3 p, glm::vec3 n, bool isHead) {
    // Head points are patterned in head-design coordinates, the rest in model space; the
    // jitter always comes from the model-space point.
    const glm::vec3 q = isHead ? (p - CatBind::headCenter) / 1.22f + CatBind::headDesignCenter : p;
    // Both jitter lanes are noise centred to −0.5…0.5, at two frequencies.
    const Jitter j{noise(13.0f * p) - 0.5f, noise(41.0f * p) - 0.5f};
    const float x = q.x, y = q.y, z = q.z, az = std::abs(q.z);

    float stripes = 0.0f;
    float whiteBase = 0.0f;
    float face = 0.0f;
    if (isHead) {
        // A pale line down the nose, the white muzzle and chin, and the dark mask of a pointed coat.
        const float bridge = 0.45f * step(0.665f, 0.72f, x) * step(0.014f, 0.005f, az);
        const float dy = 1.25f * (y - 0.716f), dz = 1.12f * z;
        // Distance to the muzzle centre with y stretched by 1.25 and z by 1.12, which makes the
        // white an ellipsoid: fully white within 0.03 and none beyond 0.078.
        const float muzzle = step(0.078f, 0.03f, std::sqrt((x - 0.727f) * (x - 0.727f) + dy * dy + dz * dz));
        whiteBase = std::max(bridge, muzzle);
        face = 0.95f * step(0.16f, 0.05f, std::sqrt((x - 0.74f) * (x - 0.74f) + (y - 0.74f) * (y - 0.74f) + z * z));
    } else {
        // Front-upper points are neck. Low points, or shoulder points away from the midline, are
        // legs. Everything else is torso.
        if (x > 0.33f && y > 0.4f) {
            stripes = neckStripes(q, p, j);
        } else if (y < 0.29f || (x > 0.1f && y < 0.36f && az > 0.07f)) {
            stripes = legStripes(q, p, j);
        } else {
            stripes = torsoStripes(q, p, n, j);
        }
        whiteBase = bodyWhite(q, n);
    }
    // Stripes are capped at 1. White is nudged by the jitter and then clamped to 0…1. Points take
    // the larger of the face mask and the fade below y 0.3.
    return {std::min(stripes, 1.0f), clamp01(whiteBase + 0.14f * j.m0), std::min(std::max(face, step(0.3f, 0.1f, y)), 1.0f),
            patch(p)};
}

}  // namespace CatMarkings
