/*
 * Runs the cat animator through whole scenes and checks four things. Two animators with one seed
 * must stay equal pose for pose, while another seed must diverge. Breathing and stride phase must
 * keep working with a clock far into a long run. Random inputs of every field must never produce a
 * non-finite pose, yaw or skeleton, and springs a caller writes directly between updates must be
 * accepted. Most tests feed one CatInputs per 60 Hz frame, and the tests themselves call
 * noteLanding and snap outside update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AnimatorTestUtil.h"
#include "model/Draw.h"
#include "model/SeededRNG.h"
#include "motion/CatRig.h"

namespace {

using C = CatClip;

// A scripted visit: stand, walk, turn, gallop, stop, sit, get petted, jump and land.
CatInputs scripted(int frame) {
    // Each branch starts from default inputs, so a field set in one time window goes back to its
    // default in the next; the first second leaves everything default, a plain stand.
    CatInputs in;
    // Frame number to seconds at 60 Hz: frame 600 is t = 10, the first frame of the stopped, happy
    // window.
    const float t = static_cast<float>(frame) / 60.0f;
    if (t < 1.0f) {
    } else if (t < 4.0f) {
        in.speed = 1.0f;
        in.moving = true;
    } else if (t < 7.0f) {
        in.speed = 1.0f;
        in.moving = true;
        in.facing = -1.0f;
    } else if (t < 10.0f) {
        in.speed = 2.6f;
        in.moving = true;
        in.facing = -1.0f;
    } else if (t < 16.0f) {
        in.facing = -1.0f;
        in.expression = Expression::happy;
        // Petting begins only after 13 s, in the second half of the stop, so the change from
        // unpetted to petted falls inside the run.
        in.petted = t > 13.0f ? 1.0f : 0.0f;
        in.mood = Mood::happy;
    } else if (t < 17.0f) {
        in.crouch = true;
    } else if (t < 18.0f) {
        in.motion = Motion::airborne;
        in.leaping = true;
        // Vertical speed falls linearly from 3 at t = 17 through 0 at 17.5 to -3 at 18, a rise and
        // a fall within the airborne second.
        in.velY = 3.0f - 6.0f * (t - 17.0f);
    } else {
        in.lookTarget = glm::vec3(0.5f, 0.2f, 1.0f);
        // After 24 s the requested clip switches from groom to stretch, and it stays stretch to
        // the end of the run.
        in.requestedClip = t < 24.0f ? C::groom : C::stretch;
    }
    return in;
}

TEST(Determinism, SameSeedSamePoses) {
    CatAnimator a(1234), b(1234);
    a.snap(C::stand, 1.0f);
    b.snap(C::stand, 1.0f);
    // 30 s at 60 Hz is 1800 frames, which covers every window of the script.
    for (int frame = 0; frame < 30 * 60; ++frame) {
        const CatInputs in = scripted(frame);
        a.update(kFrame, in);
        b.update(kFrame, in);
        // Frame 1080 is t = 18, the first frame after the airborne window, so both animators are
        // told of the landing just as the script returns to the ground.
        if (frame == 18 * 60) {
            a.noteLanding(1.0f);
            b.noteLanding(1.0f);
        }
        // Poses are compared after every frame, so the message names the first frame where two
        // same-seeded animators drift apart.
        ASSERT_TRUE(a.pose == b.pose) << "frame " << frame;
        ASSERT_EQ(a.yaw, b.yaw);
        ASSERT_EQ(a.clip, b.clip);
    }
    // A different seed differs.
    CatAnimator c(1235);
    c.snap(C::stand, 1.0f);
    // Two seconds of the script must be enough for seeds 1235 and 1234 to give different poses.
    for (int frame = 0; frame < 120; ++frame) c.update(kFrame, scripted(frame));
    CatAnimator d(1234);
    d.snap(C::stand, 1.0f);
    for (int frame = 0; frame < 120; ++frame) d.update(kFrame, scripted(frame));
    EXPECT_FALSE(c.pose == d.pose);
}

TEST(LongRun, BreathingGoesOnAfterSixDays) {
    CatAnimator a(3);
    // Six days is 518400 s. A float near that value has a spacing of 1/32 s, which is coarser than
    // one 1/60 s frame, so breath changing on each of the 60 frames shows that the clip clock
    // still advances.
    a.time = 6.0 * 86400.0;
    a.snap(C::sit, 1.0f);
    const CatInputs in = requesting(C::sit);
    a.update(kFrame, in);
    float last = a.pose.breath;
    for (int i = 0; i < 60; ++i) {
        a.update(kFrame, in);
        EXPECT_NE(a.pose.breath, last) << i;
        last = a.pose.breath;
    }
}

TEST(LongRun, ClockWrapsForTheClips) {
    EXPECT_EQ(clipClock(4096.0 + 1.5), 1.5f);
    // 518400.25 is 126 × 4096 + 2304.25, and 4097.5 is 4096 + 1.5; for these inputs the clip clock
    // keeps only what lies past the last whole multiple of 4096, and a time under 4096 such as 12
    // comes back unchanged.
    EXPECT_EQ(clipClock(518400.25), 2304.25f);
    EXPECT_EQ(clipClock(12.0), 12.0f);
}

TEST(LongRun, PhaseStaysBelowAThousand) {
    CatAnimator a(5);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    in.speed = 1.8f;
    in.moving = true;
    bool wrapped = false;
    float last = 0.0f;
    // 7000 updates of 0.1 s make 700 s of steady walking at speed 1.8. On each step the phase must
    // stay in [0, 1000) and the stride index must equal the phase's whole part, and over the run
    // the phase must drop back at least once.
    for (int i = 0; i < 7000; ++i) {
        a.update(0.1f, in);
        const float phase = a.state().phase;
        ASSERT_LT(phase, 1000.0f);
        ASSERT_GE(phase, 0.0f);
        wrapped = wrapped || phase < last;
        last = phase;
        ASSERT_EQ(a.state().lastStrideIndex, static_cast<int>(phase));
    }
    EXPECT_TRUE(wrapped);
}

// Random inputs of every kind never give a pose or skeleton that is not finite.
TEST(Fuzz, RandomInputsStayFinite) {
    SeededRNG rng(99);
    auto uniform = [&](double a, double b) { return static_cast<float>(Draw::closed(rng, a, b)); };
    CatAnimator a(7);
    a.snap(C::stand, 1.0f);
    CatInputs in;
    for (int frame = 0; frame < 10000; ++frame) {
        // Every seventh frame the inputs are redrawn from defaults, so each set is held for seven
        // frames and the animator sees both sudden changes and short steady spells.
        if (frame % 7 == 0) {
            in = CatInputs();
            // Enum values are drawn as raw indices and cast, so every index in these ranges is fed
            // in for motion, clip, expression and mood.
            in.motion = static_cast<Motion>(Draw::closed(rng, 0, 3));
            if (Draw::boolean(rng)) in.requestedClip = static_cast<CatClip>(Draw::closed(rng, 0, 34));
            in.speed = Draw::closed(rng, 0, 3) == 0 ? 0.0f : uniform(0.0, 5.0);
            in.facing = Draw::closed(rng, 0, 5) == 0 ? -1.0f : 1.0f;
            in.velX = uniform(-4.0, 4.0);
            in.velY = uniform(-8.0, 8.0);
            in.crouch = Draw::closed(rng, 0, 9) == 0;
            in.leaping = Draw::boolean(rng);
            in.halfCrouch = Draw::closed(rng, 0, 9) == 0;
            in.expression = static_cast<Expression>(Draw::closed(rng, 0, 16));
            if (Draw::boolean(rng)) in.lookTarget = glm::vec3(uniform(-2.0, 2.0), uniform(-2.0, 2.0), uniform(-2.0, 2.0));
            in.steadyGaze = Draw::boolean(rng);
            in.mood = static_cast<Mood>(Draw::closed(rng, 0, 5));
            in.prefersLoaf = Draw::boolean(rng);
            in.talking = Draw::closed(rng, 0, 4) == 0;
            in.sway = uniform(-1.0, 1.0);
            in.tap = uniform(0.0, 1.0);
            in.reduceMotion = Draw::closed(rng, 0, 4) == 0;
            in.rootLift = uniform(-0.1, 0.1);
            in.quickTurn = Draw::closed(rng, 0, 3) == 0;
            in.moving = Draw::boolean(rng);
            in.petted = uniform(0.0, 1.0);
        }
        // When the draw from 0 to 9 lands on 0, the frame length is random from 0 to 0.2 s, zero
        // included; otherwise it is one 60 Hz frame.
        const float dt = Draw::closed(rng, 0, 9) == 0 ? uniform(0.0, 0.2) : kFrame;
        a.update(dt, in);
        // Landings and snaps to a random clip arrive on random frames, outside the normal flow of
        // update.
        if (Draw::closed(rng, 0, 200) == 0) a.noteLanding(uniform(0.0, 3.0));
        if (Draw::closed(rng, 0, 500) == 0) a.snap(static_cast<CatClip>(Draw::closed(rng, 0, 34)), in.facing);
        ASSERT_EQ(firstNonFinite(a.pose), "") << "frame " << frame;
        ASSERT_TRUE(std::isfinite(a.yaw)) << "frame " << frame;
        ASSERT_TRUE(std::isfinite(a.travelFactor()));
        if (frame % 5 == 0) {
            // The skeleton solve is checked only every fifth frame, and every component of every
            // dual quaternion must be finite.
            const CatSkeleton skeleton = CatRig::solve(a.pose, a.yaw, 0.0f, CatBuild::adult());
            for (const glm::vec4& q : skeleton.dual)
                ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))
                    << "frame " << frame;
        }
    }
}

TEST(PublicSurface, SmokeAsTheActorUsesIt) {
    CatAnimator a(7);
    a.snap(CatClip::stand, 1);
    CatInputs inputs;
    a.update(1 / 60.f, inputs);
    // The pelvis spring's position and the chest spring's velocity are written directly between
    // updates, and the next update must still leave the clip as stand with full travel.
    a.pelvisP.x.y -= 0.01f;
    a.chestP.v.y = -1.0f;
    a.update(1 / 60.f, inputs);
    EXPECT_EQ(a.clip, CatClip::stand);
    EXPECT_EQ(a.travelFactor(), 1.0f);
    // A default-constructed animator must also give a finite pose, and after one frame its clock
    // may be anywhere from 0 to 100.1 s.
    CatAnimator unseeded;
    unseeded.update(1 / 60.f, inputs);
    EXPECT_EQ(firstNonFinite(unseeded.pose), "");
    EXPECT_GE(unseeded.time, 0.0);
    EXPECT_LE(unseeded.time, 100.1);
}

}  // namespace
