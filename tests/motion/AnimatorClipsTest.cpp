/*
 * Tests clip selection, blend timing, per-clip poses, snapping and the rise from resting clips in
 * the cat animator. The ClipChoice suite gives each row a fresh AnimatorState seeded with 1 and
 * default CatInputs. The row mutates them, and chooseClip's result is compared by name; rows come
 * in pairs on each side of a threshold, so the rules' order and boundaries are pinned. The
 * remaining tests step a CatAnimator with update at kFrame, directly or through runFor, and
 * inspect its state and pose.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AnimatorTestUtil.h"
#include "motion/AnimatorClips.h"
#include "motion/MotionMath.h"

namespace {

using C = CatClip;

// One parameter row: a name used when printing and in the generated test name, a setter that edits
// state and inputs from their defaults, and the clip expected back.
struct ChoiceRow {
    std::string name;
    std::function<void(AnimatorState&, CatInputs&)> set;
    CatClip expected;
};

// gtest uses this to print the parameter on failure; without it a row would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const ChoiceRow& row) { return out << row.name; }

class ClipChoice : public testing::TestWithParam<ChoiceRow> {};

// Clips are compared through catClipName so that a failure shows readable names instead of enum
// integers.
TEST_P(ClipChoice, PicksTheClip) {
    AnimatorState s(1);
    CatInputs in;
    GetParam().set(s, in);
    EXPECT_EQ(catClipName(AnimatorClips::chooseClip(s, in)), catClipName(GetParam().expected));
}

using S = AnimatorState;
using I = CatInputs;

INSTANTIATE_TEST_SUITE_P(
    Rules, ClipChoice,
    testing::Values(
        ChoiceRow{"held", [](S&, I& in) { in.motion = Motion::held; in.requestedClip = C::eat; }, C::dangle},
        ChoiceRow{"turning", [](S& s, I& in) { s.turnElapsed = 0.0f; in.requestedClip = C::sit; }, C::stand},
        ChoiceRow{"turningCrouched", [](S& s, I& in) { s.turnElapsed = 0.0f; in.crouch = true; }, C::crouch},
        ChoiceRow{"rising", [](S& s, I& in) { s.riseLeft = 0.3f; in.speed = 1.0f; }, C::stand},
        ChoiceRow{"risingCrouched", [](S& s, I& in) { s.riseLeft = 0.3f; in.crouch = true; }, C::crouch},
        ChoiceRow{"turningInTheAir", [](S& s, I& in) { s.turnElapsed = 0.0f; in.motion = Motion::airborne; }, C::fall},
        ChoiceRow{"stalkTooSlow", [](S&, I& in) { in.requestedClip = C::stalk; in.speed = 0.02f; }, C::wiggle},
        ChoiceRow{"stalk", [](S&, I& in) { in.requestedClip = C::stalk; in.speed = 0.03f; }, C::stalk},
        ChoiceRow{"requested", [](S&, I& in) { in.requestedClip = C::groom; in.speed = 3.0f; }, C::groom},
        ChoiceRow{"clinging", [](S&, I& in) { in.motion = Motion::clinging; }, C::sit},
        ChoiceRow{"leaping", [](S&, I& in) { in.motion = Motion::airborne; in.leaping = true; }, C::air},
        ChoiceRow{"dropping", [](S&, I& in) { in.motion = Motion::airborne; }, C::fall},
        ChoiceRow{"crouch", [](S&, I& in) { in.crouch = true; in.speed = 1.0f; }, C::crouch},
        ChoiceRow{"halfCrouch", [](S&, I& in) { in.halfCrouch = true; }, C::crouch},
        ChoiceRow{"landing", [](S& s, I&) { s.landStrength = 1.0f; s.landTime = 0.59f; }, C::land},
        ChoiceRow{"landed", [](S& s, I&) { s.landStrength = 1.0f; s.landTime = 0.61f; }, C::stand},
        ChoiceRow{"speed0.05", [](S&, I& in) { in.speed = 0.05f; }, C::stand},
        ChoiceRow{"speed0.051", [](S&, I& in) { in.speed = 0.051f; }, C::gait},
        ChoiceRow{"speed1.85", [](S&, I& in) { in.speed = 1.85f; }, C::gait},
        ChoiceRow{"speed1.851", [](S&, I& in) { in.speed = 1.851f; }, C::gallop},
        ChoiceRow{"movingIdle", [](S& s, I& in) { s.idleTime = 20.0f; in.moving = true; }, C::stand},
        ChoiceRow{"mehLoafs", [](S& s, I& in) { s.idleTime = 9.01f; in.mood = Mood::meh; }, C::loaf},
        ChoiceRow{"mehSitsFirst", [](S& s, I& in) { s.idleTime = 8.99f; in.mood = Mood::meh; }, C::sit},
        ChoiceRow{"prefersLoaf", [](S& s, I& in) { s.idleTime = 9.01f; in.prefersLoaf = true; }, C::loaf},
        ChoiceRow{"sadSulks", [](S& s, I& in) { s.idleTime = 1.01f; in.mood = Mood::sad; }, C::sulk},
        ChoiceRow{"miserableSulks", [](S& s, I& in) { s.idleTime = 1.01f; in.mood = Mood::miserable; }, C::sulk},
        ChoiceRow{"sadStandsFirst", [](S& s, I& in) { s.idleTime = 0.99f; in.mood = Mood::sad; }, C::stand},
        ChoiceRow{"contentStands", [](S& s, I&) { s.idleTime = 2.19f; }, C::stand},
        ChoiceRow{"contentSits", [](S& s, I&) { s.idleTime = 2.21f; }, C::sit},
        ChoiceRow{"restlessSitsSoon", [](S& s, I&) { s.idleTime = 0.21f; s.variation = -1.0f; }, C::sit},
        ChoiceRow{"calmSitsLate", [](S& s, I&) { s.idleTime = 4.19f; s.variation = 1.0f; }, C::stand}),
    [](const testing::TestParamInfo<ChoiceRow>& info) {
        // gtest test names allow only letters, digits and underscores, so a dot as in speed0.05
        // becomes an underscore.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '.') c = '_';
        return name;
    });

// blendDuration takes the target clip first and the source second. The seconds are compared
// exactly, so any change to a table entry shows up.
TEST(ClipBlend, Durations) {
    struct Row {
        CatClip to, from;
        float seconds;
    };
    const Row rows[] = {
        {C::stand, C::sit, 0.5f},   {C::stand, C::scratch, 0.5f}, {C::stand, C::loaf, 0.62f},
        {C::stand, C::sleep, 0.82f}, {C::stand, C::roll, 0.82f},  {C::stand, C::gait, 0.42f},
        {C::stand, C::eat, 0.4f},   {C::gait, C::gallop, 0.3f},   {C::gait, C::sleep, 0.55f},
        {C::stalk, C::stand, 0.28f}, {C::air, C::climb, 0.45f},    {C::air, C::stand, 0.16f},
        {C::fall, C::dangle, 0.5f}, {C::fall, C::air, 0.2f},      {C::land, C::fall, 0.08f},
        {C::sprawl, C::stand, 0.95f}, {C::dizzy, C::fall, 0.4f},  {C::sleep, C::loaf, 1.3f},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(AnimatorClips::blendDuration(r.to, r.from), r.seconds)
            << catClipName(r.to) << " from " << catClipName(r.from);
    }
}

// Snapping to sit and then making one update with a stand request switches the clip and sets
// blendTime to 0.5. blend must then reach exactly 1.0 within one and a half frames of 0.5 s.
// reached is t plus one kFrame to count the update made before runFor.
TEST(ClipBlend, ReachesOneAfterItsDuration) {
    CatAnimator a(3);
    a.snap(C::sit, 1.0f);
    CatInputs in = requesting(C::stand);
    a.update(kFrame, in);
    ASSERT_EQ(a.clip, C::stand);
    EXPECT_EQ(a.state().blendTime, 0.5f);
    EXPECT_TRUE(a.isBusy());
    float reached = -1.0f;
    runFor(a, in, 1.0f, [&](float t) {
        if (reached < 0.0f && a.state().blend == 1.0f) reached = t + kFrame;
    });
    EXPECT_NEAR(reached, 0.5f, 1.5f * kFrame);
}

// yawn and sulk are built on sit: yawn offsets sit's head and sets mouth and eyes, and sulk fixes
// the head and lowers the chest by 0.03. The timed clips receive s.clipTime, 0.7, as their second
// argument. scratch also takes facing and rear takes tap, and halfCrouch makes crouch use a depth
// of 0.4.
TEST(ClipPose, VariantsOfSitAndTheTimedClips) {
    AnimatorState s(5);
    s.clipTime = 0.7f;
    const float t = 12.5f;
    CatInputs in;
    const CatPose sit = CatClips::sit(t);

    const CatPose yawn = AnimatorClips::clipPose(C::yawn, in, s, t);
    EXPECT_EQ(yawn.head, sit.head + glm::vec3(-0.02f, 0.02f, 0.0f));
    EXPECT_EQ(yawn.mouth, 1.0f);
    EXPECT_EQ(yawn.eyeOpen, 0.08f);
    EXPECT_EQ(yawn.tail, sit.tail);

    const CatPose sulk = AnimatorClips::clipPose(C::sulk, in, s, t);
    EXPECT_EQ(sulk.head, glm::vec3(0.17f, 0.53f, 0.0f));
    EXPECT_EQ(sulk.chest.y, sit.chest.y - 0.03f);
    EXPECT_EQ(sulk.lf, sit.lf);

    const CatPose attentive = AnimatorClips::clipPose(C::attentive, in, s, t);
    EXPECT_EQ(attentive.pupil, 0.55f);
    EXPECT_EQ(attentive.earL, 0.3f);

    EXPECT_EQ(AnimatorClips::clipPose(C::stretch, in, s, t), CatClips::stretch(t, 0.7f));
    in.facing = -1.0f;
    EXPECT_EQ(AnimatorClips::clipPose(C::scratch, in, s, t), CatClips::scratch(t, 0.7f, -1.0f));
    in.tap = 0.5f;
    EXPECT_EQ(AnimatorClips::clipPose(C::rear, in, s, t), CatClips::rear(t, 0.5f));
    in.halfCrouch = true;
    EXPECT_EQ(AnimatorClips::clipPose(C::crouch, in, s, t), CatClips::crouch(0.4f, t));
}

// Every clip index from 0 to kCatClipCount - 1 is posed with a mid-landing state at a late time.
// Any non-empty result from firstNonFinite fails and is reported with the clip name.
TEST(ClipPose, EveryClipGivesAFinitePose) {
    AnimatorState s(5);
    s.phase = 3.3f;
    s.landTime = 0.2f;
    s.landStrength = 0.5f;
    for (std::size_t i = 0; i < kCatClipCount; ++i) {
        const auto clip = static_cast<CatClip>(i);
        EXPECT_EQ(firstNonFinite(AnimatorClips::clipPose(clip, CatInputs(), s, 40.0f)), "") << catClipName(clip);
    }
}

// Snapping to sit with facing -1 gives yaw pi - 0.66, and the second check pins that float value
// exactly. Snap also sets blend to 1, turns planted feet off and sets the pose to sit at the clip
// clock of the current time.
TEST(Snap, SetsClipYawAndBlendAtOnce) {
    CatAnimator a(9);
    a.snap(C::sit, -1.0f);
    EXPECT_EQ(a.yaw, kPi - 0.66f);
    EXPECT_EQ(a.yaw, 2.4815924f);
    EXPECT_EQ(a.state().blend, 1.0f);
    EXPECT_EQ(a.clip, C::sit);
    EXPECT_FALSE(a.state().feetActive);
    EXPECT_EQ(a.state().footMode, FootMode::planted);
    EXPECT_EQ(a.pose, CatClips::sit(clipClock(a.time)));
    EXPECT_EQ(a.pelvisP.x, a.pose.pelvis);
    EXPECT_EQ(a.state().lastFacing, -1.0f);
}

// Snap must leave the time, the idle clock, puff and clipChanged untouched. The one-second run
// with an angry face first gives these fields values to compare.
TEST(Snap, LeavesClocksAndFaceAlone) {
    CatAnimator a(9);
    CatInputs in;
    in.expression = Expression::angry;
    runFor(a, in, 1.0f);
    const double time = a.time;
    const float idle = a.state().idleTime;
    const float puff = a.state().puff;
    const bool changed = a.state().clipChanged;
    a.snap(C::loaf, 1.0f);
    EXPECT_EQ(a.time, time);
    EXPECT_EQ(a.state().idleTime, idle);
    EXPECT_EQ(a.state().puff, puff);
    EXPECT_EQ(a.state().clipChanged, changed);
}

// The rise rows: a resting cat that starts to move stands first, and does not travel.
TEST(Rise, RestingCatStandsBeforeItWalks) {
    // Each row pairs a resting clip with how long the cat stands before it travels: 0.5 s from sit
    // or groom, 0.85 s from sleep or sprawl and 0.65 s from loaf or knead. Until travelFactor
    // leaves 0, the clip must be stand with no travel. First travel comes at row.seconds plus one
    // frame, within about one frame, and gait starts on that same frame.
    struct Row {
        CatClip rest;
        float seconds;
    };
    for (const Row& row : {Row{C::sit, 0.5f}, Row{C::groom, 0.5f}, Row{C::sleep, 0.85f}, Row{C::sprawl, 0.85f},
                           Row{C::loaf, 0.65f}, Row{C::knead, 0.65f}}) {
        SCOPED_TRACE(catClipName(row.rest));
        CatAnimator a(4);
        a.snap(row.rest, 1.0f);
        CatInputs in;
        in.moving = true;
        in.speed = 0.6f;
        float firstTravel = -1.0f;
        float firstWalk = -1.0f;
        runFor(a, in, 2.0f, [&](float t) {
            if (firstTravel < 0.0f && a.travelFactor() > 0.0f) firstTravel = t;
            if (firstWalk < 0.0f && a.clip == C::gait) firstWalk = t;
            if (firstTravel < 0.0f) {
                EXPECT_EQ(a.clip, C::stand) << t;
                EXPECT_EQ(a.travelFactor(), 0.0f);
            }
        });
        EXPECT_NEAR(firstTravel, row.seconds + kFrame, 1.01f * kFrame);
        EXPECT_EQ(firstWalk, firstTravel);
    }
}

// reduceMotion skips the rise, so a single frame goes straight to gait at full travel.
TEST(Rise, ReduceMotionMovesOffAtOnce) {
    CatAnimator a(4);
    a.snap(C::sit, 1.0f);
    CatInputs in;
    in.moving = true;
    in.speed = 0.6f;
    in.reduceMotion = true;
    a.update(kFrame, in);
    EXPECT_EQ(a.clip, C::gait);
    EXPECT_EQ(a.travelFactor(), 1.0f);
}

}  // namespace
