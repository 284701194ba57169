#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <type_traits>

// The uniform block `U` of the cat's shaders, byte for byte (std140: one mat4, then 21 vec4,
// no gaps). The renderer fills every field for every image.
struct UBlock {
    glm::mat4 viewProj;  // column-major view-projection
    glm::vec4 camera;    // eye position xyz
    glm::vec4 clipShift; // clip-space shift xy
    glm::vec4 base;      // coat colours, linear, w 1
    glm::vec4 marking;
    glm::vec4 white;
    glm::vec4 point;
    glm::vec4 eye;
    glm::vec4 nose;
    glm::vec4 collar;
    glm::vec4 coatA;     // stripes, white threshold, points, patches
    glm::vec4 coatB;     // hair length factor, shell count, time, strand frequency
    glm::vec4 faceA;     // eye openness, pupil, mouth
    glm::vec4 faceB;     // gaze x, y
    glm::vec4 wind;      // air flow xyz, strength
    glm::vec4 build;     // head scale, girth, breath, detail
    glm::vec4 shadow;    // strength
    glm::vec4 shadowA;   // body blob (ground x, ground z, radius, strength)
    glm::vec4 shadowB;   // foot blobs 0-3
    glm::vec4 shadowC;
    glm::vec4 shadowD;
    glm::vec4 shadowE;
};

static_assert(sizeof(UBlock) == 400);
static_assert(std::is_standard_layout_v<UBlock>);
static_assert(offsetof(UBlock, viewProj) == 0);
static_assert(offsetof(UBlock, camera) == 64);
static_assert(offsetof(UBlock, clipShift) == 80);
static_assert(offsetof(UBlock, base) == 96);
static_assert(offsetof(UBlock, marking) == 112);
static_assert(offsetof(UBlock, white) == 128);
static_assert(offsetof(UBlock, point) == 144);
static_assert(offsetof(UBlock, eye) == 160);
static_assert(offsetof(UBlock, nose) == 176);
static_assert(offsetof(UBlock, collar) == 192);
static_assert(offsetof(UBlock, coatA) == 208);
static_assert(offsetof(UBlock, coatB) == 224);
static_assert(offsetof(UBlock, faceA) == 240);
static_assert(offsetof(UBlock, faceB) == 256);
static_assert(offsetof(UBlock, wind) == 272);
static_assert(offsetof(UBlock, build) == 288);
static_assert(offsetof(UBlock, shadow) == 304);
static_assert(offsetof(UBlock, shadowA) == 320);
static_assert(offsetof(UBlock, shadowB) == 336);
static_assert(offsetof(UBlock, shadowC) == 352);
static_assert(offsetof(UBlock, shadowD) == 368);
static_assert(offsetof(UBlock, shadowE) == 384);

// The Bones block: 39 bones, real part then dual part.
inline constexpr std::size_t kBonesBlockBytes = 78 * sizeof(glm::vec4);
static_assert(kBonesBlockBytes == 1248);
