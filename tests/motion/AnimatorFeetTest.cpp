/*
 * Tests the three foot modes: cycle feet during gaits, free feet in the air and planted feet
 * stepping while the cat stands. Tests either run a CatAnimator and compare state before and after
 * each update, or set AnimatorState fields and call one layer function with a fixed tick.
 * legAt(pose, i) picks a leg by index 0 to 3, and index 0 lines up with lf in these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AnimatorTestUtil.h"
#include "motion/AnimatorLayers.h"

namespace {

using C = CatClip;

// After 1 s at speed 1 the cat gaits in cycle mode. A foot that is down and not hurried (hurried <
// 0) on both frames must move back by exactly speed times kFrame in x, stay at y 0 and keep its z,
// so it holds still while the body advances. More than 200 such checks out of 240 frames show the
// condition is not vacuous.
TEST(CycleFeet, StandingFootStaysWhereItWasPut) {
    CatAnimator a(21);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.speed = 1.0f;
    in.steadyGaze = true;
    runFor(a, in, 1.0f);
    ASSERT_EQ(a.clip, C::gait);
    ASSERT_EQ(a.state().footMode, FootMode::cycle);
    int checked = 0;
    for (int frame = 0; frame < 240; ++frame) {
        const AnimatorState before = a.state();
        a.update(kFrame, in);
        const AnimatorState& s = a.state();
        for (int i = 0; i < 4; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const bool stood = before.cycleFeet[k].down && before.cycleFeet[k].hurried < 0.0f;
            const bool stands = s.cycleFeet[k].down && s.cycleFeet[k].hurried < 0.0f;
            if (!stood || !stands) continue;
            const glm::vec3 was = AnimatorLayers::legAt(before.pose, i).foot;
            const glm::vec3 is = AnimatorLayers::legAt(a.pose, i).foot;
            EXPECT_EQ(is.x, was.x - 1.0f * kFrame) << "leg " << i << " frame " << frame;
            EXPECT_EQ(is.y, 0.0f);
            EXPECT_EQ(is.z, was.z);
            ++checked;
        }
    }
    EXPECT_GT(checked, 200);
}

// Foot 0 is put 0.46 behind the reach point (chest.x + 0.13), which starts a hurried step: hurried
// is 0 after the first call and the loop runs until it turns negative, capped at 100 frames. The
// step must take ceil(0.17 / kFrame) frames, lift to at most 0.055 and land on the clip's paw. The
// other feet sit on the clip's feet, so only foot 0 steps.
TEST(CycleFeet, FootLeftBehindTakesAQuickStep) {
    AnimatorState s(4);
    s.clip = C::gait;
    s.footMode = FootMode::cycle;
    const CatPose target = CatClips::stand(0.0f);
    const float reach = target.chest.x + 0.13f;
    s.cycleFeet[0].x = reach - 0.46f;
    s.cycleFeet[0].z = target.lf.foot.z;
    for (std::size_t i = 1; i < 4; ++i) {
        s.cycleFeet[i].x = AnimatorLayers::legAt(target, static_cast<int>(i)).foot.x;
        s.cycleFeet[i].z = AnimatorLayers::legAt(target, static_cast<int>(i)).foot.z;
    }
    const AnimatorTick tick = AnimatorTick::make(kFrame, 0.0);
    CatPose p = target;
    AnimatorLayers::applyCycleFeet(s, p, target, CatInputs(), tick);
    ASSERT_EQ(s.cycleFeet[0].hurried, 0.0f);
    float peak = 0.0f;
    int frames = 0;
    while (s.cycleFeet[0].hurried >= 0.0f && frames < 100) {
        p = target;
        AnimatorLayers::applyCycleFeet(s, p, target, CatInputs(), tick);
        peak = std::max(peak, p.lf.foot.y);
        ++frames;
    }
    EXPECT_EQ(frames, static_cast<int>(std::ceil(0.17f / kFrame)));
    EXPECT_NEAR(peak, 0.055f, 2e-4f);
    EXPECT_LE(peak, 0.055f);
    EXPECT_TRUE(s.cycleFeet[0].down);
    EXPECT_NEAR(p.lf.foot.x, target.lf.foot.x, 1e-6f);  // caught up to the clip's paw
    EXPECT_EQ(p.lf.foot.y, 0.0f);
    // The other feet never moved.
    EXPECT_EQ(p.rf.foot, target.rf.foot);
}

// Walking in cycle mode and then jumping switches to free feet. On the first free frame each foot
// must lie within half its coasting distance, plus 0.004, of where its last velocity would carry
// it.
TEST(FreeFeet, WalkToJumpKeepsTheFeetMoving) {
    CatAnimator a(31);
    a.snap(C::stand, 1.0f);
    CatInputs walk;
    walk.speed = 1.2f;
    runFor(a, walk, 2.0f);
    ASSERT_EQ(a.state().footMode, FootMode::cycle);
    const std::array<glm::vec3, 4> velocity = a.state().lastFeetVelocity;
    const std::array<glm::vec3, 4> feet = a.state().lastFeet;
    CatInputs jump;
    jump.motion = Motion::airborne;
    jump.leaping = true;
    jump.velY = 3.0f;
    jump.speed = 1.2f;
    a.update(kFrame, jump);
    ASSERT_EQ(a.state().footMode, FootMode::free);
    // Over the first frame each foot goes on mostly as it was going.
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const glm::vec3 coasting = feet[k] + velocity[k] * kFrame;
        const glm::vec3 at = AnimatorLayers::legAt(a.pose, i).foot;
        const float moved = glm::length(velocity[k] * kFrame);
        EXPECT_LT(glm::length(at - coasting), 0.5f * moved + 0.004f) << "leg " << i;
    }
}

// With zero dt and airborne inputs, applyFootwork switches cycle to free and copies lastFeet and
// lastFeetVelocity exactly into freeFeet; the zero step leaves no integration to blur the copy.
TEST(FreeFeet, SwitchCarriesPositionAndVelocityOver) {
    AnimatorState s(4);
    s.clip = C::fall;
    s.footMode = FootMode::cycle;
    s.lastFeet = {glm::vec3(0.1f, 0.2f, 0.0f), glm::vec3(0.2f, 0.0f, 0.05f), glm::vec3(-0.3f, 0.1f, -0.05f),
                  glm::vec3(-0.4f, 0.0f, 0.05f)};
    s.lastFeetVelocity = {glm::vec3(1.0f), glm::vec3(-2.0f), glm::vec3(0.5f, 0.0f, 0.0f), glm::vec3(0.0f, 3.0f, 0.0f)};
    const auto feet = s.lastFeet;
    const auto velocity = s.lastFeetVelocity;
    CatInputs in;
    in.motion = Motion::airborne;
    CatPose p = CatClips::fall(0.0f);
    AnimatorLayers::applyFootwork(s, p, p, in, AnimatorTick::make(0.0f, 0.0));
    EXPECT_EQ(s.footMode, FootMode::free);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.freeFeet[i].x, feet[i]);
        EXPECT_EQ(s.freeFeet[i].v, velocity[i]);
    }
}

// toGround rotates the xz plane by the angle (x' = cos x - sin z, z' = cos z + sin x), toBody
// undoes it, and y passes through unchanged.
TEST(PlantedFeet, GroundFrameRoundTrip) {
    const glm::vec3 q(0.3f, 0.02f, -0.07f);
    const glm::vec3 g = AnimatorLayers::toGround(q, 0.8f);
    EXPECT_NEAR(g.x, std::cos(0.8f) * q.x - std::sin(0.8f) * q.z, 1e-6f);
    EXPECT_NEAR(g.z, std::cos(0.8f) * q.z + std::sin(0.8f) * q.x, 1e-6f);
    const glm::vec3 back = AnimatorLayers::toBody(g, 0.8f);
    EXPECT_NEAR(back.x, q.x, 1e-6f);
    EXPECT_NEAR(back.z, q.z, 1e-6f);
    EXPECT_EQ(back.y, q.y);
}

// Flipping facing from stand makes the planted feet step. A stepT of 0 or more marks a step in
// progress, and its stepTime is 0.19 scaled by a factor from 0.92 to 1.12.
TEST(PlantedFeet, StepParameters) {
    CatAnimator a(41);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.facing = -1.0f;
    bool sawStep = false;
    runFor(a, in, 2.0f, [&](float) {
        for (const PlantedFoot& f : a.state().feet) {
            if (f.stepT < 0.0f) continue;
            sawStep = true;
            EXPECT_GE(f.stepTime, 0.19f * 0.92f - 1e-6f);
            EXPECT_LE(f.stepTime, 0.19f * 1.12f + 1e-6f);
        }
    });
    EXPECT_TRUE(sawStep);
}

// The view angle changes by 0.3 on the first frame, so planted feet engage at once and the
// animator reports busy. Within 6 s the steps finish and feetActive turns off.
TEST(PlantedFeet, YawOffItsAngleStepsRound) {
    CatAnimator a(42);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.requestedClip = C::sit;  // sit's view angle is 0.3 away from stand's
    in.steadyGaze = true;
    a.update(kFrame, in);
    EXPECT_TRUE(a.state().feetActive);
    EXPECT_TRUE(a.isBusy());
    runFor(a, in, 6.0f);
    EXPECT_FALSE(a.state().feetActive);
}

// Once feetRelease turns positive, it must be back to 0 within 0.2 s of that frame and stay there.
TEST(PlantedFeet, ReleaseSlidesBackToTheClip) {
    CatAnimator a(43);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.steadyGaze = true;
    in.reduceMotion = true;  // no fidget afterwards
    in.requestedClip = C::sit;
    bool released = false;
    float releaseStart = 0.0f;
    runFor(a, in, 8.0f, [&](float t) {
        if (!released && a.state().feetRelease > 0.0f) {
            released = true;
            releaseStart = t;
        }
        if (released && t > releaseStart + 0.2f) {
            EXPECT_EQ(a.state().feetRelease, 0.0f);
        }
    });
    EXPECT_TRUE(released);
}

}  // namespace
