#include <gtest/gtest.h>

#include <functional>

#include "MotionTestUtil.h"
#include "motion/CatClipKeys.h"
#include "motion/CatClips.h"
#include "motion/CatNoise.h"

namespace {

using namespace CatClips;

struct NamedClip {
    const char* name;
    std::function<CatPose(float t)> pose;
};

const NamedClip kRestingClips[] = {
    {"stand", stand},
    {"sit", sit},
    {"loaf", loaf},
    {"sleep", [](float t) { return CatClips::sleep(t); }},
    {"crouch", [](float t) { return crouch(0.4f, t); }},
    {"sprawl", sprawl},
};

TEST(RestingClips, PureAndBitRepeatable) {
    for (const NamedClip& clip : kRestingClips) {
        for (float t : {0.0f, 1.0f, 37.25f, 1234.5f}) {
            EXPECT_EQ(clip.pose(t), clip.pose(t)) << clip.name << " t " << t;
        }
    }
    // sleep and crouch have no motion of their own.
    for (float t : {1.0f, 37.25f, 1234.5f}) {
        EXPECT_EQ(CatClips::sleep(t), CatClips::sleep(0.0f)) << t;
        EXPECT_EQ(crouch(1.0f, t), crouch(1.0f, 0.0f)) << t;
    }
    // The idle ones do move.
    EXPECT_NE(stand(0.0f), stand(3.0f));
    EXPECT_NE(sit(0.0f), sit(3.0f));
}

TEST(RestingClips, Crouch) {
    const CatPose rest;
    const CatPose half = crouch(0.4f, 5.0f);
    EXPECT_NEAR(half.pelvis.y - rest.pelvis.y, -0.094f, 1e-6f);
    EXPECT_NEAR(half.chest.y - rest.chest.y, -0.054f, 1e-6f);
    EXPECT_NEAR(half.lh.fold, 0.44f, 1e-6f);
    EXPECT_NEAR(half.rh.fold, 0.44f, 1e-6f);
    EXPECT_EQ(half.lf, rest.lf);  // front feet stay at rest
    EXPECT_EQ(half.rf, rest.rf);

    // No crouch is still not the rest pose.
    const CatPose none = crouch(0.0f, 0.0f);
    expectNear(none.head, {0.425f, 0.51f, 0.0f}, 1e-6f, "head");
    expectTailNear(none.tail, CatPose::tailForm(0.0f, 0.1f, 0.0f, -0.1f, 0.3f), 1e-6f);
    EXPECT_EQ(none.pelvis, rest.pelvis);
}

TEST(RestingClips, SitIsThePortraitPose) {
    const CatPose p = sit(1.0f);
    EXPECT_EQ(p.pelvis, glm::vec3(-0.23f, 0.2f, 0.01f * catNoise(0.2f, 3.0f)));
    EXPECT_EQ(p.lh.fold, 1.3f);
    EXPECT_EQ(p.rh.fold, 1.3f);
    EXPECT_EQ(p.lf.foot, glm::vec3(0.2f, 0.0f, -0.04f));
    EXPECT_EQ(p.rf.foot, glm::vec3(0.2f, 0.0f, 0.04f));
}

TEST(RestingClips, StandAndSprawl) {
    const CatPose s = stand(2.0f);
    expectTailNear(s.tail, CatPose::tailForm(0.0f, 0.1475f, 0.0f, 0.1675f, 0.2425f), 1e-6f);
    EXPECT_EQ(s.head, glm::vec3(0.425f, 0.625f, 0.0f));
    EXPECT_EQ(s.lf, CatPose().lf);

    const CatPose sp = sprawl(2.0f);
    EXPECT_EQ(sp.rollAxis, 0.42f);
    EXPECT_EQ(sp.rollRest, 0.2f);
    EXPECT_NEAR(sp.bodyRoll, -1.22f, 0.05f + 1e-6f);
    EXPECT_EQ(sp.floorContact, 1.0f);
}

// The raw spline between two keys, for checking what sample clamps.
float rawSpline(float p0, float p1, float p2, float p3, float s) {
    return 0.5f * (2.0f * p1 + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (s * s) +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * (s * s * s));
}

void expectSampleNear(const KeySample& a, const KeySample& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.pitch, b.pitch, tol) << what;
    EXPECT_NEAR(a.fold, b.fold, tol) << what;
}

TEST(KeySampling, WrapsWholeCycles) {
    for (const auto* keys : {&foreKeys, &hindKeys}) {
        const KeySample at = sample(*keys, 0.25f);
        expectSampleNear(sample(*keys, 1.25f), at, 1e-6f, "1.25");
        expectSampleNear(sample(*keys, -0.75f), at, 1e-6f, "-0.75");
        expectSampleNear(sample(*keys, 7.25f), at, 1e-5f, "7.25");
        // A tiny negative phase lands on u = 1, which samples the same as 0.
        expectSampleNear(sample(*keys, -1e-9f), sample(*keys, 0.0f), 1e-6f, "-1e-9");
    }
}

TEST(KeySampling, HitsKeysAndWrapsBelowTheFirst) {
    for (const auto* keys : {&foreKeys, &hindKeys}) {
        for (const Key& k : *keys) {
            const KeySample s = sample(*keys, k.g);
            EXPECT_EQ(s.x, k.x) << k.g;
            EXPECT_EQ(s.y, k.y) << k.g;
            EXPECT_EQ(s.pitch, k.pitch) << k.g;
            EXPECT_EQ(s.fold, k.fold) << k.g;
        }
    }
    // foreKeys start at 0.14: phase 0.05 lies on the segment from the last key (0.88) to the
    // first, 0.17 of the 0.26 wide gap in.
    const Key& k0 = foreKeys[5];
    const Key& k1 = foreKeys[6];
    const Key& k2 = foreKeys[0];
    const Key& k3 = foreKeys[1];
    const float s = (0.05f - 0.88f + 1.0f) / (0.14f - 0.88f + 1.0f);
    const KeySample got = sample(foreKeys, 0.05f);
    EXPECT_NEAR(got.x, rawSpline(k0.x, k1.x, k2.x, k3.x, s), 1e-6f);
    EXPECT_NEAR(got.pitch, rawSpline(k0.pitch, k1.pitch, k2.pitch, k3.pitch, s), 1e-6f);
}

TEST(KeySampling, PawNeverGoesBelowTheGround) {
    // Between g 0.43 and 0.52 both keys are on the ground but the spline dips under it.
    const float mid = (0.43f + 0.52f) / 2.0f;
    const float raw = rawSpline(0.1f, 0.0f, 0.0f, 0.01f, 0.5f);
    EXPECT_NEAR(raw, -0.006875f, 1e-6f);
    const KeySample s = sample(foreKeys, mid);
    EXPECT_EQ(s.y, 0.0f);
    for (int i = 0; i <= 1000; ++i) {
        const float phase = static_cast<float>(i) / 1000.0f;
        EXPECT_GE(sample(foreKeys, phase).y, 0.0f) << phase;
        EXPECT_GE(sample(hindKeys, phase).y, 0.0f) << phase;
    }
    // x is not clamped: the hind curve overshoots its last key on the way round.
    float maxX = -1.0f;
    for (int i = 0; i <= 1000; ++i) maxX = std::max(maxX, sample(hindKeys, static_cast<float>(i) / 1000.0f).x);
    EXPECT_GT(maxX, 0.38f);
}

TEST(KeySampling, EmptyTableGivesZeros) {
    const KeySample s = sample(std::span<const Key>{}, 0.3f);
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(s.y, 0.0f);
}

}  // namespace
