/*
 * Assembles the whole cat mesh into one CatMeshData: the body first, then both ears, both eyes,
 * the whiskers and the collar, each builder appending to the same mesh. After every builder the
 * index lists are checked against the vertex count, so a broken list stops the build with a
 * logic_error naming that step.
 */
#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "render/CatMeshBuilder.h"

namespace CatMeshBuilder {
namespace {

bool indicesValid(std::span<const std::uint32_t> indices, std::size_t group, std::size_t vertexCount) {
    // Triangle lists use groups of 3 and whisker lines groups of 2, so a trailing partial group
    // fails.
    if (indices.size() % group != 0) return false;
    for (const std::uint32_t i : indices) {
        if (i >= vertexCount) return false;
    }
    return true;
}

// Stops the build with an internal error when a builder left an index list the GPU could not
// draw safely.
void checkInvariants(const CatMeshData& mesh, const char* after) {
    const std::size_t n = mesh.vertices.size();
    // At 2^32 vertices or more, 32-bit indices could no longer reach every vertex.
    if (n >= (std::size_t{1} << 32) || !indicesValid(mesh.furIndices, 3, n) || !indicesValid(mesh.eyeIndices, 3, n) ||
        !indicesValid(mesh.whiskerIndices, 2, n) || !indicesValid(mesh.collarIndices, 3, n)) {
        throw std::logic_error(std::string("cat mesh broken after ") + after);
    }
}

}  // namespace

namespace detail {

CatMeshData buildCat(BuildPhases* phases, float bodyCell) {
    CatMeshData mesh;
    BuildPhases local;
    BuildPhases& t = phases ? *phases : local;
    // The body must come first, because buildBody throws unless the mesh is still empty.
    buildBody(bodyCell, mesh, &t);
    checkInvariants(mesh, "the body");

    // The parts time covers the ears through the collar, including their checks.
    const auto start = std::chrono::steady_clock::now();
    for (const float side : {-1.0f, 1.0f}) {
        buildEar(side, mesh);
        checkInvariants(mesh, "an ear");
    }
    for (const float side : {-1.0f, 1.0f}) {
        buildEye(side, mesh);
        checkInvariants(mesh, "an eye");
    }
    buildWhiskers(mesh);
    checkInvariants(mesh, "the whiskers");
    buildCollar(mesh);
    checkInvariants(mesh, "the collar");
    t.parts = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return mesh;
}

}  // namespace detail

CatMeshData buildCat() { return detail::buildCat(nullptr); }

CatMeshData buildCat(float bodyCell) { return detail::buildCat(nullptr, bodyCell); }

}  // namespace CatMeshBuilder
