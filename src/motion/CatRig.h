#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "motion/CatPose.h"
#include "motion/CatSkeleton.h"

// Solves a pose into the posed skeleton that the renderer skins and the cat actor reads its
// landmarks from. Bone b of the result carries a rest vertex v to its posed place; decode it
// with `bonePoint`, or on the GPU with the same formula.
namespace CatRig {

// The whole solve: body, neck, head and ears, the four legs (feet in the order lf, rf, lh,
// rh) and the tail. Pure; keeps no state and allocates nothing. yaw turns the body about
// the vertical (positive brings the front towards +z), lean about its own z after the yaw.
CatSkeleton solve(const CatPose& pose, float yaw, float lean, const CatBuild& build);

// How strongly feet and tail hold to the floor: the pose's floorContact, faded out as the
// body rolls from 0.1 to 0.4 rad.
float floorFactor(float floorContact, float bodyRoll);

// The transform from pose space into posed model space: yaw, then lean and roll, then the
// root lift and pitch.
glm::mat4 rootTransform(const CatPose& pose, float yaw, float lean);

// The rest point `restPoint` carried by bone `bone` of a solved skeleton. For the head and
// ears, scale rest points about CatBind::headJoint by the build's headScale first, as the
// renderer does.
glm::vec3 bonePoint(const CatSkeleton& skeleton, int bone, const glm::vec3& restPoint);

// The rest root of the ear on side -1 (left) or +1 (right), scaled with the head.
glm::vec3 earRoot(float side, float headScale);

}  // namespace CatRig
