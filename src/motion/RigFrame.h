#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "motion/CatPose.h"
#include "motion/CatSkeleton.h"

// The working state of one solve, shared by the body, leg and tail steps: the pose being
// solved, the skeleton being filled, the root transform and the body rotations.
struct RigFrame {
    const CatPose& pose;
    CatSkeleton& skeleton;
    glm::mat4 root{1.0f};      // pose space to posed model space
    glm::quat rootRotation{};  // the rotation part of root
    float floor = 1.0f;        // how strongly feet and tail hold to the floor, after the roll
    glm::quat qP{};            // pelvis
    glm::quat qC{};            // chest
    glm::quat qH{};            // head

    // A pose-space point carried into posed model space.
    glm::vec3 toModel(const glm::vec3& p) const { return glm::vec3(root * glm::vec4(p, 1.0f)); }

    // Writes bone b: its joint, bound at `bind` in the rest pose, posed at `position` with
    // `rotation` (both in pose space).
    void setBone(int bone, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& bind);

    // Appends the next paw point (lf, rf, lh, rh order) in posed model space.
    void addFoot(const glm::vec3& modelPoint);
};
