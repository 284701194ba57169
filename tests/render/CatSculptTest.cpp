/*
 * Tests the signed distance field that CatSculpt builds from a fixed table of 65 primitives. The
 * table is checked by index ranges: leg rows 8–35 are mirrored across z in pairs 14 apart, tail
 * rows are 37–48, head rows start at 49, and only rows 63–64 subtract. The checks then cover
 * single-primitive distances, the whole field evaluated row by row in table order, and the normal
 * and occlusion at surface points found by SculptProbe. Row order matters because a subtracting
 * row only carves what the rows before it built.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "render/CatSculpt.h"
#include "SculptProbe.h"

namespace {

// Compares each component against an absolute tolerance; the default 1e-6 fits table values given
// to about six significant digits.
void expectVec(glm::vec3 actual, glm::vec3 expected, float tol = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(CatSculpt, PrimitiveTable) {
    const auto& t = CatSculpt::prims();
    ASSERT_EQ(t.size(), 65u);
    for (int i = 0; i < 65; ++i) {
        SCOPED_TRACE(i);
        const CatPrim& p = t[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.subtract, i >= 63);
        // Every row, carving rows included, needs a positive blend.
        EXPECT_GT(p.blend, 0.0f);
        EXPECT_EQ(p.isHead, i >= 49);
        // Row 36 is not flagged as tail, although its second bone is BONE_TAIL.
        EXPECT_EQ(p.isTail, i >= 37 && i <= 48);
        if (i >= 52 && i <= 55) {
            EXPECT_LT(p.a.z, 0.0f);
        }
        if (i >= 56 && i <= 59) {
            EXPECT_GT(p.a.z, 0.0f);
        }
        // Left legs on −z, right legs on +z (the webs lie on their side too).
        if (i >= 8 && i <= 21) {
            EXPECT_LT(p.a.z, 0.0f);
        }
        if (i >= 22 && i <= 35) {
            EXPECT_GT(p.a.z, 0.0f);
        }
        if (i >= 8 && i <= 35) {
            // Row i in 8–21 pairs with i+14 (e.g. 10 with 24), and 22–35 with i−14; exact equality
            // means each right-side z must be the exact negation of its left-side z.
            EXPECT_EQ(p.a.z, -t[static_cast<std::size_t>(i < 22 ? i + 14 : i - 14)].a.z);
        }
    }

    // The first left-leg row starts at scapTop in x and y, offset to −0.0532 in z.
    expectVec(t[8].a, {CatBind::scapTop.x, CatBind::scapTop.y, -0.0532f});
    EXPECT_EQ(t[8].boneA, BONE_SCAP_L);
    EXPECT_EQ(t[22].boneA, BONE_SCAP_R);
    // Rows 10/24 and 16/30 are the same position on each side, so they bind to the same bones.
    EXPECT_EQ(t[10].boneA, BONE_THORAX_B);
    EXPECT_EQ(t[24].boneA, BONE_THORAX_B);
    EXPECT_EQ(t[16].boneA, BONE_LUMBAR_B);
    EXPECT_EQ(t[30].boneA, BONE_LUMBAR_B);
    // Equal endpoints make row 20 a sphere; the next test uses it as one.
    EXPECT_EQ(t[20].a, t[20].b);

    expectVec(t[36].comb, CatBind::tailDirection);
    EXPECT_FLOAT_EQ(t[36].influence, 1.2f);
    EXPECT_EQ(t[36].boneB, BONE_TAIL);
    EXPECT_NEAR(t[37].ra, 0.042f, 1e-6f);
    EXPECT_NEAR(t[48].rb, 0.019f, 1e-6f);
    // The last of the 12 tail rows binds both ends to BONE_TAIL + 11 and ends 0.66 tail directions
    // from tailBase.
    EXPECT_EQ(t[48].boneA, BONE_TAIL + 11);
    EXPECT_EQ(t[48].boneB, BONE_TAIL + 11);
    expectVec(t[48].b, CatBind::tailBase + CatBind::tailDirection * 0.66f);

    expectVec(t[49].a, {0.44f, 0.5189f, 0.0f});
    expectVec(t[49].scale, {0.13176f, 0.1098f, 0.11712f});
    // Head row 49 has unit radii, so its size comes entirely from the per-axis scale.
    EXPECT_EQ(t[49].ra, 1.0f);
    EXPECT_EQ(t[49].rb, 1.0f);
    EXPECT_NEAR(t[49].blend, 0.061f, 1e-6f);

    expectVec(t[62].a, {0.60958f, 0.4884f, 0.0f});
    EXPECT_NEAR(t[62].ra, 0.01403f, 1e-6f);

    // Both carving rows sit at the same point except for the sign of z.
    expectVec(t[63].a, {0.556146f, 0.535277f, -0.068204f});
    expectVec(t[64].a, {0.556146f, 0.535277f, 0.068204f});
    EXPECT_NEAR(t[63].ra, 0.0244f, 1e-6f);
    EXPECT_NEAR(t[63].blend, 0.01464f, 1e-6f);
}

TEST(CatPrim, SphereAndConeDistances) {
    const auto& t = CatSculpt::prims();
    // Row 20 (the heel) is a sphere.
    const CatPrim& heel = t[20];
    // The points cover the origin, a far point and one just outside the sphere; in every case the
    // distance is centre distance minus ra.
    for (glm::vec3 p : {glm::vec3(0.0f), glm::vec3(-0.4f, 0.2f, 0.1f), heel.a + glm::vec3(0.01f, 0, 0)}) {
        EXPECT_FLOAT_EQ(heel.distance(p), glm::length(p - heel.a) - heel.ra);
    }
    // A sphere has no axis, so the parameter is 0 for any point.
    EXPECT_EQ(heel.axisParameter({1.0f, 1.0f, 1.0f}), 0.0f);

    // On the axis of an unstretched cone the depth is the interpolated radius.
    const CatPrim& web = t[10];
    // With any non-unit scale the stretched distance would no longer equal the radius.
    ASSERT_EQ(web.scale, glm::vec3(1.0f));
    const glm::vec3 mid = glm::mix(web.a, web.b, 0.4f);
    // At t = 0.4 the expected depth is −(ra + 0.4·(rb − ra)).
    EXPECT_NEAR(web.distance(mid), -glm::mix(web.ra, web.rb, 0.4f), 1e-6f);
    EXPECT_NEAR(web.axisParameter(mid), 0.4f, 1e-6f);
    // The parameter is clamped: a point one segment length before a gives 0, and one after b gives
    // 1.
    EXPECT_EQ(web.axisParameter(web.a - (web.b - web.a)), 0.0f);
    EXPECT_EQ(web.axisParameter(web.b + (web.b - web.a)), 1.0f);
}

TEST(CatSculpt, BodyDistance) {
    EXPECT_GT(CatSculpt::distance({5.0f, 5.0f, 5.0f}), 4.0f);
    EXPECT_LT(CatSculpt::distance({0.0f, 0.43f, 0.0f}), -0.1f);

    const auto& t = CatSculpt::prims();
    const glm::vec3 socket = t[63].a;
    // At a carving row's centre the subtracted sphere is ra deep, so the field reads exactly ra =
    // 0.0244 there.
    EXPECT_NEAR(CatSculpt::distance(socket), 0.0244f, 1e-6f);
    EXPECT_NEAR(CatSculpt::distance(t[64].a), 0.0244f, 1e-6f);
    const std::span<const CatPrim> uncarved(t.data(), 63);
    // Without rows 63–64 the same point lies inside the head.
    EXPECT_LT(CatSculpt::distance(socket, uncarved), 0.0f);

    // A carving row moved to the front is filled again by everything after it.
    std::vector<CatPrim> reordered(t.begin(), t.end());
    // The order becomes row 63, rows 0–62, row 64, so only row 64 still carves after the head is
    // built.
    std::rotate(reordered.begin(), reordered.begin() + 63, reordered.begin() + 64);
    EXPECT_LT(CatSculpt::distance(t[63].a, reordered), 0.0f);
    EXPECT_NEAR(CatSculpt::distance(t[64].a, reordered), 0.0244f, 1e-6f);
}

TEST(CatSculpt, NormalAndOcclusionOnTheBack) {
    // Walks up from inside the trunk to the first crossing of the back.
    const glm::vec3 top = SculptProbe::surfaceFrom({-0.1f, 0.43f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(CatSculpt::distance(top), 0.0f, 1e-5f);
    // The normal must be unit length and point mostly up, with y above 0.85.
    const glm::vec3 n = CatSculpt::normal(top, 0.003f);
    EXPECT_NEAR(glm::length(n), 1.0f, 1e-6f);
    EXPECT_GT(n.y, 0.85f);
    // The squeezed trunk makes the field underestimate, so even the open back is not 1.
    EXPECT_NEAR(CatSculpt::ambientOcclusion(top, n), 0.82f, 0.05f);
}

TEST(CatSculpt, OcclusionStaysInRangeOverTheSurface) {
    float lo = 1.0f, hi = 0.0f;
    // The fixed seed 7 makes the 10000 points the same on every run; lo starts at 1 and hi at 0 so
    // the first sample sets both.
    for (glm::vec3 p : SculptProbe::randomSurfacePoints(10000, 7)) {
        const float ao = CatSculpt::ambientOcclusion(p, CatSculpt::normal(p, 0.003f));
        lo = std::min(lo, ao);
        hi = std::max(hi, ao);
    }
    // Occlusion must stay within [0.18, 1] everywhere on the surface.
    EXPECT_GE(lo, 0.18f);
    EXPECT_LE(hi, 1.0f);
    // Creases darken: between the hind legs the occlusion drops to about a third.
    EXPECT_LT(lo, 0.5f);
}

}  // namespace
