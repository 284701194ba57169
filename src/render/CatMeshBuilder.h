#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <vector>

#include "motion/CatBones.h"
#include "render/CatMeshData.h"
#include "render/CatVertex.h"

// Builders of the cat mesh. Each appends to one CatMeshData; buildCat runs them all in the
// fixed order the renderer and the audits rely on.
namespace CatMeshBuilder {

// The grid spacing of the body the program builds.
inline constexpr float kBodyCell = 0.0085f;
// The body of the lighter cat a software rasteriser draws live. At kBodyCell an adult's live
// image (about 100 pixels a unit) has triangles smaller than a pixel, and llvmpipe shades a
// block of pixels for each one, in every fur shell: at this spacing the triangles are about two
// pixels across and an image costs a third as much, with the same outline and coat.
inline constexpr float kLightBodyCell = 0.02f;

// The whole cat from scratch: body at kBodyCell (or `bodyCell`), ears left and right, eyes
// left and right, whiskers, collar. Uses every core for the body; the result does not depend
// on how many.
CatMeshData buildCat();
CatMeshData buildCat(float bodyCell);

// Bakes the vertex found at p: moves it onto the sculpted surface and gives it its normal,
// occlusion, hair, region, coat masks and four strongest bones (raw, unsmoothed weights).
CatVertex bakeVertex(glm::vec3 p);

// The body skin from surface nets over the sculpt sampled every `cell` units, baked, with its
// weights smoothed over 14 passes; appended to mesh.vertices and mesh.furIndices. The mesh
// must be empty (the weight smoothing indexes the body's own vertices) and cell positive and
// finite; std::invalid_argument otherwise, thrown before any work starts.
void buildBody(float cell, CatMeshData& mesh);

// Smooths the bone weights of `vertices` over the edges of the triangles `indices` (indices
// into `vertices` itself) for `iterations` passes, then confines each vertex's weights and
// keeps its four strongest bones. Only the bones and weights lanes change.
void relaxWeights(std::span<CatVertex> vertices, std::span<const std::uint32_t> indices, int iterations);

// The anatomical limits on one vertex's 39 bone weights at bind-pose position p. Only moves
// weight between bones: the sum is kept.
void confineWeights(std::span<float, BONE_COUNT> weights, glm::vec3 p);

// One ear of two curved fur skins; side −1 left, +1 right. 338 vertices, 576 fur triangles.
void buildEar(float side, CatMeshData& mesh);

// One eyeball; side −1 left, +1 right. 999 vertices, 1 872 eye triangles.
void buildEye(float side, CatMeshData& mesh);

// Twelve whiskers, left side first. 108 vertices, 96 segments.
void buildWhiskers(CatMeshData& mesh);

// The collar band round the neck. 369 vertices, 640 collar triangles.
void buildCollar(CatMeshData& mesh);

namespace detail {

// The bake after projection: p is already on the surface, with normal n and occlusion ao.
CatVertex bakeProjected(glm::vec3 p, glm::vec3 n, float ao);

// Cell counts of the body grid for a cell size (samples are one more on each axis).
struct GridSize {
    int nx = 0, ny = 0, nz = 0;
};
GridSize gridSize(float cell);

// The sampled signed distances, x fastest, then y, then z. With skipBricks false every sample
// is evaluated; the program always skips bricks far from the surface.
std::vector<float> sampleGrid(float cell, bool skipBricks);

// Wall-clock seconds spent in each phase of a build.
struct BuildPhases {
    double sampling = 0.0, nets = 0.0, faces = 0.0, bake = 0.0, relax = 0.0, parts = 0.0;
};

// The body's skin before baking: surface-net vertex positions and triangles indexing them.
struct SurfaceNet {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> triangles;
};
SurfaceNet surfaceNet(float cell, BuildPhases* phases = nullptr);

// buildBody and buildCat, timing their phases into *phases when it is not null.
void buildBody(float cell, CatMeshData& mesh, BuildPhases* phases);
CatMeshData buildCat(BuildPhases* phases, float bodyCell = kBodyCell);

}  // namespace detail
}  // namespace CatMeshBuilder
