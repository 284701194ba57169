/*
 * Cross-checks catNoise from several sides: a fine sweep for range, small steps and repeatability;
 * an exact match at whole numbers against a local restatement of its definition; fixed golden
 * values; and a check that different seeds give different curves. lattice and layer restate one
 * hashed lattice value and one smoothstep-interpolated layer, and the whole-number test combines
 * them with the weights 0.65 and 0.35 that catNoise must match bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "motion/CatNoise.h"

namespace {

const float kSeeds[] = {0, 1, 4, 6, 8, 18, 31};

// The noise written out again from its definition, straight-line, as a cross-check.
float lattice(float k, float seed) {
    // Hashes the lattice point and keeps only the fractional part, which 2v - 1 maps into [-1, 1).
    float v = std::sin(311.7f * seed + 127.1f * k) * 43758.547f;
    v = v - std::floor(v);
    return 2.0f * v - 1.0f;
}

float layer(float x, float seed) {
    const float i = std::floor(x), f = x - i;
    // Smoothstep weight f^2(3 - 2f) blends neighbouring lattice values; it is 0 at f = 0, so whole
    // x returns lattice(i) exactly.
    return lattice(i, seed) + (lattice(i + 1.0f, seed) - lattice(i, seed)) * (f * f * (3.0f - 2.0f * f));
}

TEST(CatNoise, BoundedContinuousAndRepeatable) {
    for (float seed : kSeeds) {
        float previous = catNoise(-50.0f, seed);
        // 100000 steps of 1e-3 cover -50 to 50; a change under 0.01 per step means no jumps.
        // ASSERT stops at the first failure instead of flooding the log.
        for (int step = 1; step <= 100000; ++step) {
            const float x = -50.0f + static_cast<float>(step) * 1e-3f;
            const float v = catNoise(x, seed);
            ASSERT_GE(v, -1.0f) << "seed " << seed << " x " << x;
            ASSERT_LE(v, 1.0f) << "seed " << seed << " x " << x;
            ASSERT_LT(std::abs(v - previous), 0.01f) << "seed " << seed << " x " << x;
            ASSERT_EQ(v, catNoise(x, seed));
            previous = v;
        }
    }
}

TEST(CatNoise, PassesThroughLatticeAtWholeNumbers) {
    for (float seed : kSeeds) {
        for (int k = -20; k <= 20; ++k) {
            const float x = static_cast<float>(k);
            // At whole x only the first term reduces to a lattice value; the second layer is read
            // at 2.3x + 11, which is generally not whole.
            const float expected = 0.65f * lattice(x, seed) + 0.35f * layer(2.3f * x + 11.0f, seed);
            EXPECT_EQ(catNoise(x, seed), expected) << "seed " << seed << " k " << k;
        }
    }
}

TEST(CatNoise, GoldenValues) {
    // Computed with glibc's single-precision sine. The sine is scaled by 43758.547, so a
    // double-precision or differently rounded sine moves these by about 1e-3.
    struct Row {
        float x, seed, expected;
    };
    const Row rows[] = {
        {0.0f, 0.0f, -0.439453125f},   {0.5f, 0.0f, -0.495278746f},  {1.3f, 0.0f, -0.355286002f},
        {-2.7f, 0.0f, -0.539859891f},  {12.25f, 0.0f, 0.134202003f}, {0.5f, 3.0f, -0.498872966f},
        {-2.7f, 3.0f, -0.590747595f},  {0.0f, 18.0f, 0.697656214f},  {-2.7f, 18.0f, -0.0182072297f},
        {12.25f, 18.0f, 0.46637392f},
    };
    for (const Row& r : rows) EXPECT_NEAR(catNoise(r.x, r.seed), r.expected, 1e-6f) << r.x << " seed " << r.seed;
}

TEST(CatNoise, SeedsGiveDifferentCurves) {
    int same = 0;
    for (int k = 0; k < 50; ++k) {
        const float x = 0.37f * static_cast<float>(k);
        if (catNoise(x, 4.0f) == catNoise(x, 6.0f)) ++same;
    }
    // Allows a couple of chance equal values among the 50 samples while ruling out identical
    // curves.
    EXPECT_LT(same, 3);
}

}  // namespace
