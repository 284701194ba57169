/*
 * Pins down the CatPose rest defaults, the tail-shape helpers and CatPose::mix, plus the
 * CatSkeleton defaults, the CatBuild presets and clip-name lookup. The tail tests tie carriedTail
 * to tailHeightDelta and tailForm, so a change in one table shows up as a mismatch against the
 * others. otherPose sets every field away from its default, so a mix that skipped a field would
 * leave it unchanged and fail.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "MotionTestUtil.h"
#include "PoseFields.h"
#include "motion/CatClip.h"
#include "motion/CatPose.h"
#include "motion/CatSkeleton.h"

namespace {

// Adds the y component of each segment, which is what the height and tailForm checks change.
float sumPitch(const CatTail& tail) {
    return std::accumulate(tail.begin(), tail.end(), 0.0f, [](float s, glm::vec2 p) { return s + p.y; });
}

TEST(CatPose, RestDefaults) {
    const CatPose p;
    EXPECT_EQ(p.pelvis, CatBind::pelvis);
    EXPECT_EQ(p.chest, CatBind::chest);
    EXPECT_EQ(p.head, CatBind::headJoint);
    expectNear(p.lf.foot, {0.265f, 0.0f, -0.0551f}, 1e-7f, "lf");
    expectNear(p.rf.foot, {0.265f, 0.0f, 0.0551f}, 1e-7f, "rf");
    expectNear(p.lh.foot, {-0.29f, 0.0f, -0.0532f}, 1e-7f, "lh");
    expectNear(p.rh.foot, {-0.29f, 0.0f, 0.0532f}, 1e-7f, "rh");
    for (const CatLeg* leg : {&p.lf, &p.rf, &p.lh, &p.rh}) {
        EXPECT_EQ(leg->swing, -1.0f);
        EXPECT_EQ(leg->pawPitch, 0.0f);
        EXPECT_EQ(leg->fold, 0.0f);
    }
    EXPECT_EQ(p.pupil, 0.42f);
    EXPECT_EQ(p.eyeOpen, 1.0f);
    EXPECT_EQ(p.furPuff, 1.0f);
    EXPECT_EQ(p.floorContact, 1.0f);
    EXPECT_EQ(p.tail, CatPose::carriedTail(0.3f, 0.0f, 0.0f));
}

TEST(CatPose, CarriedTail) {
    const CatTail rest = CatPose::carriedTail(0.3f, 0.0f, 0.0f);
    const float expected[] = {-0.0255f, 0.00037f, 0.00377f, 0.00887f, 0.02417f, 0.02417f,
                              0.02417f, 0.089f,   0.089f,   0.089f,   0.089f,   0.089f};
    for (std::size_t i = 0; i < rest.size(); ++i) {
        EXPECT_EQ(rest[i].x, 0.0f) << i;
        EXPECT_NEAR(rest[i].y, expected[i], 1e-5f) << i;
    }
    EXPECT_NEAR(sumPitch(rest), 0.505f, 1e-6f);
    // Total pitch is 0.4 + 0.35 * height: 0.4 at 0, 0.505 at 0.3 and 0.75 at 1; the
    // tailHeightDelta table also sums to 0.35.
    EXPECT_NEAR(sumPitch(CatPose::carriedTail(0.0f, 0.0f, 0.0f)), 0.4f, 1e-6f);
    EXPECT_NEAR(sumPitch(CatPose::carriedTail(1.0f, 0.0f, 0.0f)), 0.75f, 1e-6f);

    // Yaw spreads over the four root segments, curl over every segment but the root; neither
    // depends on the height.
    const float yawShare[] = {0.15f, 0.14f, 0.12f, 0.09f, 0, 0, 0, 0, 0, 0, 0, 0};
    for (float h : {0.0f, 0.3f, 1.0f}) {
        const CatTail yawed = CatPose::carriedTail(h, 0.5f, 0.0f);
        const CatTail curled = CatPose::carriedTail(h, 0.0f, 1.1f);
        for (std::size_t i = 0; i < yawed.size(); ++i) {
            EXPECT_NEAR(yawed[i].x, yawShare[i], 1e-6f) << "h " << h << " segment " << i;
            EXPECT_NEAR(curled[i].x, i == 0 ? 0.0f : 0.1f, 1e-6f) << "h " << h << " segment " << i;
        }
    }
}

TEST(CatPose, TailHeightDelta) {
    const float expected[] = {0.465f, 0.459f, 0.397f, 0.304f, 0.025f, 0.025f,
                              0.025f, -0.27f, -0.27f, -0.27f, -0.27f, -0.27f};
    const auto& delta = CatPose::tailHeightDelta();
    for (std::size_t i = 0; i < delta.size(); ++i) EXPECT_NEAR(delta[i], expected[i], 1e-6f) << i;
}

TEST(CatPose, TailFormMatchesCarriedTail) {
    struct Row {
        float height;
        CatTail form;
    };
    const Row rows[] = {
        {0.3f, CatPose::tailForm(0.0f, -0.085f, 0.0f, 0.145f, 0.445f)},
        {0.45f, CatPose::tailForm(0.0f, 0.1475f, 0.0f, 0.1675f, 0.2425f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        expectTailNear(CatPose::carriedTail(row.height, 0.0f, 0.0f), row.form, 1e-6f);
    }
    // Mid bends segments 1 to 6 and tip segments 7 to 11, evenly.
    const CatTail mid = CatPose::tailForm(0, 0, 0, 0.6f, 0);
    const CatTail tip = CatPose::tailForm(0, 0, 0, 0, 0.5f);
    for (std::size_t i = 0; i < mid.size(); ++i) {
        EXPECT_NEAR(mid[i].y, i >= 1 && i <= 6 ? 0.1f : 0.0f, 1e-7f) << i;
        EXPECT_NEAR(tip[i].y, i >= 7 ? 0.1f : 0.0f, 1e-7f) << i;
    }
}

// Two poses that differ in every field.
CatPose otherPose() {
    CatPose b;
    b.pelvis = {0.1f, 0.2f, 0.3f};
    b.pelvisPitch = 0.5f, b.pelvisRoll = -0.5f, b.pelvisYaw = 0.25f;
    b.chest = {0.4f, 0.1f, -0.2f};
    b.chestPitch = -0.3f, b.chestRoll = 0.2f, b.chestYaw = -0.1f;
    b.head = {0.6f, 0.7f, 0.05f};
    b.headPitch = 0.3f, b.headYaw = 2.0f, b.headRoll = -0.7f;
    b.lf = {{0.3f, 0.1f, -0.1f}, -0.4f, 0.2f, 0.5f};
    b.rf = {{0.2f, 0.2f, 0.1f}, 0.4f, -0.2f, 0.25f};
    b.lh = {{-0.4f, 0.05f, -0.08f}, -1.0f, 1.2f, 0.75f};
    b.rh = {{-0.1f, 0.0f, 0.08f}, 0.6f, -0.9f, 0.0f};
    b.tail = CatPose::tailForm(1.2f, 0.9f, -0.6f, 0.3f, -0.4f);
    b.earL = 0.3f, b.earR = -0.4f, b.eyeOpen = 0.2f, b.pupil = 0.9f;
    b.gazeX = 0.5f, b.gazeY = -0.5f, b.mouth = 1.0f, b.furPuff = 1.4f, b.breath = 0.03f;
    b.rootPitch = 1.08f, b.rootLift = 0.42f, b.floorContact = 0.0f;
    b.bodyRoll = -1.22f, b.rollAxis = 0.42f, b.rollRest = 0.2f;
    return b;
}

// Mix always outputs a swing of -1 on every leg, so expected poses are normalised the same way.
CatPose withSwingsCleared(CatPose p) {
    for (CatLeg* leg : {&p.lf, &p.rf, &p.lh, &p.rh}) leg->swing = -1.0f;
    return p;
}

TEST(CatPose, MixEnds) {
    CatPose a;
    a.lf.swing = 0.3f;
    a.rh.swing = 0.9f;
    const CatPose b = otherPose();

    // At t = 0 mix returns a exactly, apart from the swings.
    EXPECT_EQ(CatPose::mix(a, b, 0.0f), withSwingsCleared(a));

    CatPose expected = withSwingsCleared(b);
    // floorContact is taken from a even at t = 1, where b has 0.
    expected.floorContact = a.floorContact;
    expectPoseNear(CatPose::mix(a, b, 1.0f), expected, 1e-6f);
}

// Beyond 1 the result is 2b - a: headYaw 2 * 2 - 0 = 4 and rollRest 2 * 0.2 = 0.4, while
// floorContact and swing do not extrapolate.
TEST(CatPose, MixExtrapolatesBeyondOne) {
    const CatPose a;
    const CatPose b = otherPose();
    const CatPose p = CatPose::mix(a, b, 2.0f);
    expectNear(p.pelvis, 2.0f * b.pelvis - a.pelvis, 1e-6f, "pelvis");
    EXPECT_NEAR(p.headYaw, 4.0f, 1e-6f);
    expectNear(p.lh.foot, 2.0f * b.lh.foot - a.lh.foot, 1e-6f, "lh");
    EXPECT_NEAR(p.tail[3].x, 2.0f * b.tail[3].x - a.tail[3].x, 1e-6f);
    EXPECT_NEAR(p.rollRest, 0.4f, 1e-6f);
    EXPECT_EQ(p.floorContact, 1.0f);
    EXPECT_EQ(p.lh.swing, -1.0f);
}

TEST(CatSkeleton, Defaults) {
    const CatSkeleton s;
    // ASSERT stops the test if the size is wrong, before the loop checks each entry.
    ASSERT_EQ(s.dual.size(), 78u);
    for (const glm::vec4& q : s.dual) EXPECT_EQ(q, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(s.feetCount, 0u);
    EXPECT_EQ(s.headUp, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(s.headRight, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(s.headForward, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(s.headCenter, glm::vec3(0.0f));
    EXPECT_EQ(s.tailTip, glm::vec3(0.0f));
}

TEST(CatBuild, NeutralByDefault) {
    EXPECT_EQ(CatBuild{}, CatBuild::adult());
    EXPECT_EQ(CatBuild{}.headScale, 1.0f);
    EXPECT_EQ(CatBuild::baby().headScale, 1.42f);
    EXPECT_EQ(CatBuild::teen().tailScale, 0.92f);
}

TEST(CatClip, NamesRoundTrip) {
    EXPECT_EQ(catClipName(CatClip::stand), "stand");
    EXPECT_EQ(catClipName(CatClip::land), "land");
    EXPECT_EQ(catClipName(CatClip::shake), "shake");
    EXPECT_EQ(static_cast<int>(CatClip::sprawl), 31);
    // Each clip index must round-trip through its name.
    for (std::size_t i = 0; i < kCatClipCount; ++i) {
        const auto clip = static_cast<CatClip>(i);
        EXPECT_EQ(catClipFromName(catClipName(clip)), clip) << i;
    }
    // Lookup is exact: a different case, an empty name or a trailing space gives no clip.
    EXPECT_EQ(catClipFromName("Stand"), std::nullopt);
    EXPECT_EQ(catClipFromName(""), std::nullopt);
    EXPECT_EQ(catClipFromName("stand "), std::nullopt);
}

}  // namespace
