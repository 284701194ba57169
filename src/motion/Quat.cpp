#include "motion/Quat.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace Quat {

glm::quat Rx(float a) { return Q(std::sin(a / 2.0f), 0.0f, 0.0f, std::cos(a / 2.0f)); }
glm::quat Ry(float a) { return Q(0.0f, std::sin(a / 2.0f), 0.0f, std::cos(a / 2.0f)); }
glm::quat Rz(float a) { return Q(0.0f, 0.0f, std::sin(a / 2.0f), std::cos(a / 2.0f)); }

glm::quat quatFromMatrix(const glm::mat4& m) {
    // glm is column-major: element (row i, column j) is m[j][i].
    const float m00 = m[0][0];
    const float m11 = m[1][1];
    const float m22 = m[2][2];
    const float trace = m00 + m11 + m22;
    glm::quat q;
    if (trace >= 0.0f) {
        const float r = 2.0f * std::sqrt(1.0f + trace);
        q = Q((m[1][2] - m[2][1]) / r, (m[2][0] - m[0][2]) / r, (m[0][1] - m[1][0]) / r, r / 4.0f);
    } else if (m00 > m11 && m00 > m22) {
        const float r = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = Q(r / 4.0f, (m[0][1] + m[1][0]) / r, (m[2][0] + m[0][2]) / r, (m[1][2] - m[2][1]) / r);
    } else if (m11 > m22) {
        const float r = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = Q((m[0][1] + m[1][0]) / r, r / 4.0f, (m[1][2] + m[2][1]) / r, (m[2][0] - m[0][2]) / r);
    } else {
        const float r = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = Q((m[2][0] + m[0][2]) / r, (m[1][2] + m[2][1]) / r, r / 4.0f, (m[0][1] - m[1][0]) / r);
    }
    const float lengthSquared = glm::dot(q, q);
    if (lengthSquared == 0.0f) {
        return Q(0.0f, 0.0f, 0.0f, 1.0f);
    }
    return q / std::sqrt(lengthSquared);
}

namespace {

// The rotation from unit a to the half-way direction between unit a and unit b: twice its
// angle is the angle from a to b.
glm::quat reduced(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 h = glm::normalize(a + b);
    return Q(glm::cross(a, h), glm::dot(a, h));
}

}  // namespace

glm::quat aim(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 f = glm::normalize(from);
    const glm::vec3 t = glm::normalize(to);
    const float d = glm::dot(f, t);
    if (d > 0.99999f) {
        return Q(0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (d < -0.99999f) {
        // A half turn about z; w is cos(pi/2) as it comes out in single precision.
        return Q(0.0f, 0.0f, 1.0f, 7.54979e-08f);
    }
    if (d >= 0.0f) {
        return reduced(f, t);
    }
    // Past a quarter turn the half vector alone is ill-conditioned; go through the half
    // vector in two equal steps, from -> half first.
    const glm::vec3 hv = glm::normalize(f + t);
    return reduced(hv, t) * reduced(f, hv);
}

}  // namespace Quat
