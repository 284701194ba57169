#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "motion/RigFrame.h"

// The tail of the rig: twelve rigid segments hung from the pelvis, bent by the pose's angle
// pairs, with a floor rule that keeps segment ends from sinking while the cat stands.
namespace TailChain {

// Segment length between the rest bind points; the posed length is this times tailScale.
inline constexpr float segmentLength = 0.055f;

// The rest bind point of tail segment i (0 at the root).
glm::vec3 bindPoint(int segment);

// The floor rule for one segment starting at `start` with rotation `rotation` and rest
// vector `segment`: when its end would sink below `low`, the rotation turned so the end
// aims towards that height, keeping the segment's length; otherwise `rotation` unchanged.
glm::quat floorStep(const glm::quat& rotation, const glm::vec3& segment, const glm::vec3& start, float low);

// Fill tail bones BONE_TAIL to BONE_TAIL + 11 and the skeleton's tail tip.
void solve(RigFrame& frame, float tailScale);

}  // namespace TailChain
