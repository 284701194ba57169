/*
 * Encodes a bone's posed matrix about its rest joint as a real and dual quaternion pair, and
 * carries rest points through such a pair.
 */
#include "motion/DualQuat.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "motion/Quat.h"

namespace DualQuat {

Pair encode(const glm::mat4& posed, const glm::vec3& joint) {
    const glm::quat real = Quat::quatFromMatrix(posed);
    const glm::vec4 t = posed * glm::vec4(-joint, 1.0f);
    // t is the translation of posed·T(-joint), the point the rest origin lands on; the dual part
    // is half of t times the rotation.
    const glm::quat dual = (Quat::Q(t.x, t.y, t.z, 0.0f) * real) * 0.5f;
    return Pair{glm::vec4(real.x, real.y, real.z, real.w), glm::vec4(dual.x, dual.y, dual.z, dual.w)};
}

glm::vec3 apply(const glm::vec4& real, const glm::vec4& dual, const glm::vec3& v) {
    const glm::quat r = Quat::Q(real.x, real.y, real.z, real.w);
    const glm::vec3 rv(real);
    const glm::vec3 dv(dual);
    return r * v + 2.0f * (real.w * dv - dual.w * rv + glm::cross(rv, dv));
}

}  // namespace DualQuat
