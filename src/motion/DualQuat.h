#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// Unit dual quaternions as the skeleton stores them: the real part (x, y, z, w) is the
// rotation, the dual part carries the translation. The renderer's vertex stage decodes the
// same pair with the same formula as `apply`.
namespace DualQuat {

struct Pair {
    glm::vec4 real{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 dual{0.0f, 0.0f, 0.0f, 0.0f};
};

// The pair of the skinning transform posed · T(-joint): a rest vertex v goes to posed
// applied to (v - joint). The rotation comes from posed's upper-left 3x3 by the trace method.
Pair encode(const glm::mat4& posed, const glm::vec3& joint);

// v carried by the pair: real(v) + 2 (real.w dual.xyz - dual.w real.xyz + real.xyz x dual.xyz).
glm::vec3 apply(const glm::vec4& real, const glm::vec4& dual, const glm::vec3& v);

}  // namespace DualQuat
