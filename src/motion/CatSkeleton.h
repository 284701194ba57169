#pragma once

#include <array>
#include <cstddef>

#include <glm/glm.hpp>

#include "motion/CatBones.h"

// A posed skeleton as the rig makes it. All points are in posed model space (body yaw and
// root motion included), in body units.
struct CatSkeleton {
    // Entry 2b is the real part and 2b + 1 the dual part of bone b's unit dual quaternion,
    // each (x, y, z, w). Uploads unchanged as the shaders' bone array.
    std::array<glm::vec4, 2 * BONE_COUNT> dual = identityDual();
    glm::vec3 headCenter{0.0f};
    glm::vec3 headTop{0.0f};
    glm::vec3 headUp{0.0f, 1.0f, 0.0f};
    glm::vec3 headRight{0.0f, 0.0f, 1.0f};
    glm::vec3 headForward{1.0f, 0.0f, 0.0f};
    glm::vec3 eyeLeft{0.0f};
    glm::vec3 eyeRight{0.0f};
    glm::vec3 mouth{0.0f};
    glm::vec3 neck{0.0f};
    glm::vec3 pelvis{0.0f};
    glm::vec3 chest{0.0f};
    // The paw points lf, rf, lh, rh once solved; feetCount is 0 until then. Fixed storage so
    // that a solve never allocates.
    std::array<glm::vec3, 4> feet{};
    std::size_t feetCount = 0;
    glm::vec3 tailTip{0.0f};

    bool operator==(const CatSkeleton&) const = default;

    static constexpr std::array<glm::vec4, 2 * BONE_COUNT> identityDual() {
        std::array<glm::vec4, 2 * BONE_COUNT> d{};
        for (auto& q : d) q = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        return d;
    }
};
