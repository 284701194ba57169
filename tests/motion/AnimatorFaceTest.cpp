/*
 * Tests the animator's layered secondary motion: the tail's mirroring and mood carriage, look
 * targets and wander, expression goals, blinks, fur puff and the talking mouth. Whole-animator
 * tests step two CatAnimators with the same seed side by side, differing in one input, so any
 * difference comes from that input. Layer tests call AnimatorLayers::applyLook or applyFace
 * directly on an AnimatorState with a fixed tick, which keeps clip selection out of the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AnimatorTestUtil.h"
#include "motion/AnimatorLayers.h"

namespace {

using C = CatClip;

// After 600 reduced-motion frames, a left-facing sit tail differs from the right-facing one by
// twice the clip's own x, so sit's tail x is mirrored. For stand the x values match, and y matches
// for both clips. own is taken from sit even on the stand row, where only a zero difference is
// checked.
TEST(Tail, SeatedTailsMirrorWithFacing) {
    for (CatClip clip : {C::sit, C::stand}) {
        SCOPED_TRACE(catClipName(clip));
        CatAnimator right(77), left(77);
        right.snap(clip, 1.0f);
        left.snap(clip, -1.0f);
        CatInputs in = requesting(clip);
        in.reduceMotion = true;
        CatInputs inLeft = in;
        inLeft.facing = -1.0f;
        for (int i = 0; i < 600; ++i) {
            right.update(kFrame, in);
            left.update(kFrame, inLeft);
        }
        const CatTail own = CatClips::sit(clipClock(right.time)).tail;
        for (std::size_t i = 0; i < own.size(); ++i) {
            const float difference = right.pose.tail[i].x - left.pose.tail[i].x;
            if (clip == C::sit) {
                EXPECT_NEAR(difference, 2.0f * own[i].x, 1e-4f) << i;
            } else {
                EXPECT_NEAR(difference, 0.0f, 1e-6f) << i;
            }
            EXPECT_NEAR(right.pose.tail[i].y, left.pose.tail[i].y, 1e-5f) << i;
        }
    }
}

// Ecstatic against meh raises the tail root by about 0.349 and lowers segments 7 to 11 by about
// 0.2025. x stays the same, so mood moves the tail only vertically.
TEST(Tail, HappyCatCarriesItHigh) {
    CatAnimator ecstatic(5), meh(5);
    ecstatic.snap(C::stand, 1.0f);
    meh.snap(C::stand, 1.0f);
    CatInputs in = requesting(C::stand);
    in.mood = Mood::ecstatic;
    CatInputs inMeh = in;
    inMeh.mood = Mood::meh;
    for (int i = 0; i < 600; ++i) {
        ecstatic.update(kFrame, in);
        meh.update(kFrame, inMeh);
    }
    EXPECT_NEAR(ecstatic.pose.tail[0].y - meh.pose.tail[0].y, 0.34875f, 1e-3f);
    for (std::size_t i = 7; i < 12; ++i) EXPECT_NEAR(ecstatic.pose.tail[i].y - meh.pose.tail[i].y, -0.2025f, 1e-3f) << i;
    for (std::size_t i = 0; i < 12; ++i) EXPECT_NEAR(ecstatic.pose.tail[i].x, meh.pose.tail[i].x, 1e-5f) << i;
}

// Default inputs must produce at least one flick above 1 in magnitude within 20 s. In the second
// part, flipping facing for 30 frames must give a yaw velocity above 1 and a root tail rate below
// that of the still cat.
TEST(Tail, TurnDragsTheTailAndFlicksFire) {
    CatAnimator a(15);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    bool flicked = false;
    runFor(a, in, 20.0f, [&](float) { flicked = flicked || std::abs(a.state().tailFlick) > 1.0f; });
    EXPECT_TRUE(flicked);
    // The root swings against the turn.
    CatAnimator still(15), turning(15);
    still.snap(C::stand, 1.0f);
    turning.snap(C::stand, 1.0f);
    CatInputs flip;
    flip.facing = -1.0f;
    for (int i = 0; i < 30; ++i) {
        still.update(kFrame, in);
        turning.update(kFrame, flip);
    }
    EXPECT_GT(turning.state().yawVelocity, 1.0f);
    EXPECT_LT(turning.state().tailRates[0].x, still.state().tailRates[0].x);
}

// A target straight behind the cat along -x turns the head 1.45 when standing. Gallop scales that
// to 12% and gait to 18%, and pitch stays 0.
TEST(Look, TargetBehindTheCat) {
    struct Row {
        CatClip clip;
        float speed;
        float yaw;
    };
    for (const Row& r : {Row{C::stand, 0.0f, 1.45f}, Row{C::gallop, 2.5f, 0.12f * 1.45f}, Row{C::gait, 0.8f, 0.18f * 1.45f}}) {
        SCOPED_TRACE(catClipName(r.clip));
        CatAnimator a(6);
        a.snap(r.clip, 1.0f);
        CatInputs in = requesting(r.clip);
        in.speed = r.speed;
        in.lookTarget = glm::vec3(-1.0f, 0.0f, 0.0f);
        runFor(a, in, 3.0f);
        EXPECT_NEAR(a.state().lookYaw, r.yaw, 1e-4f);
        EXPECT_NEAR(a.state().lookPitch, 0.0f, 1e-4f);
    }
}

// Either steadyGaze or reduceMotion must keep lookYaw and gazeX exactly zero for 8 s without a
// target. With default inputs the cat must glance wider than 0.1 within 20 s.
TEST(Look, StillWithoutTargetWhenAsked) {
    for (bool reduce : {false, true}) {
        CatAnimator a(6);
        a.snap(C::stand, 1.0f);
        CatInputs in;
        in.steadyGaze = !reduce;
        in.reduceMotion = reduce;
        runFor(a, in, 8.0f);
        EXPECT_EQ(a.state().lookYaw, 0.0f);
        EXPECT_EQ(a.state().gazeX, 0.0f);
    }
    // A glancing cat looks about.
    CatAnimator a(6);
    a.snap(C::stand, 1.0f);
    float widest = 0.0f;
    runFor(a, CatInputs(), 20.0f, [&](float) { widest = std::max(widest, std::abs(a.state().lookYaw)); });
    EXPECT_GT(widest, 0.1f);
}

TEST(Look, WanderPointsAndTimer) {
    AnimatorState s(9);
    CatPose p;
    int straight = 0, total = 0;
    for (int i = 0; i < 4000; ++i) {
        s.wanderTimer = 0.0f;
        AnimatorLayers::applyLook(s, p, CatInputs(), AnimatorTick::make(kFrame, 0.0));
        EXPECT_GE(s.wanderTimer, 0.9f);
        EXPECT_LE(s.wanderTimer, 5.0f);
        ++total;
        if (s.wander == glm::vec3(0.0f, 0.1f, 1.0f)) {
            ++straight;
        } else {
            EXPECT_GE(s.wander.y, -0.25f);
            EXPECT_LE(s.wander.y, 0.4f);
            EXPECT_GE(s.wander.z, 0.1f);
        }
    }
    EXPECT_NEAR(static_cast<float>(straight) / static_cast<float>(total), 0.2f, 0.03f);
}

// The expected values fit taking the smaller eye opening of clip and expression (0.5 against 1.1,
// and 0.18 against 0.5) and the larger puff (2.2 against 1.6). Scared gives 0.96 for a pose pupil
// one float below and one float above 0.42f, so nothing near 0.42 may change it. A hiss pupil of
// 0.16 wins over surprised.
TEST(Face, GoalsCombineClipAndExpression) {
    using AnimatorLayers::faceGoals;
    using AnimatorLayers::faceValues;
    CatPose p;
    EXPECT_EQ(faceGoals(faceValues(Expression::surprised), p).eye, 1.1f);
    p.eyeOpen = 0.5f;
    EXPECT_EQ(faceGoals(faceValues(Expression::surprised), p).eye, 0.5f);
    EXPECT_EQ(faceGoals(faceValues(Expression::love), p).eye, 0.18f);
    p.pupil = 0.419999957f;
    EXPECT_EQ(faceGoals(faceValues(Expression::scared), p).pupil, 0.96f);
    p.pupil = 0.420000017f;
    EXPECT_EQ(faceGoals(faceValues(Expression::scared), p).pupil, 0.96f);
    p.pupil = 0.16f;  // hiss
    EXPECT_EQ(faceGoals(faceValues(Expression::surprised), p).pupil, 0.16f);
    p.furPuff = 2.2f;
    EXPECT_EQ(faceGoals(faceValues(Expression::angry), p).puff, 2.2f);
    p.furPuff = 1.0f;
    EXPECT_EQ(faceGoals(faceValues(Expression::angry), p).puff, 1.6f);
}

// After 2 s the eye opening settles at 1.1 and the pupil at 0.88.
TEST(Face, SurprisedOpensTheEyesWide) {
    CatAnimator a(13);
    a.snap(C::stand, 1.0f);
    CatInputs in = requesting(C::stand);
    in.expression = Expression::surprised;
    runFor(a, in, 2.0f);
    EXPECT_NEAR(a.state().eyeOpen, 1.1f, 1e-5f);
    EXPECT_NEAR(a.state().pupil, 0.88f, 1e-3f);
}

// Angry raises puff to 1.6 within 0.3 s. Back at neutral, the excess of 0.6 falls to 0.6 * e^-1,
// about 0.22, after 0.5 s, which gives a time constant of half a second.
TEST(Face, AngryBristlesFast) {
    CatAnimator a(13);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.expression = Expression::angry;
    runFor(a, in, 0.3f);
    EXPECT_NEAR(a.pose.furPuff, 1.6f, 0.01f);
    in.expression = Expression::neutral;
    runFor(a, in, 0.5f);
    EXPECT_NEAR(a.pose.furPuff - 1.0f, 0.6f * std::exp(-1.0f), 0.03f);  // one e-fold in half a second
}

// The hiss clip's pupil and puff override the surprised expression.
TEST(Face, HissPupilWins) {
    CatAnimator a(13);
    a.snap(C::hiss, 1.0f);
    CatInputs in = requesting(C::hiss);
    in.expression = Expression::surprised;
    runFor(a, in, 2.0f);
    EXPECT_NEAR(a.pose.pupil, 0.16f, 1e-4f);
    EXPECT_NEAR(a.pose.furPuff, 2.2f, 1e-3f);
}

// Once the fall clip has run, a scared face must still drive the pupil above 0.9 within 1.5 s, so
// nothing the fall did to the pupil carries over.
TEST(Face, PupilAfterAFallFollowsTheExpression) {
    CatAnimator a(17);
    a.snap(C::stand, 1.0f);
    CatInputs falling;
    falling.motion = Motion::airborne;
    runFor(a, falling, 2.0f);
    ASSERT_EQ(a.clip, C::fall);
    CatInputs in = requesting(C::stand);
    in.expression = Expression::scared;
    runFor(a, in, 1.5f);
    EXPECT_GT(a.pose.pupil, 0.9f);
}

// A slowBlinkTimer near zero starts a slow blink on the first call, while a blinkTimer of 100
// keeps ordinary blinks out. A fresh pose each frame means eyeOpen reflects only the face layer.
// The eye must close to 0.08 at about 0.67 s.
TEST(Face, SlowBlinkNarrowsToEightPercent) {
    AnimatorState s(3);
    s.slowBlinkTimer = 1e-4f;
    s.blinkTimer = 100.0f;
    CatInputs in;
    in.mood = Mood::happy;
    in.reduceMotion = true;
    const AnimatorTick tick = AnimatorTick::make(kFrame, 0.0);
    float least = 2.0f;
    float leastAt = 0.0f;
    for (int i = 1; i <= 120; ++i) {
        CatPose p;
        AnimatorLayers::applyFace(s, p, in, tick);
        if (p.eyeOpen < least) {
            least = p.eyeOpen;
            leastAt = static_cast<float>(i) * kFrame;
        }
    }
    EXPECT_NEAR(least, 0.08f, 1e-3f);
    EXPECT_NEAR(leastAt, 0.67f, 1.5f * kFrame);
    EXPECT_GE(s.slowBlinkTimer, 7.0f - 2.0f);  // drawn 7..22, minus the frames since

    // A meh cat does not slow-blink.
    AnimatorState m(3);
    m.slowBlinkTimer = 1e-4f;
    in.mood = Mood::meh;
    CatPose p;
    AnimatorLayers::applyFace(m, p, in, tick);
    EXPECT_EQ(m.slowBlink, 0.0f);
}

// A step of 0.0005 s samples the blink finely. The eye must drop below 0.005 and blink must return
// to 0 within 0.125 s.
TEST(Face, BlinkClosesAndReopensQuickly) {
    AnimatorState s(3);
    s.blinkTimer = 1e-4f;
    s.slowBlinkTimer = 100.0f;
    const float dt = 0.0005f;
    const AnimatorTick tick = AnimatorTick::make(dt, 0.0);
    float least = 2.0f;
    float openAgain = -1.0f;
    for (int i = 1; i <= 400; ++i) {
        CatPose p;
        AnimatorLayers::applyFace(s, p, CatInputs(), tick);
        least = std::min(least, p.eyeOpen);
        if (openAgain < 0.0f && s.blink == 0.0f) openAgain = static_cast<float>(i) * dt;
    }
    EXPECT_LT(least, 0.005f);
    EXPECT_GT(openAgain, 0.0f);
    EXPECT_LE(openAgain, 0.125f + dt);
}

// Over 30 s reduceMotion keeps flicks and ear biases at 0 and ear velocities at -1 or above. blink
// must still exceed 0.8 on at least three frames; blinks counts frames, not separate blinks.
TEST(Face, ReduceMotionStopsFlicksAndTwitchesNotBlinks) {
    CatAnimator a(19);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.reduceMotion = true;
    int blinks = 0;
    runFor(a, in, 30.0f, [&](float) {
        const AnimatorState& s = a.state();
        EXPECT_EQ(s.tailFlick, 0.0f);
        EXPECT_EQ(s.earBiasL, 0.0f);
        EXPECT_EQ(s.earBiasR, 0.0f);
        EXPECT_GE(s.earL.v.x, -1.0f);  // never kicked
        EXPECT_GE(s.earR.v.x, -1.0f);
        if (s.blink > 0.8f) ++blinks;
    });
    EXPECT_GE(blinks, 3);
}

// The mouth must open past 0.6 while talking. One frame after talking stops, mouthTalk and mouth
// are exactly 0, with no decay.
TEST(Face, TalkingWorksTheMouth) {
    CatAnimator a(23);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.talking = true;
    float widest = 0.0f;
    runFor(a, in, 1.0f, [&](float) { widest = std::max(widest, a.pose.mouth); });
    EXPECT_GT(widest, 0.6f);
    in.talking = false;
    a.update(kFrame, in);
    EXPECT_EQ(a.state().mouthTalk, 0.0f);
    EXPECT_EQ(a.pose.mouth, 0.0f);
}

}  // namespace
