#pragma once

#include "render/CatVertex.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <span>

// The skinning rule of the shaders, on the processor, in the same 32-bit arithmetic: the
// build (head size about the top of the neck, girth, breathing), then the blend of up to four
// bones' dual quaternions. The GPU and the audits must agree on one rule.
struct CatSkinned {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};  // unit, or zero for a zero rest normal
    glm::vec3 comb{0.0f};    // rotated, not normalised
};

// Tightly packed, so that a list of them uploads as one vertex buffer.
static_assert(sizeof(CatSkinned) == 36);

namespace CatSkin {

// `dual` is a skeleton's bone array (real part of bone b at 2b, dual part at 2b + 1); `build`
// is (head scale, girth, breath, any), as the shaders read it. Bone indices outside 0-38 are
// clamped into it.
CatSkinned skin(const CatVertex& vertex, std::span<const glm::vec4, 78> dual, glm::vec4 build);

// skin()'s position alone, for callers that need no normal or comb.
glm::vec3 skinPosition(const CatVertex& vertex, std::span<const glm::vec4, 78> dual, glm::vec4 build);

// skin() of every vertex into `out` (of the same length), spread over the processor cores.
void skinAll(std::span<const CatVertex> vertices, std::span<const glm::vec4, 78> dual, glm::vec4 build,
             std::span<CatSkinned> out);

// Rotates v by the unit quaternion q (x, y, z, w; w the scalar part).
glm::vec3 rotateByQuat(glm::vec4 q, glm::vec3 v);

}  // namespace CatSkin
