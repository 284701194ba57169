/*
 * Evaluates one sculpt primitive. distance undoes the stretch by scaling the query point about a.
 * It then measures the exact distance to a sphere or round cone and multiplies by the smallest
 * stretch. axisParameter uses the same unstretching and projects the point onto the axis.
 */
#include "render/CatPrim.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "motion/MotionMath.h"

namespace {

// Below this squared axis length, the primitive is treated as a sphere of radius ra at a, which
// also avoids dividing by a near-zero l2.
constexpr float kSphereAxis2 = 1e-8f;

// −1 for negative v, +1 otherwise (so +1 at −0).
float sigma(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// 0 at 0, otherwise the sign.
float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

}  // namespace

float CatPrim::distance(glm::vec3 p) const {
    const glm::vec3 q = a + (p - a) / scale;
    const glm::vec3 ba = b - a;
    const float l2 = glm::dot(ba, ba);
    float d;
    if (l2 < kSphereAxis2) {
        d = glm::length(q - a) - ra;
    } else {
        // Exact distance to the convex hull of the two end spheres.
        const float rr = ra - rb;
        const float a2 = l2 - rr * rr;
        const float il2 = 1.0f / l2;
        const glm::vec3 pa = q - a;
        const float y = glm::dot(pa, ba);
        const float z = y - l2;
        const glm::vec3 side = pa * l2 - ba * y;
        const float x2 = glm::dot(side, side);
        const float y2 = y * y * l2;
        const float z2 = z * z * l2;
        const float k = sign(rr) * rr * rr * x2;
        // Chooses between beyond b's cap, below a's cap, or the cone's side. It compares squared
        // quantities scaled by l2 against k, so no square root is needed to decide.
        if (sigma(z) * a2 * z2 > k) {
            d = std::sqrt(x2 + z2) * il2 - rb;
        } else if (sigma(y) * a2 * y2 < k) {
            d = std::sqrt(x2 + y2) * il2 - ra;
        } else {
            d = (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - ra;
        }
    }
    // Scaling by the smallest stretch keeps the result at or below the true distance.
    return d * std::min(scale.x, std::min(scale.y, scale.z));
}

float CatPrim::axisParameter(glm::vec3 p) const {
    const glm::vec3 q = a + (p - a) / scale;
    const glm::vec3 ba = b - a;
    const float l2 = glm::dot(ba, ba);
    if (l2 < kSphereAxis2) return 0.0f;
    return MotionMath::clamp01(glm::dot(q - a, ba) / l2);
}
