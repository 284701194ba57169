#pragma once

#include <glm/vec3.hpp>

#include "render/CatVertex.h"

// Builders of the cat mesh.
namespace CatMeshBuilder {

// Bakes the vertex found at p: moves it onto the sculpted surface and gives it its normal,
// occlusion, hair, region, coat masks and four strongest bones (raw, unsmoothed weights).
CatVertex bakeVertex(glm::vec3 p);

namespace detail {

// The bake after projection: p is already on the surface, with normal n and occlusion ao.
CatVertex bakeProjected(glm::vec3 p, glm::vec3 n, float ao);

}  // namespace detail
}  // namespace CatMeshBuilder
