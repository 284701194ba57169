#pragma once

#include <glm/vec4.hpp>

#include <cstddef>
#include <type_traits>

// One vertex of the cat mesh, exactly as the shader reads it: six vec4, tightly packed, so the
// whole vertex list uploads with one copy.
struct CatVertex {
    // xyz: bind-pose position. w: hair length (body, ears), eye side −1/+1 (eyeball),
    // line opacity (whisker), 0 (collar).
    glm::vec4 posFur;
    // xyz: unit surface normal. w: region (0 body, 1 head, 2 inner ear, 3 outer ear, 4 tail).
    glm::vec4 norRegion;
    // xyz: hair direction (fur) or eye-local coordinates (eyeball). w: ambient occlusion.
    glm::vec4 combAO;
    // Coat masks: x stripes, y white, z points, w patches, each 0…1.
    glm::vec4 masks;
    // Four bone indices, stored as integral floats 0…38.
    glm::vec4 bones;
    // The four bones' weights: sum to 1, or all 0 for a vertex no bone reaches.
    glm::vec4 weights;
};

static_assert(sizeof(glm::vec4) == 16);
static_assert(sizeof(CatVertex) == 96);
// glm's vectors get user-written copy constructors under GLM_FORCE_CTOR_INIT, so the record
// cannot be trivially copyable; what the upload needs is a plain byte layout, and that holds.
static_assert(std::is_standard_layout_v<CatVertex>);
static_assert(std::is_trivially_destructible_v<CatVertex>);
static_assert(alignof(CatVertex) == alignof(float));
static_assert(offsetof(CatVertex, norRegion) == 16);
static_assert(offsetof(CatVertex, combAO) == 32);
static_assert(offsetof(CatVertex, masks) == 48);
static_assert(offsetof(CatVertex, bones) == 64);
static_assert(offsetof(CatVertex, weights) == 80);
