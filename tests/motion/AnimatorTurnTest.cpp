/*
 * Checks how the animator turns round, how its body reacts through springs, landings, weight and
 * braking, and how frames are split into substeps. The turn tests flip facing on a settled
 * standing cat and record the turn's timing, travel factor, foot steps and foot heights, frame by
 * frame, into a TurnRecord. Other tests pin the target yaw per clip and facing, the spring's
 * one-step arithmetic and its stability, substep counts, landing kicks, breath depth, floor
 * contact and the travel curve. Several call AnimatorLayers and AnimatorClips functions directly
 * on an AnimatorState, without a whole animator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "AnimatorTestUtil.h"
#include "motion/AnimatorClips.h"
#include "motion/AnimatorLayers.h"
#include "motion/MotionMath.h"

namespace {

using C = CatClip;

// What one turn looked like; fields still at -1 mean the event never happened.
struct TurnRecord {
    float duration = 0.0f;
    float lag = 0.0f;
    float lastZeroTravel = -1.0f;  // seconds into the turn
    // First time the travel factor reached 1, whether or not the turn was still running.
    float firstFullTravel = -1.0f;
    bool standsThroughout = true;
    bool busyThroughout = true;
    // Set when both feet of a pair, 0 and 1 or 2 and 3, were mid-step together and both steps were
    // shorter than 0.45.
    bool partnersStepTogether = false;
    float highestFore = 0.0f;
    float highestHind = 0.0f;
    // First time the feet stopped being active, counted from the start of the recorded run.
    float feetReleasedAt = -1.0f;
};

// A standing cat that has settled, turned round by a facing flip.
TurnRecord turnAround(std::uint64_t seed, float speed) {
    CatAnimator a(seed);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.steadyGaze = true;
    // One second of steady standing comes first, so the turn starts from a settled pose.
    runFor(a, in, 1.0f);
    in.facing = -1.0f;
    in.speed = speed;
    in.requestedClip = C::stand;
    TurnRecord r;
    bool started = false;
    std::array<float, 4> startSpan{};
    // -1 marks a foot that was not stepping on the previous frame, so a step's start is the frame
    // on which its stepT becomes non-negative.
    std::array<float, 4> lastStepT{-1.0f, -1.0f, -1.0f, -1.0f};
    runFor(a, in, 6.0f, [&](float t) {
        const AnimatorState& s = a.state();
        // How far each foot had to go when its step began.
        for (std::size_t i = 0; i < 4; ++i) {
            const PlantedFoot& f = s.feet[i];
            // The span is taken once, on the frame the step starts, as the distance from the
            // foot's origin to its goal.
            if (f.stepT >= 0.0f && lastStepT[i] < 0.0f) startSpan[i] = glm::length(f.stepGoal - f.stepFrom);
            lastStepT[i] = f.stepT;
        }
        if (!started) {
            started = true;
            // Duration and lag are read on the first frame after the flip, when the turn has just
            // been set up.
            r.duration = s.turnDuration;
            r.lag = s.turnLag;
        }
        const bool turning = s.turnRunning();
        if (turning) {
            r.standsThroughout = r.standsThroughout && a.clip == C::stand;
            r.busyThroughout = r.busyThroughout && a.isBusy();
            // This is overwritten on each turning frame, so it ends as the last frame with zero
            // travel.
            if (a.travelFactor() == 0.0f) r.lastZeroTravel = t;
        }
        if (r.firstFullTravel < 0.0f && a.travelFactor() == 1.0f) r.firstFullTravel = t;
        for (std::size_t i : {0u, 2u}) {
            const bool both = s.feet[i].stepT >= 0.0f && s.feet[i + 1].stepT >= 0.0f;
            if (both && std::max(startSpan[i], startSpan[i + 1]) < 0.45f) r.partnersStepTogether = true;
        }
        r.highestFore = std::max({r.highestFore, a.pose.lf.foot.y, a.pose.rf.foot.y});
        r.highestHind = std::max({r.highestHind, a.pose.lh.foot.y, a.pose.rh.foot.y});
        if (r.feetReleasedAt < 0.0f && !s.feetActive) r.feetReleasedAt = t;
    });
    // For every seed and speed, the turn must end at the stand's target yaw for facing -1.
    EXPECT_NEAR(a.yaw, kPi - 0.36f, 1e-4f);
    return r;
}

TEST(Turn, FacingFlipTurnsTheStandingCat) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        const TurnRecord r = turnAround(seed, 0.0f);
        EXPECT_GE(r.duration, 0.85f);
        EXPECT_LE(r.duration, 1.05f);
        // In every turn tested here the lag is 0.3 of the duration: 0.18 for a 0.6 s turn and 0.09
        // for a 0.3 s one.
        EXPECT_FLOAT_EQ(r.lag, 0.3f * r.duration);
        EXPECT_TRUE(r.standsThroughout);
        EXPECT_TRUE(r.busyThroughout);
        const float whole = r.duration + r.lag;
        // Travel stays 0 until 62% of duration plus lag and reaches 1 at 95%. With a 1.0 s turn
        // the whole is 1.3 s, so travel is 0 until about 0.81 s and full from about 1.24 s, each
        // within one frame.
        EXPECT_NEAR(r.lastZeroTravel, 0.62f * whole, 1.01f * kFrame);
        EXPECT_NEAR(r.firstFullTravel, 0.95f * whole, 1.01f * kFrame);
        EXPECT_FALSE(r.partnersStepTogether);
        // Fore feet may lift at most 0.06 and hind feet at most 0.075, with a millionth of slack
        // for float error.
        EXPECT_LE(r.highestFore, 0.06f + 1e-6f);
        EXPECT_LE(r.highestHind, 0.075f + 1e-6f);
        EXPECT_GT(r.highestFore, 0.0f);  // the feet did step round
        EXPECT_GT(r.feetReleasedAt, 0.0f);
        // The feet must be released no later than 2.5 s after the turn's whole time.
        EXPECT_LE(r.feetReleasedAt, whole + 2.5f);
    }
}

TEST(Turn, FastTurnIsShort) {
    const TurnRecord r = turnAround(7, 2.0f);
    // At speed 2 the turn shortens to 0.6 s, below the 0.85 to 1.05 s of a turn from standing
    // still.
    EXPECT_EQ(r.duration, 0.6f);
    EXPECT_EQ(r.lag, 0.18f);
}

TEST(Turn, QuickTurnIsShorter) {
    CatAnimator a(7);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.facing = -1.0f;
    in.quickTurn = true;
    a.update(kFrame, in);
    // quickTurn makes the turn 0.3 s with a lag of 0.09, and both are already set after the first
    // update.
    EXPECT_EQ(a.state().turnDuration, 0.3f);
    EXPECT_EQ(a.state().turnLag, 0.09f);
}

TEST(Turn, HipsFollowTheShoulders) {
    CatAnimator a(11);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.facing = -1.0f;
    bool hipsBehind = false;
    runFor(a, in, 0.5f, [&](float) {
        const AnimatorState& s = a.state();
        // The shoulders lead: the front yaw is never behind the hind yaw, the gap must exceed 0.3
        // on some frame within half a second, and the reported yaw is exactly their mean.
        EXPECT_GE(s.yawFront, s.yawHind);
        hipsBehind = hipsBehind || s.yawFront - s.yawHind > 0.3f;
        EXPECT_FLOAT_EQ(a.yaw, (s.yawFront + s.yawHind) / 2.0f);
    });
    EXPECT_TRUE(hipsBehind);
}

TEST(Turn, ReduceMotionSwingsTheYawOnItsSpring) {
    CatAnimator a(5);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.facing = -1.0f;
    in.reduceMotion = true;
    in.requestedClip = C::stand;
    a.update(kFrame, in);
    // With reduced motion no turn starts and travel stays full; the yaw instead reaches its target
    // on a spring within 4 s.
    EXPECT_FALSE(a.state().turnRunning());
    EXPECT_EQ(a.travelFactor(), 1.0f);
    EXPECT_EQ(a.clip, C::stand);
    runFor(a, in, 4.0f);
    EXPECT_NEAR(a.yaw, kPi - 0.36f, 1e-3f);
}

TEST(Turn, AirborneFlipStartsNoTurn) {
    CatAnimator a(5);
    a.snap(C::fall, 1.0f);
    CatInputs in;
    in.motion = Motion::airborne;
    in.facing = -1.0f;
    a.update(kFrame, in);
    EXPECT_FALSE(a.state().turnRunning());
    runFor(a, in, 2.0f);
    // In the air the yaw settles at kPi - 0.3 rather than the stand's kPi - 0.36, because the clip
    // here is fall.
    EXPECT_NEAR(a.yaw, kPi - 0.3f, 1e-3f);  // the stiff airborne spring
}

TEST(Turn, TargetYawPerFacing) {
    // Facing -1 mirrors the stand's 0.36 to kPi - 0.36; rear, climb and shake pin their own
    // values, shake with facing 0.
    EXPECT_EQ(AnimatorClips::targetYaw(C::stand, 1.0f), 0.36f);
    EXPECT_EQ(AnimatorClips::targetYaw(C::stand, -1.0f), kPi - 0.36f);
    EXPECT_EQ(AnimatorClips::targetYaw(C::rear, 1.0f), 1.22f);
    EXPECT_EQ(AnimatorClips::targetYaw(C::climb, -1.0f), kPi);
    EXPECT_EQ(AnimatorClips::targetYaw(C::shake, 0.0f), 0.42f);
}

TEST(Spring, OneStepMatchesTheWorkedStep) {
    // k = 100 * 0.1 = 10, d = 1 + 2 * 0.5 * 10 * 0.1 + 100 * 0.01 = 3.
    Spring3 s{glm::vec3(0.0f), glm::vec3(0.0f, 3.0f, 0.0f)};
    s.step(glm::vec3(1.0f, 0.0f, -2.0f), 10.0f, 0.5f, 0.1f);
    // The results match v' = (v + k(target - x)) / d followed by x' = x + h v'. For x this gives
    // 10·1/3 = 10/3, for y 3/3 = 1 and for z 10·(-2)/3, and the new x is 0.1·10/3 = 1/3.
    EXPECT_NEAR(s.v.x, 10.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(s.v.y, 1.0f, 1e-6f);
    EXPECT_NEAR(s.v.z, -20.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(s.x.x, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(s.x.y, 0.1f, 1e-6f);
}

TEST(Spring, StableAtLongStepsAndConverges) {
    Spring3 s{glm::vec3(5.0f), glm::vec3(-40.0f)};
    float previous = 1e9f;
    for (int i = 0; i < 50; ++i) {
        // A 1 s step with stiffness 58 and damping 0.95 is far longer than a frame, yet the error
        // to the target must never grow across 50 such steps.
        s.step(glm::vec3(1.0f), 58.0f, 0.95f, 1.0f);
        const float error = glm::length(s.x - glm::vec3(1.0f));
        EXPECT_LE(error, previous + 1e-6f);
        previous = error;
    }
    EXPECT_NEAR(s.x.x, 1.0f, 1e-5f);
    Spring3 fine{glm::vec3(0.0f), glm::vec3(0.0f)};
    // 400 steps of 0.007 s, 2.8 s in all, must bring a softer spring to 0.3.
    for (int i = 0; i < 400; ++i) fine.step(glm::vec3(0.3f), 26.0f, 0.5f, 0.007f);
    EXPECT_NEAR(fine.x.x, 0.3f, 1e-5f);
}

TEST(Substeps, CountAndLength) {
    struct Row {
        float dt;
        int steps;
    };
    // Frame lengths paired with substep counts: one 60 Hz frame takes 2 steps, 0.05 s takes 4
    // steps of 0.0125 s and 0.2 s takes 6 steps of about 0.033 s, while zero and negative frames
    // still take one step.
    for (const Row& r : {Row{kFrame, 2}, Row{0.014f, 1}, Row{0.0f, 1}, Row{-0.1f, 1}, Row{0.05f, 4}, Row{0.2f, 6},
                         Row{0.001f, 1}}) {
        const AnimatorTick tick = AnimatorTick::make(r.dt, 0.0);
        EXPECT_EQ(tick.steps, r.steps) << r.dt;
        // In every row the steps add back up to dt, so for a zero or negative dt the step length
        // is zero or negative too.
        EXPECT_FLOAT_EQ(tick.h * static_cast<float>(tick.steps), r.dt);
    }
    // Pins the float value of kFrame used in the first row.
    EXPECT_EQ(0.016666668f, kFrame);
}

TEST(Body, LandingKicksTheBodyDown) {
    CatAnimator a(2);
    a.snap(C::stand, 1.0f);
    const AnimatorState before = a.state();
    a.noteLanding(2.0f);
    // A landing strength of 2 is stored as 1, and the landing clock restarts at 0.
    EXPECT_EQ(a.state().landStrength, 1.0f);
    EXPECT_EQ(a.state().landTime, 0.0f);
    // The landing adds downward velocity to chest, pelvis and head at once, the chest most: 3.6,
    // then 1.98, then 1.44.
    EXPECT_NEAR(a.chestP.v.y, before.chestP.v.y - 3.6f, 1e-5f);
    EXPECT_NEAR(a.pelvisP.v.y, before.pelvisP.v.y - 1.98f, 1e-5f);
    EXPECT_NEAR(a.state().headP.v.y, before.headP.v.y - 1.44f, 1e-5f);

    float landed = 0.0f;
    runFor(a, CatInputs(), 1.0f, [&](float t) {
        if (a.clip == C::land) landed = t;
    });
    // The land clip is last seen 0.6 s after the landing, within one frame.
    EXPECT_NEAR(landed, 0.6f, 1.01f * kFrame);
}

TEST(Body, SpringsAreWritableBetweenUpdates) {
    CatAnimator a(7);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.steadyGaze = true;
    a.update(kFrame, in);
    // Writes to the public springs must carry into the next pose: the pelvis ends more than 0.05
    // above the stand clip, and the chest more than 0.01 above it.
    a.pelvisP.x.y += 0.1f;
    a.chestP.v = glm::vec3(0.0f, 2.0f, 0.0f);
    a.update(kFrame, in);
    EXPECT_GT(a.pose.pelvis.y, CatClips::stand(clipClock(a.time)).pelvis.y + 0.05f);
    EXPECT_GT(a.pose.chest.y, CatClips::stand(clipClock(a.time)).chest.y + 0.01f);
}

TEST(Body, WeightRidesOnThePawsThatCarry) {
    AnimatorState s(1);
    s.clip = C::gait;
    CatPose p;
    p.lf.foot.y = 0.025f;
    p.rf.foot.y = 0.04f;
    CatPose before = p;
    AnimatorLayers::applyWeight(s, p, CatInputs());
    // In gait, with both fore paws lifted (0.025 and 0.04), the chest sinks by 0.023.
    EXPECT_NEAR(p.chest.y - before.chest.y, -0.023f, 1e-6f);
    EXPECT_EQ(p.chest.z, before.chest.z);  // no paw carries it sideways

    // One paw on the ground: the chest leans over it.
    p = before;
    p.lf.foot.y = 0.0f;
    AnimatorLayers::applyWeight(s, p, CatInputs());
    // With the left fore paw down, the chest shifts sideways by 0.3 of that paw's z and rolls by
    // -0.035.
    EXPECT_NEAR(p.chest.z, 0.3f * before.lf.foot.z, 1e-6f);
    EXPECT_NEAR(p.chestRoll, 0.035f * -1.0f, 1e-6f);

    // Not in other clips, not in the air.
    p = before;
    s.clip = C::stand;
    AnimatorLayers::applyWeight(s, p, CatInputs());
    // Neither stand nor an airborne stalk changes the pose at all.
    EXPECT_EQ(p, before);
    s.clip = C::stalk;
    CatInputs air;
    air.motion = Motion::airborne;
    AnimatorLayers::applyWeight(s, p, air);
    EXPECT_EQ(p, before);
}

TEST(Body, RideKeepsTheRootReal) {
    CatLeg a{glm::vec3(5.0f, 0.0f, 0.05f)};
    CatLeg b{glm::vec3(-5.0f, 0.0f, -0.05f)};
    // The two legs are ten units apart, far out of reach, and the result must stay real. The
    // expected height is sqrt(0.56² - (0.92·0.56)²) - 0.56, about -0.34, so the reach used is 0.92
    // of 0.56.
    const AnimatorLayers::Ride r = AnimatorLayers::ride(a, b, 0.0f, 0.56f);
    EXPECT_NEAR(r.height, std::sqrt(0.56f * 0.56f - 0.92f * 0.56f * 0.92f * 0.56f) - 0.56f, 1e-6f);
    EXPECT_EQ(r.across, 0.0f);
    EXPECT_EQ(r.tilt, 0.0f);
}

TEST(Body, BrakingLurchIsClamped) {
    const float raw = 1.0f * (0.0f - 1.8f) / kFrame;
    EXPECT_NEAR(raw, -108.0f, 1e-3f);
    // Stopping from 1.8 within one frame would give -108, which is clamped to -14. Facing -1 with
    // negative speed gives the same -14, a dt of 0 gives +14, and a 0.05 change over 0.1 s passes
    // unclamped as 0.5.
    EXPECT_EQ(AnimatorLayers::forwardAcceleration(0.0f, 1.0f, 1.8f, kFrame), -14.0f);
    EXPECT_EQ(AnimatorLayers::forwardAcceleration(0.0f, -1.0f, -1.8f, kFrame), -14.0f);
    EXPECT_EQ(AnimatorLayers::forwardAcceleration(1.8f, 1.0f, 0.0f, 0.0f), 14.0f);
    EXPECT_NEAR(AnimatorLayers::forwardAcceleration(1.0f, 1.0f, 0.95f, 0.1f), 0.5f, 1e-5f);

    // Braking throws the head forward.
    AnimatorState s(3);
    CatPose p = CatClips::stand(0.0f);
    AnimatorLayers::resetSprings(s, p);
    s.clip = C::stand;
    s.lastSignedSpeed = 1.8f;
    // The state remembers speed 1.8 while the inputs carry speed 0, so this update is a hard stop:
    // head and chest velocities are pushed to positive x, and the remembered speed becomes 0.
    AnimatorLayers::applyBody(s, p, CatInputs(), AnimatorTick::make(kFrame, 0.0), 1.0f);
    EXPECT_GT(s.headP.v.x, 0.0f);
    EXPECT_GT(s.chestP.v.x, 0.0f);
    EXPECT_EQ(s.lastSignedSpeed, 0.0f);
}

TEST(Body, BreathDepthByClip) {
    for (CatClip clip : {C::sleep, C::sprawl, C::stand, C::sit}) {
        SCOPED_TRACE(catClipName(clip));
        CatAnimator a(8);
        a.snap(clip, 1.0f);
        const CatInputs in = requesting(clip);
        float deepest = 0.0f;
        runFor(a, in, 20.0f, [&](float) { deepest = std::max(deepest, std::abs(a.pose.breath)); });
        // Sleep and sprawl breathe to a depth of 0.009 and the others to 0.006; over 20 s the
        // deepest breath must reach at least 97% of that depth without passing it.
        const float depth = (clip == C::sleep || clip == C::sprawl) ? 0.009f : 0.006f;
        EXPECT_LE(deepest, depth);
        EXPECT_GT(deepest, 0.97f * depth);
    }
}

TEST(Body, FloorContactFadesInTheAir) {
    CatAnimator a(8);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.motion = Motion::airborne;
    a.update(0.1f, in);
    // Floor contact drops by 0.5 for each 0.1 s in the air and stops at 0; back on the ground it
    // stays 0 while the requested clip is climb.
    EXPECT_NEAR(a.pose.floorContact, 0.5f, 1e-6f);
    a.update(0.1f, in);
    EXPECT_EQ(a.pose.floorContact, 0.0f);
    in.motion = Motion::grounded;
    in.requestedClip = C::climb;
    a.update(0.1f, in);
    EXPECT_EQ(a.pose.floorContact, 0.0f);
}

TEST(Body, TravelFactorDuringATurn) {
    CatAnimator a(12);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.facing = -1.0f;
    runFor(a, in, 3.0f, [&](float) {
        const AnimatorState& s = a.state();
        if (!s.turnRunning()) return;
        // Smoothstep of the turn's progress from 62% to 95% of duration plus lag; at 78.5%
        // progress u is 0.5, and travel is 0.5.
        const float u = MotionMath::clamp01((s.turnElapsed / (s.turnDuration + s.turnLag) - 0.62f) / 0.33f);
        EXPECT_FLOAT_EQ(a.travelFactor(), u * u * (3.0f - 2.0f * u));
    });
}

}  // namespace
