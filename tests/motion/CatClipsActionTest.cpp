/*
 * Checks the action clips of the CatClips library as pure functions of time. It tests facts that
 * must hold bit for bit at several times, reference values at chosen times, a 20 s sweep of every
 * clip for finite values and bounds, and the timelines of the clock-driven clips scratch, stretch,
 * arch, shake and roll. Many checks build a clip's expected pose from another clip, usually sit,
 * stand, crouch or sprawl, and compare the fields the action leaves alone. Helpers compute the
 * scratch envelope by hand and list each clip as a lambda of t and, for timed clips, a clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MotionTestUtil.h"
#include "PoseFields.h"
#include "motion/CatClips.h"
#include "motion/CatNoise.h"
#include "motion/MotionMath.h"

namespace {

using MotionMath::smooth;

// Sample times, from the start through fractional seconds to nearly 20 s.
const float kTimes[] = {0.0f, 0.37f, 1.0f, 5.25f, 19.9f};

// The lean of a scratch with both envelope terms factored out, for checking by hand.
float scratchEnvelope(float clock) { return smooth(clock, 0.2f, 0.55f) * (1.0f - smooth(clock, 2.4f, 2.9f)); }

// A named fact and a predicate over t, so a failure reports which fact broke and at which time.
struct Invariance {
    std::string fact;
    std::function<bool(float t)> holds;
};

// Each row is a fact that must hold bit for bit at every t of kTimes.
TEST(ActionClips, Invariance) {
    // Reference poses at t = 0; squat and the untapped rear must equal them at every sample time.
    const CatPose squat0 = CatClips::squat(0.0f);
    const CatPose rear0 = CatClips::rear(0.0f, 0.0f);
    const std::vector<Invariance> rows = {
        {"squat does not move", [&](float t) { return CatClips::squat(t) == squat0; }},
        {"rear does not move", [&](float t) { return CatClips::rear(t, 0.0f) == rear0; }},
        {"rear's tap moves only the right fore paw",
         [&](float t) {
             CatPose tapped = CatClips::rear(t, 0.8f);
             // The tap must change the right fore leg, and once that leg is put back the pose must
             // equal the untapped rear exactly.
             const bool moved = tapped.rf != rear0.rf;
             tapped.rf = rear0.rf;
             return moved && tapped == rear0;
         }},
        {"wiggle keeps the crouch it does not name",
         [](float t) {
             const CatPose w = CatClips::wiggle(t);
             // The wiggle is crouch at 0.82 with only these fields replaced. Everything else must
             // match bit for bit, and the head must sit exactly 0.03 further along x.
             CatPose expected = CatClips::crouch(0.82f, t);
             expected.pelvis.z = w.pelvis.z;
             expected.pelvisRoll = w.pelvisRoll;
             expected.pelvisYaw = w.pelvisYaw;
             expected.head.x = w.head.x;
             expected.lh.foot.y = w.lh.foot.y;
             expected.rh.foot.y = w.rh.foot.y;
             expected.pupil = w.pupil;
             expected.tail = w.tail;
             return w == expected && w.head.x == CatClips::crouch(0.82f, t).head.x + 0.03f;
         }},
        {"groom keeps the sit's pelvis", [](float t) { return CatClips::groom(t).pelvis == CatClips::sit(t).pelvis; }},
        {"groove keeps the sit's pelvis",
         [](float t) { return CatClips::groove(t).pelvis == CatClips::sit(t).pelvis; }},
        {"bat keeps the sit's pelvis", [](float t) { return CatClips::bat(t).pelvis == CatClips::sit(t).pelvis; }},
        {"groom and bat keep the sit's chest",
         [](float t) {
             return CatClips::groom(t).chest == CatClips::sit(t).chest &&
                    CatClips::bat(t).chest == CatClips::sit(t).chest;
         }},
    };
    for (const Invariance& row : rows) {
        // Every fact is tried at every time, so one failing row does not hide the others.
        for (float t : kTimes) EXPECT_TRUE(row.holds(t)) << row.fact << " at t " << t;
    }
}

TEST(ActionClips, ReferenceValues) {
    const CatPose rear = CatClips::rear(3.0f, 0.0f);
    // At t = 3 the rear holds the right fore paw 0.03 higher than the left: 0.69 against 0.66.
    EXPECT_NEAR(rear.rf.foot.y, 0.69f, 1e-6f);
    EXPECT_NEAR(rear.lf.foot.y, 0.66f, 1e-6f);
    EXPECT_NEAR(rear.rf.foot.y - rear.lf.foot.y, 0.03f, 1e-6f);
    const CatPose reach = CatClips::rear(3.0f, 1.0f);
    // A full tap moves the right fore paw to one fixed reach point.
    expectNear(reach.rf.foot, {0.47f, 0.74f, 0.07f}, 1e-6f, "rear tap 1");

    const CatPose hiss = CatClips::hiss(2.0f);
    EXPECT_EQ(hiss.furPuff, 2.2f);
    // Hiss sets the fur to 2.2 and the pupil to 0.16, the lowest value any clip may reach in the
    // sweep below.
    EXPECT_EQ(hiss.pupil, 0.16f);
    // Paws named by x only keep the rest pose's height and spread.
    const CatPose rest;
    // A default pose supplies the z spread for paws whose clip sets only x and height.
    expectNear(hiss.lf.foot, {0.24f, 0.0f, rest.lf.foot.z}, 0.0f, "hiss lf");
    expectNear(hiss.rh.foot, {-0.14f, 0.0f, rest.rh.foot.z}, 0.0f, "hiss rh");

    const CatPose eat = CatClips::eat(0.0f);
    EXPECT_EQ(eat.mouth, 0.25f);  // sin 0: the least opening
    // Eating spreads the fore paws to z ±0.075 and keeps their resting x.
    expectNear(eat.lf.foot, {rest.lf.foot.x, 0.0f, -0.075f}, 0.0f, "eat lf");
    expectNear(eat.rf.foot, {rest.rf.foot.x, 0.0f, 0.075f}, 0.0f, "eat rf");

    // Where the treading sine is 0 both fore paws are down.
    for (const CatPose& p : {CatClips::knead(0.0f), CatClips::dig(0.0f)}) {
        EXPECT_EQ(p.lf.foot.y, 0.0f);
        EXPECT_EQ(p.rf.foot.y, 0.0f);
    }
    // A quarter period in, one paw is at its top and the other flat.
    const CatPose knead = CatClips::knead(kPi / 15.0f);
    // π/15 is the knead's quarter period and 3π/40 the dig's, so the two tread at different rates,
    // and the dig lifts the right paw first where the knead lifts the left.
    EXPECT_NEAR(knead.lf.foot.y, 0.05f, 1e-6f);
    EXPECT_EQ(knead.rf.foot.y, 0.0f);
    const CatPose dig = CatClips::dig(3.0f * kPi / 40.0f);
    EXPECT_EQ(dig.lf.foot.y, 0.0f);
    EXPECT_NEAR(dig.rf.foot.y, 0.05f, 1e-6f);
    EXPECT_NEAR(dig.rf.foot.x, 0.44f, 1e-6f);

    // The groove rides on the sit's own head and pitch.
    const float t = 2.3f;
    const CatPose sit = CatClips::sit(t);
    const CatPose groove = CatClips::groove(t);
    // The groove bobs the sit's head up by 0.014 at 6.2 rad/s and sideways by 0.02 at half that
    // rate, and nods its pitch by 0.05 with the cosine of the faster rate.
    expectNear(groove.head,
               {sit.head.x, sit.head.y + 0.014f * std::sin(6.2f * t), sit.head.z + 0.02f * std::sin(3.1f * t)},
               1e-7f, "groove head");
    EXPECT_NEAR(groove.headPitch, sit.headPitch + 0.05f * std::cos(6.2f * t), 1e-7f);
}

// Every clip of the library, swept over time; the timed ones get their clock as well.
struct SweptClip {
    std::string name;
    std::function<CatPose(float t, float clock)> pose;
};

std::vector<SweptClip> everyClip() {
    using namespace CatClips;
    // Walk, trot and stalk all call gait and differ in phase rate and speed, with stalk passing 1
    // as the last argument. Land and air get fmod-folded progress arguments, so their progress
    // keeps cycling through the sweep.
    return {
        {"stand", [](float t, float) { return stand(t); }},
        {"sit", [](float t, float) { return sit(t); }},
        {"crouch", [](float t, float) { return crouch(1.0f, t); }},
        {"sprawl", [](float t, float) { return sprawl(t); }},
        {"loaf", [](float t, float) { return loaf(t); }},
        {"sleep", [](float t, float) { return sleep(t); }},
        {"walk", [](float t, float) { return gait(1.3f * t, 0.6f, t, 0.0f); }},
        {"trot", [](float t, float) { return gait(1.9f * t, 1.8f, t, 0.0f); }},
        {"stalk", [](float t, float) { return gait(0.8f * t, 0.3f, t, 1.0f); }},
        {"gallop", [](float t, float) { return gallop(1.6f * t, 2.6f, t); }},
        {"climb", [](float t, float) { return climb(1.5f * t, t); }},
        // The rise sweeps from rising fast to falling fast every 2 s.
        {"air", [](float t, float) { return air(1.0f - std::fmod(t, 2.0f), t); }},
        {"fall", [](float t, float) { return fall(t); }},
        {"flying", [](float t, float) { return flying(t); }},
        {"land", [](float t, float) { return land(std::fmod(t, 1.0f), std::fmod(0.3f * t, 1.0f), t); }},
        {"dangle", [](float t, float) { return dangle(t, std::sin(3.7f * t)); }},
        {"eat", [](float t, float) { return eat(t); }},
        {"knead", [](float t, float) { return knead(t); }},
        {"dig", [](float t, float) { return dig(t); }},
        {"squat", [](float t, float) { return squat(t); }},
        {"sniff", [](float t, float) { return sniff(t); }},
        {"hiss", [](float t, float) { return hiss(t); }},
        {"rear", [](float t, float) { return rear(t, 0.0f); }},
        {"dizzy", [](float t, float) { return dizzy(t); }},
        {"wiggle", [](float t, float) { return wiggle(t); }},
        {"groom", [](float t, float) { return groom(t); }},
        {"groove", [](float t, float) { return groove(t); }},
        {"bat", [](float t, float) { return bat(t); }},
        {"scratch near", [](float t, float clock) { return scratch(t, clock, 1.0f); }},
        {"scratch far", [](float t, float clock) { return scratch(t, clock, -1.0f); }},
        {"stretch", [](float t, float clock) { return stretch(t, clock); }},
        {"arch", [](float t, float clock) { return arch(t, clock); }},
        {"roll", [](float t, float clock) { return roll(t, clock); }},
        {"shake", [](float t, float clock) { return shake(t, clock); }},
    };
}

TEST(ActionClips, ContactAndExtremesSweep) {
    // The tail has 12 entries.
    static_assert(std::tuple_size_v<CatTail> == 12);
    for (const SweptClip& clip : everyClip()) {
        SCOPED_TRACE(clip.name);
        const bool treading = clip.name == "knead" || clip.name == "dig";
        // Each clip is sampled 1201 times, every 60 Hz frame of 20 s, with the clock folded into
        // [0, 6) so the timed clips pass through their windows more than once.
        for (int frame = 0; frame <= 20 * 60; ++frame) {
            const float t = static_cast<float>(frame) / 60.0f;
            const float clock = std::fmod(t, 6.0f);
            const CatPose p = clip.pose(t, clock);
            bool finite = true;
            visitPoseFields(p, [&](const std::string& field, float v) {
                if (!std::isfinite(v)) {
                    ADD_FAILURE() << field << " at t " << t;
                    finite = false;
                }
            });
            ASSERT_TRUE(finite);
            if (clip.name == "hiss") {
                // Hiss holds the fur at exactly 2.2; every other clip must keep it between 1 and
                // 1.3.
                ASSERT_EQ(p.furPuff, 2.2f) << t;
            } else {
                ASSERT_GE(p.furPuff, 1.0f) << t;
                ASSERT_LE(p.furPuff, 1.3f + 1e-6f) << t;
            }
            ASSERT_GE(p.pupil, 0.16f) << t;
            if (treading) {
                // Knead and dig must never have both fore paws off the ground at once.
                ASSERT_FALSE(p.lf.foot.y > 0.0f && p.rf.foot.y > 0.0f) << t;
            }
            if (clip.name == "eat") {
                ASSERT_GE(p.mouth, 0.25f) << t;
            }
        }
    }
}

TEST(ActionClips, ScratchMirrors) {
    const float t = 4.2f;
    const CatPose sit = CatClips::sit(t);
    for (float clock : {0.4f, 1.0f, 1.7f, 2.6f}) {
        SCOPED_TRACE(clock);
        const float e = scratchEnvelope(clock);
        // e is the envelope, and j is the fast scratch, a 46 rad/s sine scaled by e.
        const float j = std::sin(46.0f * clock) * e;
        const CatPose a = CatClips::scratch(t, clock, 1.0f);
        const CatPose b = CatClips::scratch(t, clock, -1.0f);
        struct Side {
            const CatPose& pose;
            float near;
            const CatLeg& leg;
            const CatLeg& still;
            const CatLeg& sitStill;
        };
        for (const Side& side : {Side{a, 1.0f, a.rh, a.lh, sit.lh}, Side{b, -1.0f, b.lh, b.rh, sit.rh}}) {
            // near is +1 for the right hind leg and -1 for the left. The raised leg follows the
            // envelope in spread, height and fold, and the other hind leg stays exactly the sit's.
            EXPECT_NEAR(side.leg.foot.z, side.near * (0.095f + 0.04f * e), 1e-6f);
            EXPECT_NEAR(side.leg.foot.y, 0.46f * e + 0.03f * j, 1e-6f);
            EXPECT_NEAR(side.leg.fold, 1.32f - 1.5f * e, 1e-6f);
            EXPECT_EQ(side.leg.swing, -1.0f);
            EXPECT_EQ(side.still, side.sitStill);
        }
        // The leg's place and the body's lean mirror; the quick scratch itself does not.
        EXPECT_EQ(a.rh.foot.x, b.lh.foot.x);
        // Height and x match between the two sides and z flips sign, so the raised leg is a mirror
        // image.
        EXPECT_EQ(a.rh.foot.y, b.lh.foot.y);
        EXPECT_EQ(a.rh.foot.z, -b.lh.foot.z);
        const float lean[][3] = {
            {a.pelvisRoll, b.pelvisRoll, sit.pelvisRoll},
            {a.chestRoll, b.chestRoll, sit.chestRoll},
            {a.chest.z, b.chest.z, sit.chest.z},
            {a.headYaw, b.headYaw, sit.headYaw},
            {a.headRoll - 0.03f * j, b.headRoll - 0.03f * j, sit.headRoll},
        };
        for (const auto& row : lean) {
            // Each lean field's offset from the sit flips sign between sides. The head roll is
            // compared with the 0.03 j jitter removed, since that term has the same sign on both
            // sides. While e is above 0.5, each offset must also exceed 0.001.
            EXPECT_NEAR(row[0] - row[2], -(row[1] - row[2]), 1e-6f);
            if (e > 0.5f) {
                EXPECT_GT(std::abs(row[0] - row[2]), 1e-3f);
            }
        }
        // Scratching with the right leg rolls the pelvis above the sit's and moves the chest to
        // lower z.
        EXPECT_GT(a.pelvisRoll, sit.pelvisRoll);
        EXPECT_LT(a.chest.z, sit.chest.z);
    }
    // Fully raised, the paw is beside the head.
    const CatPose up = CatClips::scratch(t, 1.5f, 1.0f);
    EXPECT_NEAR(up.rh.foot.y, 0.46f + 0.03f * std::sin(46.0f * 1.5f), 1e-6f);
    // At full envelope the fold is 1.32 - 1.5 = -0.18.
    EXPECT_NEAR(up.rh.fold, -0.18f, 1e-6f);

    // Before the leg comes up and after it is back down, the pose is the sit's.
    for (float clock : {0.0f, 0.1f, 2.95f, 3.0f, 10.0f}) {
        for (float near : {1.0f, -1.0f}) {
            // Outside the envelope only the near leg's fold differs from the sit, set to 1.32 as
            // at e = 0; 0.1 comes before the rise at 0.2, and 2.95 after the fall ends at 2.9.
            CatPose expected = sit;
            (near > 0.0f ? expected.rh : expected.lh).fold = 1.32f;
            EXPECT_EQ(CatClips::scratch(t, clock, near), expected) << "clock " << clock << " near " << near;
        }
    }
}

TEST(ActionClips, StretchTimeline) {
    const float hindX = CatClips::hindX;
    for (float t : {0.0f, 3.3f}) {
        SCOPED_TRACE(t);
        const CatPose start = CatClips::stretch(t, 0.0f);
        // At clock 0 the stretch starts from fixed positions, whatever t is.
        expectNear(start.pelvis, {-0.33f, 0.47f, 0.0f}, 0.0f, "pelvis");
        expectNear(start.chest, {0.24f, 0.45f, 0.0f}, 0.0f, "chest");
        expectNear(start.head, {0.45f, 0.52f, 0.0f}, 0.0f, "head");
        EXPECT_EQ(start.lf.foot.x, 0.56f);
        EXPECT_EQ(start.rf.foot.x, 0.59f);
        EXPECT_EQ(start.mouth, 0.0f);
        EXPECT_EQ(start.eyeOpen, 1.0f);

        // q is the tremble, a noise sample that lowers the pelvis and raises the chest by the same
        // amount.
        const float q = 0.006f * catNoise(9.0f * t, 31.0f);
        const CatPose held = CatClips::stretch(t, 5.0f);
        expectNear(held.pelvis, {-0.42f, 0.34f - q, 0.0f}, 1e-6f, "pelvis");
        EXPECT_NEAR(held.pelvisPitch, 0.2f, 1e-6f);
        expectNear(held.chest, {0.3f, 0.4f + q, 0.0f}, 1e-6f, "chest");
        EXPECT_NEAR(held.chestPitch, -0.08f, 1e-6f);
        expectNear(held.head, {0.54f, 0.56f, 0.0f}, 1e-6f, "head");
        EXPECT_NEAR(held.headPitch, 0.34f, 1e-6f);
        for (const CatLeg* leg : {&held.lh, &held.rh}) {
            // Both hind feet end 0.04 behind hindX, which puts them at -0.33.
            EXPECT_NEAR(leg->foot.x, hindX - 0.04f, 1e-6f);
            EXPECT_NEAR(leg->foot.x, -0.33f, 1e-6f);
            EXPECT_EQ(leg->foot.y, 0.0f);
            EXPECT_EQ(leg->fold, 0.0f);
        }
        EXPECT_NEAR(held.lf.pawPitch, 0.12f, 1e-7f);
        EXPECT_NEAR(held.rf.pawPitch, 0.12f, 1e-7f);
        EXPECT_EQ(held.mouth, 0.0f);
        // The pose is already held at clock 4.95 and stays the same at 60.
        expectPoseNear(CatClips::stretch(t, 4.95f), held, 1e-6f);
        expectPoseNear(CatClips::stretch(t, 60.0f), held, 1e-6f);
    }

    // Held, only the tremble and the tail's curl still move with t.
    CatPose a = CatClips::stretch(1.0f, 5.0f);
    const CatPose b = CatClips::stretch(7.5f, 5.0f);
    // Held poses at two times differ only in the tremble heights and the tail, and only the tail's
    // x moves, not its y.
    EXPECT_NE(a.pelvis.y, b.pelvis.y);
    EXPECT_NE(a.tail[5].x, b.tail[5].x);
    for (std::size_t i = 0; i < a.tail.size(); ++i) EXPECT_EQ(a.tail[i].y, b.tail[i].y) << i;
    a.pelvis.y = b.pelvis.y;
    a.chest.y = b.chest.y;
    a.tail = b.tail;
    EXPECT_EQ(a, b);

    // Mid-way the hind legs stretch out in turn, the left first.
    const CatPose left = CatClips::stretch(2.0f, 3.5f);
    // The left hind leg is lifted at clock 3.5 while the right is down, and by 4.35 the order has
    // reversed.
    const CatPose right = CatClips::stretch(2.0f, 4.35f);
    EXPECT_GT(left.lh.foot.y, 0.09f);
    EXPECT_EQ(left.rh.foot.y, 0.0f);
    EXPECT_GT(right.rh.foot.y, 0.09f);
    EXPECT_EQ(right.lh.foot.y, 0.0f);
    EXPECT_NEAR(left.lh.fold, -1.1f, 1e-6f);
    // The yawn is widest between 1.1 and 1.5.
    EXPECT_NEAR(CatClips::stretch(2.0f, 1.3f).mouth, 0.6f, 1e-6f);
}

TEST(ActionClips, ArchDependsOnTOnlyThroughTheTailCurl) {
    for (float clock : {0.0f, 0.4f, 0.8f, 3.0f}) {
        // With the tail removed, two arch poses at very different t are equal at every clock
        // tested.
        CatPose a = CatClips::arch(0.5f, clock);
        const CatPose b = CatClips::arch(11.0f, clock);
        a.tail = b.tail;
        EXPECT_EQ(a, b) << clock;
    }
    const CatPose up = CatClips::arch(0.0f, 0.8f);
    // By clock 0.8 the arch has reached its final pose, the same as at clock 5.
    EXPECT_EQ(up, CatClips::arch(0.0f, 5.0f));
    expectNear(up.pelvis, {-0.23f, 0.52f, 0.0f}, 1e-6f, "pelvis");
    EXPECT_NEAR(up.lf.foot.x, CatClips::frontX - 0.05f, 1e-6f);
    EXPECT_NEAR(up.rh.foot.x, CatClips::hindX + 0.05f, 1e-6f);
}

TEST(ActionClips, ShakeIsAStandOutsideItsWindow) {
    for (float t : {0.0f, 2.7f}) {
        CatPose expected = CatClips::stand(t);
        expected.pelvisRoll = expected.pelvisYaw = 0.0f;
        expected.chestRoll = expected.chestYaw = 0.0f;
        expected.headYaw = expected.headRoll = 0.0f;
        // Before its window, at its end (0.85) and long after, the shake is the stand with roll
        // and yaw zeroed and a fixed tail.
        expected.tail = CatPose::tailForm(0.0f, 0.25f, 0.0f, 0.0f, 0.6f);
        for (float clock : {-0.1f, 0.85f, 1.0f, 30.0f}) EXPECT_EQ(CatClips::shake(t, clock), expected) << clock;
    }
    // In full swing the fur stands and the roll replaces the stand's own.
    const float clock = 0.3f;
    const CatPose p = CatClips::shake(2.7f, clock);
    // At clock 0.3 the fur stands at 1.3, the pelvis and chest shake with 62 rad/s sines at
    // different phases, and the pelvis sits 0.02 below the stand's.
    EXPECT_NEAR(p.furPuff, 1.3f, 1e-6f);
    EXPECT_NEAR(p.pelvisRoll, 0.2f * std::sin(62.0f * clock - 1.5f), 1e-6f);
    EXPECT_NEAR(p.chestYaw, 0.28f * std::sin(62.0f * clock - 0.7f), 1e-6f);
    EXPECT_NEAR(p.pelvis.y, CatClips::stand(2.7f).pelvis.y - 0.02f, 1e-6f);
}

TEST(ActionClips, RollStaysBetweenSideAndBack) {
    const CatPose start = CatClips::roll(0.0f, 0.0f);
    // At clock 0 the body roll is about -1.2238, and the head's z is 0.12 plus 0.14 times a term
    // in sin 1.2.
    EXPECT_NEAR(start.bodyRoll, -1.2238f, 1e-4f);
    EXPECT_NEAR(start.head.z, 0.12f + 0.14f * (0.5f - 0.5f * std::sin(1.2f)), 1e-6f);
    float lowest = 0.0f, highest = -10.0f;
    // Over 20 s at 60 Hz the body roll must stay within [-1.9, -1.2] and come within 0.001 of both
    // ends.
    for (int frame = 0; frame <= 60 * 20; ++frame) {
        const float clock = static_cast<float>(frame) / 60.0f;
        const CatPose p = CatClips::roll(1.5f, clock);
        ASSERT_GE(p.bodyRoll, -1.9f - 1e-6f) << clock;
        ASSERT_LE(p.bodyRoll, -1.2f + 1e-6f) << clock;
        lowest = std::min(lowest, p.bodyRoll);
        highest = std::max(highest, p.bodyRoll);
    }
    // It really rolls over: onto the back and back onto the side.
    EXPECT_LT(lowest, -1.899f);
    EXPECT_GT(highest, -1.201f);
    // What the roll does not name stays the sprawl's.
    const CatPose sprawl = CatClips::sprawl(1.5f);
    const CatPose p = CatClips::roll(1.5f, 2.0f);
    // Fields the roll leaves alone equal the sprawl's, and the pelvis is the sprawl's moved 0.03
    // along x.
    EXPECT_EQ(p.rollAxis, sprawl.rollAxis);
    EXPECT_EQ(p.headPitch, sprawl.headPitch);
    EXPECT_EQ(p.headYaw, sprawl.headYaw);
    EXPECT_EQ(p.earL, sprawl.earL);
    EXPECT_EQ(p.pupil, sprawl.pupil);
    EXPECT_EQ(p.pelvis.y, sprawl.pelvis.y);
    EXPECT_EQ(p.pelvis.x, sprawl.pelvis.x + 0.03f);
}

}  // namespace
