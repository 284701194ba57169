#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// Quaternion helpers of the rig. Motion writes quaternions as (x, y, z, w); glm's constructor
// takes (w, x, y, z) while its memory is x, y, z, w. Every quaternion in motion is built
// through Q so the two orders never meet by accident.
namespace Quat {

inline glm::quat Q(float x, float y, float z, float w) { return glm::quat(w, x, y, z); }
inline glm::quat Q(const glm::vec3& v, float w) { return glm::quat(w, v.x, v.y, v.z); }

// Turns by a radians about the model axes; a positive Rz raises the front (x towards +y).
glm::quat Rx(float a);
glm::quat Ry(float a);
glm::quat Rz(float a);

// The rotation of the upper-left 3x3 of m by the trace method, normalised. Unlike
// glm::quat_cast it keeps w non-negative whenever the trace is 0 or more, which the
// skinning data and every stored reference value depend on.
glm::quat quatFromMatrix(const glm::mat4& m);

// The shortest-arc rotation turning the direction `from` into the direction `to`; near
// parallel gives the identity, near opposite a fixed half turn about z.
glm::quat aim(const glm::vec3& from, const glm::vec3& to);

}  // namespace Quat
