#pragma once

#include <array>
#include <span>

#include <glm/vec3.hpp>

#include "render/CatPrim.h"

// The cat's rest-pose body as a signed-distance function: 65 primitives along the bind
// skeleton, folded in list order with smooth joins; the last two carve the eye sockets.
// Everything here is pure and safe to call from many threads at once.
namespace CatSculpt {

inline constexpr int kPrimCount = 65;

// The primitive list, built from the bind landmarks on first use and never changed after.
const std::array<CatPrim, kPrimCount>& prims();

// Signed distance of the body at p, negative inside.
float distance(glm::vec3 p);

// The same fold over any primitive list; lets tests reorder or drop rows.
float distance(glm::vec3 p, std::span<const CatPrim> primitives);

// Unit surface normal by central differences with step eps (the mesh uses 0.003).
glm::vec3 normal(glm::vec3 p, float eps);

// Occlusion at surface point p with normal n: 0.18 (dark crease) to 1 (open).
float ambientOcclusion(glm::vec3 p, glm::vec3 n);

}  // namespace CatSculpt
