/*
 * Pins the cat's bind-pose geometry and bone numbering: the float bits of the pi constants, the
 * spine length and landmark points along the spine curve, the tail direction, the head's mapping
 * from design space to model space, and the bone indices shared with mesh and shaders.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "MotionTestUtil.h"
#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/MotionMath.h"

namespace {

TEST(MotionMath, PiHasTheTunedBits) {
    // Compares exact bit patterns, so any change in how these constants round fails here.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kPi), 0x40490FDAu);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(k2Pi), 0x40C90FDAu);
}

TEST(CatBind, ComputedLandmarks) {
    EXPECT_NEAR(CatBind::spineLength, 0.530739f, 1e-6f);
    // 0.36 of the spine length 0.530739 is 0.191066.
    EXPECT_NEAR(0.36f * CatBind::spineLength, 0.191066f, 1e-6f);

    struct Row {
        const char* name;
        glm::vec3 actual;
        glm::vec3 expected;
    };
    const Row rows[] = {
        {"lumbarA", CatBind::lumbarA, {-0.18518f, 0.48735f, 0.0f}},
        {"lumbarB", CatBind::lumbarB, {-0.08104f, 0.48055f, 0.0f}},
        {"thoraxA", CatBind::thoraxA, {0.02082f, 0.47226f, 0.0f}},
        {"thoraxB", CatBind::thoraxB, {0.12454f, 0.46519f, 0.0f}},
    };
    for (const Row& row : rows) expectNear(row.actual, row.expected, 1e-5f, row.name);
    // thoraxA must equal the spine curve at 0.59 exactly, not just nearly.
    EXPECT_EQ(CatBind::thoraxA, CatBind::spine(0.59f));

    expectNear(CatBind::tailDirection, {-0.8775826f, -0.4794255f, 0.0f}, 1e-6f, "tailDirection");
    // The tail direction must also be a unit vector.
    EXPECT_NEAR(glm::length(CatBind::tailDirection), 1.0f, 1e-6f);
}

TEST(CatBind, CurveEndsAndHeadCentreAreExact) {
    EXPECT_EQ(CatBind::spine(0.0f), CatBind::pelvis);
    EXPECT_EQ(CatBind::spine(1.0f), CatBind::chest);
    EXPECT_EQ(CatBind::head(CatBind::headDesignCenter), CatBind::headCenter);
    // A design point one unit off the centre lands 1.22 units off in model space.
    expectNear(CatBind::head({1.6f, 0.79f, 0.0f}), CatBind::headCenter + glm::vec3(1.22f, 0.0f, 0.0f), 1e-6f);
}

TEST(CatBones, NumberingSharedWithMeshAndShaders) {
    EXPECT_EQ(BONE_THORAX_A, 3);
    EXPECT_EQ(BONE_CHEST, 5);
    EXPECT_EQ(BONE_HEAD, 8);
    EXPECT_EQ(BONE_EAR_L, 9);
    EXPECT_EQ(BONE_EAR_R, 10);
    EXPECT_EQ(BONE_TAIL, 27);
    EXPECT_EQ(BONE_COUNT, 39);
    // Each leg's four bones are consecutive, paw last.
    EXPECT_EQ(BONE_FORE_PAW_L, BONE_SCAP_L + 3);
    EXPECT_EQ(BONE_FORE_PAW_R, BONE_SCAP_R + 3);
    EXPECT_EQ(BONE_HIND_PAW_L, BONE_FEM_L + 3);
    EXPECT_EQ(BONE_HIND_PAW_R, BONE_FEM_R + 3);
    // The tail index follows directly after the last hind paw.
    EXPECT_EQ(BONE_HIND_PAW_R + 1, BONE_TAIL);
}

}  // namespace
