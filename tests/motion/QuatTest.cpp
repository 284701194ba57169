#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "MotionTestUtil.h"
#include "RigTestUtil.h"
#include "motion/MotionMath.h"
#include "motion/Quat.h"

using Quat::aim;
using Quat::Q;
using Quat::quatFromMatrix;

namespace {

TEST(Quat, QTakesXyzwAndRzMatchesItsFormula) {
    const glm::quat q = Q(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(q.x, 1.0f);
    EXPECT_EQ(q.w, 4.0f);
    // glm keeps x, y, z, w in memory, the order the skeleton uploads.
    float raw[4];
    std::memcpy(raw, &q, sizeof raw);
    EXPECT_EQ(raw[0], 1.0f);
    EXPECT_EQ(raw[3], 4.0f);
    // A positive Rz raises the front: x turns towards +y.
    expectNear(Quat::Rz(0.3f) * glm::vec3(1.0f, 0.0f, 0.0f), {std::cos(0.3f), std::sin(0.3f), 0.0f}, 1e-6f);
    expectNear(Quat::Rx(0.3f) * glm::vec3(0.0f, 1.0f, 0.0f), {0.0f, std::cos(0.3f), std::sin(0.3f)}, 1e-6f);
    expectNear(Quat::Ry(0.3f) * glm::vec3(0.0f, 0.0f, 1.0f), {std::sin(0.3f), 0.0f, std::cos(0.3f)}, 1e-6f);
}

TEST(Quat, FromMatrixKeepsTheTraceSign) {
    // glm::quat_cast would give w = -0.5 here.
    const glm::quat q = quatFromMatrix(glm::mat4_cast(Q(-0.866f, 0.0f, 0.0f, 0.5f)));
    EXPECT_NEAR(q.w, 0.5f, 1e-4f);
    EXPECT_GT(q.w, 0.0f);
    EXPECT_NEAR(q.x, -0.866f, 1e-4f);

    for (float a : {-2.0f, -1.0f, -0.3f, 0.0f, 0.3f, 1.0f, 2.0f}) {
        SCOPED_TRACE(a);
        const glm::quat r = quatFromMatrix(glm::mat4_cast(Quat::Rz(a)));
        expectVec4Near({r.x, r.y, r.z, r.w}, {0.0f, 0.0f, std::sin(a / 2.0f), std::cos(a / 2.0f)}, 1e-6f);
    }
    // The zero matrix has no rotation: identity rather than NaN.
    const glm::quat zero = quatFromMatrix(glm::mat4(0.0f));
    expectVec4Near({zero.x, zero.y, zero.z, zero.w}, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
}

TEST(Quat, FromMatrixNegativeTraceBranchesRoundTrip) {
    // Turns of nearly a half turn make the trace negative; the dominant axis picks the branch.
    const glm::vec3 axes[] = {{1.0f, 0.1f, -0.2f}, {0.15f, 1.0f, 0.1f}, {-0.1f, 0.2f, 1.0f}, {1.0f, 0.0f, 0.0f},
                              {0.0f, 1.0f, 0.0f},  {0.0f, 0.0f, 1.0f}, {0.6f, 0.7f, 0.1f}};
    for (const glm::vec3& axis : axes) {
        for (float angle : {2.3f, 2.9f, 3.1f, kPi}) {
            SCOPED_TRACE(angle);
            const glm::quat q = glm::angleAxis(angle, glm::normalize(axis));
            const glm::mat4 m = glm::mat4_cast(q);
            ASSERT_LT(m[0][0] + m[1][1] + m[2][2], 0.0f);
            expectSameRotation(quatFromMatrix(m), q, 1e-6f);
        }
    }
}

TEST(Quat, AimParallelAndOpposite) {
    const glm::quat same = aim({1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 6.0f});
    EXPECT_EQ(same.x, 0.0f);
    EXPECT_EQ(same.y, 0.0f);
    EXPECT_EQ(same.z, 0.0f);
    EXPECT_EQ(same.w, 1.0f);
    for (const glm::vec3& v : {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.3f, -0.4f, 2.0f)}) {
        const glm::quat opposite = aim(v, -3.0f * v);
        EXPECT_EQ(opposite.x, 0.0f);
        EXPECT_EQ(opposite.y, 0.0f);
        EXPECT_EQ(opposite.z, 1.0f);
        EXPECT_EQ(opposite.w, 7.54979e-08f);
        EXPECT_EQ(opposite.w, std::cos(kPi / 2.0f));
    }
}

TEST(Quat, AimTurnsFromOntoTo) {
    SeededRNG rng(15);
    int wide = 0;
    int narrow = 0;
    for (int i = 0; i < 2000; ++i) {
        const glm::vec3 f = randomUnit(rng);
        const glm::vec3 t = randomUnit(rng);
        const float d = glm::dot(f, t);
        if (std::abs(d) > 0.99999f) continue;
        (d < 0.0f ? wide : narrow)++;
        const glm::quat q = aim(f * 2.5f, t * 0.3f);
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-6f);
        const glm::vec3 turned = q * f;
        // The two-step product past a quarter turn adds a few float roundings: up to about
        // 1.6e-6 over many pairs, so 2e-6 here.
        ASSERT_NEAR(turned.x, t.x, 2e-6f) << i << " d " << d;
        ASSERT_NEAR(turned.y, t.y, 2e-6f) << i << " d " << d;
        ASSERT_NEAR(turned.z, t.z, 2e-6f) << i << " d " << d;
        // The shortest arc: the axis is perpendicular to both directions.
        ASSERT_NEAR(glm::dot(glm::vec3(q.x, q.y, q.z), f), 0.0f, 1e-6f);
    }
    EXPECT_GT(wide, 500);
    EXPECT_GT(narrow, 500);
}

}  // namespace
