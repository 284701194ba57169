/*
 * Checks CatMeshBuilder's per-vertex bake against the CatSculpt shape and the CatBind/CatBones
 * skeleton. It covers skinning weights and bone indices, the region tag in norRegion.w, the masks,
 * the normal, the comb direction and its w, and the positive value in posFur.w. One case feeds a
 * point that nothing reaches and one a point far outside the shape. Another runs 10000 surface
 * points from SculptProbe, and the rest probe the tail tip, the forehead and both fore paws.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "render/CatMeshBuilder.h"
#include "render/CatSculpt.h"
#include "SculptProbe.h"

namespace {

// Sum of the four skinning weights; every baked vertex in reach of the bones should give 1.
float weightSum(const CatVertex& v) { return v.weights.x + v.weights.y + v.weights.z + v.weights.w; }

TEST(BakeVertex, PointNoPrimitiveReaches) {
    // The point sits far beyond every primitive, so the bake must return its fallback. Its comb
    // (-1,0,0) lies perpendicular to the +y normal passed in.
    const CatVertex v = CatMeshBuilder::detail::bakeProjected({50.0f, 50.0f, 50.0f}, {0.0f, 1.0f, 0.0f}, 1.0f);
    EXPECT_EQ(v.weights, glm::vec4(0.0f));
    EXPECT_EQ(v.bones, glm::vec4(0.0f, 1.0f, 2.0f, 3.0f));
    EXPECT_EQ(v.norRegion.w, 0.0f);
    EXPECT_EQ(v.posFur.w, 0.0f);
    EXPECT_EQ(glm::vec3(v.combAO), glm::vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(v.combAO.w, 1.0f);
}

TEST(BakeVertex, FarPointIsProjectedAndWeighted) {
    // One projection step: the field underestimates far out, so it lands short of the skin
    // but far closer, and still near enough for the bones to reach it.
    const glm::vec3 far(5.0f, 5.0f, 5.0f);
    const CatVertex v = CatMeshBuilder::bakeVertex(far);
    // The projected point's field distance must be less than half that of the start point.
    EXPECT_LT(CatSculpt::distance(glm::vec3(v.posFur)), CatSculpt::distance(far) / 2.0f);
    EXPECT_NEAR(weightSum(v), 1.0f, 1e-6f);
    EXPECT_GT(v.weights.x, 0.0f);
}

TEST(BakeVertex, SurfaceVerticesAreWellFormed) {
    for (glm::vec3 p : SculptProbe::randomSurfacePoints(10000, 21)) {
        const CatVertex v = CatMeshBuilder::bakeVertex(p);
        SCOPED_TRACE(testing::Message() << p.x << ' ' << p.y << ' ' << p.z);
        // ASSERT rather than EXPECT stops at the first bad point, and SCOPED_TRACE prints that
        // point's coordinates.
        ASSERT_NEAR(weightSum(v), 1.0f, 1e-6f);
        // The weights come sorted from largest to smallest, so weights.x is always the largest.
        ASSERT_GE(v.weights.x, v.weights.y);
        ASSERT_GE(v.weights.y, v.weights.z);
        ASSERT_GE(v.weights.z, v.weights.w);
        for (int k = 0; k < 4; ++k) {
            ASSERT_GE(v.bones[k], 0.0f);
            ASSERT_LE(v.bones[k], static_cast<float>(BONE_COUNT - 1));
            // Bone indices are stored as floats but must be whole numbers within 0..BONE_COUNT-1.
            ASSERT_EQ(v.bones[k], std::floor(v.bones[k]));
            ASSERT_TRUE(v.masks[k] >= 0.0f && v.masks[k] <= 1.0f);
        }
        ASSERT_NEAR(glm::length(glm::vec3(v.norRegion)), 1.0f, 1e-5f);
        ASSERT_NEAR(glm::length(glm::vec3(v.combAO)), 1.0f, 1e-5f);
        // The hair lies along the skin.
        ASSERT_LT(std::abs(glm::dot(glm::vec3(v.combAO), glm::vec3(v.norRegion))), 1e-4f);
        // The comb w must lie within 0.18..1, and fur must be positive on every surface point.
        ASSERT_TRUE(v.combAO.w >= 0.18f && v.combAO.w <= 1.0f);
        ASSERT_GT(v.posFur.w, 0.0f);
    }
}

TEST(BakeVertex, TailTip) {
    // 0.65 along the tail direction from its base, plus 0.03 in z.
    const glm::vec3 near = CatBind::tailBase + CatBind::tailDirection * 0.65f + glm::vec3(0.0f, 0.0f, 0.03f);
    const CatVertex v = CatMeshBuilder::bakeVertex(near);
    // Region 4 at the tail; the dominant bone must be at least ten past BONE_TAIL.
    EXPECT_EQ(v.norRegion.w, 4.0f);
    EXPECT_GE(v.bones.x, static_cast<float>(BONE_TAIL + 10));
    EXPECT_GT(v.masks.z, 0.9f);
    EXPECT_EQ(v.masks.x, 1.0f);
}

TEST(BakeVertex, Forehead) {
    const CatVertex v = CatMeshBuilder::bakeVertex(CatBind::head({0.63f, 0.95f, 0.0f}));
    EXPECT_EQ(v.norRegion.w, 1.0f);
    EXPECT_EQ(v.bones.x, static_cast<float>(BONE_HEAD));
    // Because the weights are sorted, BONE_HEAD in bones.x with over 0.5 weight means the head
    // bone dominates.
    EXPECT_GT(v.weights.x, 0.5f);
    EXPECT_EQ(v.masks.x, 0.0f);
    EXPECT_GT(v.norRegion.y, 0.7f);
}

TEST(BakeVertex, ForePaws) {
    for (float s : {-1.0f, 1.0f}) {
        // The two paws mirror in z: s = -1 gives z = -0.07 and the left paw bone, s = 1 gives z =
        // 0.07 and the right.
        const CatVertex v = CatMeshBuilder::bakeVertex({0.24f, 0.02f, 0.07f * s});
        EXPECT_EQ(v.bones.x, static_cast<float>(s < 0.0f ? BONE_FORE_PAW_L : BONE_FORE_PAW_R));
        EXPECT_EQ(v.norRegion.w, 0.0f);
    }
}

}  // namespace
