/*
 * Checks the coat-pattern functions of CatMarkings: the tail stripe along the tail, the lattice
 * hash behind noise, and the 0…1 range of noise, patch and the four masks over random points. It
 * also checks where particular marks fall on the paws, belly and flank, and how
 * MotionMath::clamp01 and smooth treat NaN.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

#include "motion/CatBind.h"
#include "motion/MotionMath.h"
#include "render/CatMarkings.h"
#include "SculptProbe.h"

namespace {

using SculptProbe::uniform;

TEST(CatMarkings, TailStripeAlongTheTail) {
    struct Row {
        float s, expected;
    };
    // The stripe depends only on s. It is 0 from the root through 0.03 and again at 0.5, 0.495 at
    // 0.3, and 1 from 0.91 to the tip.
    const Row rows[] = {{0.0f, 0.0f}, {0.01f, 0.0f}, {0.03f, 0.0f}, {0.3f, 0.495f},
                        {0.5f, 0.0f}, {0.91f, 1.0f}, {0.95f, 1.0f}, {1.0f, 1.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.s);
        EXPECT_NEAR(CatMarkings::tailStripe(r.s, {0.0f, 1.0f, 0.0f}), r.expected, 1e-5f);
        // The normal never enters.
        EXPECT_EQ(CatMarkings::tailStripe(r.s, {0.3f, -2.0f, 7.0f}), CatMarkings::tailStripe(r.s, {}));
    }
}

TEST(CatMarkings, NoiseAtLatticePointsIsTheLatticeValue) {
    for (int x = -3; x <= 3; ++x) {
        for (int y = -2; y <= 2; ++y) {
            for (int z = -2; z <= 2; ++z) {
                const glm::vec3 c(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
                // At integer points the expected value is the fractional part of a scaled sine of
                // a weighted sum. EXPECT_EQ demands that noise reproduce it bit for bit, so
                // changing the constants or the grouping of the sum fails here.
                const float h = std::sin((c.x * 127.1f + c.y * 311.7f) + c.z * 74.7f) * 43758.547f;
                EXPECT_EQ(CatMarkings::noise(c), h - std::floor(h)) << x << ' ' << y << ' ' << z;
            }
        }
    }
}

TEST(CatMarkings, NoiseAndPatchStayInRange) {
    SeededRNG rng(11);
    for (int i = 0; i < 100000; ++i) {
        // Points span ±40 on every axis, far beyond the body, to reach many lattice cells.
        const glm::vec3 p(uniform(rng, -40.0f, 40.0f), uniform(rng, -40.0f, 40.0f), uniform(rng, -40.0f, 40.0f));
        const float n = CatMarkings::noise(p), w = CatMarkings::patch(p);
        ASSERT_TRUE(n >= 0.0f && n <= 1.0f) << n;
        ASSERT_TRUE(w >= 0.0f && w <= 1.0f) << w;
    }
}

TEST(CatMarkings, MasksStayInRangeAndHeadsHaveNoStripes) {
    SeededRNG rng(5);
    for (int i = 0; i < 20000; ++i) {
        const glm::vec3 p(uniform(rng, -1.15f, 0.8f), uniform(rng, -0.03f, 0.82f), uniform(rng, -0.2f, 0.2f));
        glm::vec3 n(uniform(rng, -1.0f, 1.0f), uniform(rng, -1.0f, 1.0f), uniform(rng, -1.0f, 1.0f));
        // Random vectors shorter than 0.1 are skipped, so normalize never divides by a near-zero
        // length.
        if (glm::length(n) < 0.1f) continue;
        n = glm::normalize(n);
        for (bool isHead : {false, true}) {
            const glm::vec4 m = CatMarkings::masks(p, n, isHead);
            for (int k = 0; k < 4; ++k) ASSERT_TRUE(m[k] >= 0.0f && m[k] <= 1.0f) << k << ' ' << m[k];
            if (isHead) {
                // Lane x is the stripe mask, which the head variant must leave at exactly 0 for
                // every point and normal.
                ASSERT_EQ(m.x, 0.0f);
            }
        }
    }
}

TEST(CatMarkings, PlacesOfThePattern) {
    const glm::vec3 down(0.0f, -1.0f, 0.0f), side(0.0f, 0.0f, 1.0f);
    // Paws always carry points and white socks.
    const glm::vec4 paw = CatMarkings::masks({0.24f, 0.02f, 0.057f}, side, false);
    // Lane z is exactly 1 on the paw and lane y is high there; the belly check below also reads
    // lane y as white.
    EXPECT_EQ(paw.z, 1.0f);
    EXPECT_GT(paw.y, 0.6f);
    // The underside of the belly is white, the top of the back is not.
    EXPECT_GT(CatMarkings::masks({-0.05f, 0.3f, 0.0f}, down, false).y, 0.6f);
    EXPECT_LT(CatMarkings::masks({-0.05f, 0.6f, 0.0f}, {0.0f, 1.0f, 0.0f}, false).y, 0.1f);
    // Stripes show somewhere along the flank.
    float most = 0.0f;
    // Scans x in steps of 0.002 along a line on the flank and keeps the strongest stripe value,
    // since a single point may fall between stripes.
    for (float x = -0.2f; x < 0.1f; x += 0.002f) most = std::max(most, CatMarkings::masks({x, 0.45f, 0.11f}, side, false).x);
    EXPECT_GT(most, 0.5f);
}

// A negative or NaN value clamps to 0, so a falling step through it stays defined.
TEST(CatMarkings, Clamp01SendsNaNToZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(MotionMath::clamp01(nan), 0.0f);
    EXPECT_EQ(MotionMath::clamp01(-0.5f), 0.0f);
    EXPECT_EQ(MotionMath::clamp01(2.0f), 1.0f);
    EXPECT_EQ(MotionMath::clamp01(0.25f), 0.25f);
    // With edge0 above edge1 the step falls, and a NaN input still yields 0 instead of spreading.
    EXPECT_EQ(MotionMath::smooth(nan, 0.3f, 0.1f), 0.0f);
}

}  // namespace
