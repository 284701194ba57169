#pragma once

#include <cstdint>
#include <vector>

#include "render/CatVertex.h"

// The generated cat mesh: every vertex in the order the builders appended them, and four index
// lists into that one vertex list. Each builder appends its vertices at the end and offsets its
// indices by the vertex count the mesh held when it began.
struct CatMeshData {
    // Body, ears, eyes, whiskers, collar, in build order.
    std::vector<CatVertex> vertices;
    // Triangles of the furred surface (body and ears), three indices each.
    std::vector<std::uint32_t> furIndices;
    // Triangles of the two eyeballs.
    std::vector<std::uint32_t> eyeIndices;
    // Line segments of the whiskers, two indices each.
    std::vector<std::uint32_t> whiskerIndices;
    // Triangles of the collar.
    std::vector<std::uint32_t> collarIndices;
};
