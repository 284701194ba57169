#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "render/CatMeshBuilder.h"
#include "render/CatSculpt.h"

namespace {

// Triangles whose winding normal points against the sculpt's normal at their centroid,
// taken at the surface-net positions, before baking moves them onto the skin.
int inwardTriangles(const CatMeshBuilder::detail::SurfaceNet& net) {
    int inward = 0;
    for (std::size_t t = 0; t < net.triangles.size(); t += 3) {
        const glm::vec3 a = net.positions[net.triangles[t]], b = net.positions[net.triangles[t + 1]],
                        c = net.positions[net.triangles[t + 2]];
        const glm::vec3 centroid = (a + b + c) / 3.0f;
        if (glm::dot(glm::cross(b - a, c - a), CatSculpt::normal(centroid, 0.003f)) < 0.0f) ++inward;
    }
    return inward;
}

TEST(BodyMesh, GridCountsAreTakenInFloat) {
    const auto fine = CatMeshBuilder::detail::gridSize(0.0085f);
    EXPECT_EQ(fine.nx, 229);
    EXPECT_EQ(fine.ny, 100);  // 0.85 / 0.0085 is 99.99… in double
    EXPECT_EQ(fine.nz, 47);
    const auto coarse = CatMeshBuilder::detail::gridSize(0.1f);
    EXPECT_EQ(coarse.nx, 19);
    EXPECT_EQ(coarse.ny, 8);
    EXPECT_EQ(coarse.nz, 4);
}

TEST(BodyMesh, CoarseGridGivesTheKnownSkin) {
    const auto net = CatMeshBuilder::detail::surfaceNet(0.1f);
    EXPECT_EQ(net.positions.size(), 194u);
    EXPECT_EQ(net.triangles.size(), 3u * 322u);
    // Strongly bent quads on so coarse a grid fold a few triangles inward.
    EXPECT_EQ(inwardTriangles(net), 8);
    // Both triangles of a quad share the diagonal c0–c2.
    for (std::size_t t = 0; t + 5 < net.triangles.size(); t += 6) {
        const std::uint32_t* q = &net.triangles[t];
        EXPECT_EQ(q[0], q[3]) << "quad at " << t;
        EXPECT_TRUE(q[2] == q[4] || q[1] == q[5]) << "quad at " << t;
    }

    // The body bakes those vertices and keeps the triangles as they are.
    CatMeshData mesh;
    CatMeshBuilder::buildBody(0.1f, mesh);
    ASSERT_EQ(mesh.vertices.size(), net.positions.size());
    EXPECT_EQ(mesh.furIndices, net.triangles);
    EXPECT_TRUE(mesh.eyeIndices.empty() && mesh.whiskerIndices.empty() && mesh.collarIndices.empty());
    for (std::uint32_t i : mesh.furIndices) ASSERT_LT(i, mesh.vertices.size());
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        // Baking moves each vertex onto the skin, within a cell of where the net put it.
        EXPECT_LT(glm::length(glm::vec3(mesh.vertices[v].posFur) - net.positions[v]), 0.1f) << v;
    }
}

TEST(BodyMesh, SkippedBricksKeepEverySampleSign) {
    const auto skipped = CatMeshBuilder::detail::sampleGrid(0.02f, true);
    const auto full = CatMeshBuilder::detail::sampleGrid(0.02f, false);
    ASSERT_EQ(skipped.size(), full.size());
    const auto g = CatMeshBuilder::detail::gridSize(0.02f);
    EXPECT_EQ(full.size(), static_cast<std::size_t>((g.nx + 1) * (g.ny + 1) * (g.nz + 1)));
    std::size_t differing = 0, inside = 0, filled = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if ((skipped[i] < 0.0f) != (full[i] < 0.0f)) ++differing;
        if (full[i] < 0.0f) ++inside;
        if (skipped[i] != full[i]) ++filled;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(filled, full.size() / 10);  // bricks were skipped
    EXPECT_GT(inside, full.size() / 50);  // the body is really in the box
}

TEST(BodyMesh, RefusesABadCellOrAFilledMesh) {
    for (float cell : {0.0f, -0.01f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                       1e-7f}) {
        CatMeshData mesh;
        EXPECT_THROW(CatMeshBuilder::buildBody(cell, mesh), std::invalid_argument) << cell;
        EXPECT_TRUE(mesh.vertices.empty());
    }
    CatMeshData mesh;
    CatMeshBuilder::buildCollar(mesh);
    const auto before = mesh.vertices.size();
    EXPECT_THROW(CatMeshBuilder::buildBody(0.1f, mesh), std::invalid_argument);
    EXPECT_EQ(mesh.vertices.size(), before);
    // A cell larger than the box leaves an empty grid and an empty body, not a fault.
    CatMeshData empty;
    CatMeshBuilder::buildBody(3.0f, empty);
    EXPECT_TRUE(empty.vertices.empty());
    EXPECT_TRUE(empty.furIndices.empty());
}

}  // namespace
