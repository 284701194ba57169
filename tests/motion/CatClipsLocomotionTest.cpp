/*
 * Checks the locomotion clips against expectations worked out here: duty, sweep and per-leg phase
 * offsets are restated locally, and gaitLeg shifts the stride phase so each leg can be sampled at
 * its own cycle phase. The parameterised GaitLeg suite runs every speed, stalk and leg combination
 * from gaitCases through three checks: continuity at lift-off and touch-down, foot speed matching
 * across touch-down, and the stance share of the cycle. Plain tests cover walk-to-trot phasing,
 * stalking, finiteness at extreme inputs, and the gallop, climb, air, land, dangle, fall and
 * flying clips.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "MotionTestUtil.h"
#include "motion/CatClips.h"
#include "motion/MotionMath.h"

namespace {

using namespace CatClips;

enum class Leg { lf, rf, lh, rh };
// Lists each leg once so loops and gaitCases visit all four in a fixed order.
const Leg kLegs[] = {Leg::lf, Leg::rf, Leg::lh, Leg::rh};

// Used both in failure messages and in generated test names, so each string must stay a valid
// identifier fragment.
const char* legName(Leg leg) {
    switch (leg) {
        case Leg::lf: return "lf";
        case Leg::rf: return "rf";
        case Leg::lh: return "lh";
        case Leg::rh: return "rh";
    }
    return "?";
}

bool isFront(Leg leg) { return leg == Leg::lf || leg == Leg::rf; }

// Returns a reference into p; gaitLeg applies it to a temporary pose but returns by value, so the
// leg is copied before that temporary is destroyed.
const CatLeg& legOf(const CatPose& p, Leg leg) {
    switch (leg) {
        case Leg::lf: return p.lf;
        case Leg::rf: return p.rf;
        case Leg::lh: return p.lh;
        case Leg::rh: return p.rh;
    }
    return p.lf;
}

// Stance share of the cycle: 0.64 up to speed 0.5 and 0.64 - 0.14 = 0.5 from speed 1.8 on, as
// DutyAtTheSpeedEnds checks.
float duty(float v) { return 0.64f - 0.14f * MotionMath::ramp(v, 0.5f, 1.8f); }

// Foot travel during stance, shortened by a fifth at full stalk; for v = 0.35 and k = 0 it is
// clamp(0.582) * 0.64 = 0.37248, and at k = 1 it is 0.8 of that, 0.297984.
float sweep(float v, float k) {
    return (1.0f - 0.2f * k) * MotionMath::clamp(0.4f + 0.52f * v, 0.4f, 1.1f) * duty(v);
}

// How far the leg's own cycle runs ahead of the stride phase.
float legOffset(Leg leg, float v) {
    // Blends the fore offsets from walk to trot: at walk lf is 0.73 and rf 0.23, at trot lf is 0.5
    // and rf 0.0, which puts rf in step with lh and lf half a cycle away, as FrontLegsWalkThenTrot
    // expects.
    const float trot = MotionMath::smooth(v, 1.15f, 1.7f);
    switch (leg) {
        case Leg::lf: return 0.73f - 0.23f * trot;
        case Leg::rf: return 0.23f - 0.23f * trot;
        case Leg::lh: return 0.0f;
        case Leg::rh: return 0.5f;
    }
    return 0.0f;
}

// The leg of gait(v, stalk) when its own cycle is at phi.
CatLeg gaitLeg(Leg leg, float phi, float v, float k) {
    // Subtracting the offset turns the leg's own phase back into stride phase, so phi = 0 is that
    // leg's touch-down whichever leg is chosen.
    return legOf(gait(phi - legOffset(leg, v), v, 3.0f, k), leg);
}

struct GaitCase {
    float speed;
    float stalk;
    Leg leg;
};

// Read in a failure's message; without it GoogleTest shows the case's bytes.
void PrintTo(const GaitCase& c, std::ostream* os) {
    *os << "speed " << c.speed << ", stalk " << c.stalk << ", leg " << legName(c.leg);
}

// Builds 3 speeds x 2 stalk values x 4 legs = 24 cases: 0.35 has the flat 0.64 duty, 1.8 is past
// both the trot blend and the duty ramp, and 1.0 lies on the duty ramp but still walks.
std::vector<GaitCase> gaitCases() {
    std::vector<GaitCase> cases;
    for (float v : {0.35f, 1.0f, 1.8f})
        for (float k : {0.0f, 1.0f})
            for (Leg leg : kLegs) cases.push_back({v, k, leg});
    return cases;
}

class GaitLeg : public testing::TestWithParam<GaitCase> {};

// A one-sided gap of eps avoids sampling exactly on the boundary, where either branch could be
// picked.
TEST_P(GaitLeg, FootIsContinuousAtLiftOffAndTouchDown) {
    const auto [v, k, leg] = GetParam();
    const float d = duty(v);
    const float s = sweep(v, k);
    const float base = isFront(leg) ? walkForeBase : walkHindBase;
    // Close to the boundary: the lift curve sin(pi s^0.72) is continuous but rises steeply.
    const float eps = 1e-6f;

    // Lift-off at phi = D: the stance ends and the swing starts at base - S/2.
    const CatLeg before = gaitLeg(leg, d - eps, v, k);
    // Swing reads -1 throughout stance and is non-negative once the paw leaves the ground, so the
    // two samples must fall on opposite sides.
    const CatLeg after = gaitLeg(leg, d + eps, v, k);
    EXPECT_EQ(before.swing, -1.0f);
    EXPECT_GE(after.swing, 0.0f);
    EXPECT_NEAR(before.foot.x, base - s / 2.0f, 1e-4f);
    EXPECT_NEAR(after.foot.x, base - s / 2.0f, 1e-4f);
    EXPECT_NEAR(before.pawPitch, isFront(leg) ? -0.4f : -0.45f, 1e-4f);
    EXPECT_NEAR(after.pawPitch, isFront(leg) ? -0.4f : -0.45f, 1e-4f);

    // Touch-down across the wrap: the swing ends and the stance starts at base + S/2.
    const CatLeg landing = gaitLeg(leg, 1.0f - eps, v, k);
    // eps and 1 - eps sit on either side of the wrap, since touch-down is where the cycle
    // restarts.
    const CatLeg planted = gaitLeg(leg, eps, v, k);
    EXPECT_NEAR(landing.foot.x, base + s / 2.0f, 1e-4f);
    EXPECT_NEAR(planted.foot.x, base + s / 2.0f, 1e-4f);
    EXPECT_NEAR(landing.foot.y, 0.0f, 1e-4f);
    // Exact zero here: the planted foot is on the ground itself, not merely near it.
    EXPECT_EQ(planted.foot.y, 0.0f);

    // Only the hind legs fold, tucking at lift-off and extending at touch-down; the fore legs keep
    // fold at zero throughout.
    if (!isFront(leg)) {
        EXPECT_NEAR(landing.fold, 0.3f, 1e-4f);
        EXPECT_NEAR(planted.fold, 0.3f, 1e-4f);
        EXPECT_NEAR(before.fold, -0.9f, 1e-4f);
        EXPECT_NEAR(after.fold, -0.9f, 1e-4f);
    } else {
        EXPECT_EQ(before.fold, 0.0f);
        EXPECT_EQ(after.fold, 0.0f);
    }
}

TEST_P(GaitLeg, SwingMeetsTheGroundAtStanceSpeed) {
    const auto [v, k, leg] = GetParam();
    // During stance the foot moves back by S over D of the cycle, so its phase speed is -S/D; for
    // v = 0.35 and k = 0 that is -0.37248 / 0.64 = -0.582.
    const float stanceSpeed = -sweep(v, k) / duty(v);
    const float h = 2e-3f;
    auto x = [&](float phi) { return gaitLeg(leg, phi, v, k).foot.x; };
    // Second-order one-sided differences on each side of touch-down (phi = 1 = 0).
    const float swingSide = (3.0f * x(0.0f) - 4.0f * x(1.0f - h) + x(1.0f - 2.0f * h)) / (2.0f * h);
    const float stanceSide = (-3.0f * x(0.0f) + 4.0f * x(h) - x(2.0f * h)) / (2.0f * h);
    // Tolerances are relative to the stance speed so the same check works for slow and fast cases.
    EXPECT_NEAR(stanceSide, stanceSpeed, 1e-3f * std::abs(stanceSpeed));
    EXPECT_NEAR(swingSide, stanceSpeed, 1e-3f * std::abs(stanceSpeed));

    // At lift-off the paw still drifts back at a tenth (fore) or a twentieth (hind) of it.
    const float d = duty(v);
    const float liftOff = (-3.0f * x(d) + 4.0f * x(d + h) - x(d + 2.0f * h)) / (2.0f * h);
    const float share = isFront(leg) ? 0.1f : 0.05f;
    // The tolerance is twice as loose here because the one-sided difference starts right at a
    // curve join.
    EXPECT_NEAR(liftOff, share * stanceSpeed, 2e-3f * std::abs(stanceSpeed));
}

TEST_P(GaitLeg, ShareOfTheCycleOnTheGroundIsTheDuty) {
    const auto [v, k, leg] = GetParam();
    const int n = 10000;
    int planted = 0;
    for (int i = 0; i < n; ++i) {
        const float phase = static_cast<float>(i) / static_cast<float>(n);
        // This samples stride phase with no leg offset; shifting phase does not change how much of
        // a whole cycle a leg spends planted.
        if (legOf(gait(phase, v, 0.0f, k), leg).swing == -1.0f) ++planted;
    }
    // With n = 10000 samples the tolerance of 2e-4 allows about two samples of miscount at the
    // stance edges.
    EXPECT_NEAR(static_cast<float>(planted) / static_cast<float>(n), duty(v), 2e-4f);
}

INSTANTIATE_TEST_SUITE_P(SpeedsStalksLegs, GaitLeg, testing::ValuesIn(gaitCases()),
                         [](const testing::TestParamInfo<GaitCase>& info) {
                             const GaitCase& c = info.param;
                             // Names must be unique and made only of letters, digits and
                             // underscores, so speed goes in as hundredths truncated to an integer
                             // and stalk as 0 or 1, giving names such as v100_stalk1_lh.
                             const std::string speed = std::to_string(static_cast<int>(c.speed * 100.0f));
                             const std::string stalk = std::to_string(static_cast<int>(c.stalk));
                             return "v" + speed + "_stalk" + stalk + "_" + legName(c.leg);
                         });

TEST(Gait, DutyAtTheSpeedEnds) {
    // EXPECT_EQ here requires the ramp to give exactly zero at and below speed 0.5, not just
    // something close.
    EXPECT_EQ(duty(0.25f), 0.64f);
    EXPECT_EQ(duty(0.5f), 0.64f);
    EXPECT_NEAR(duty(1.8f), 0.5f, 1e-7f);
    EXPECT_NEAR(duty(3.0f), 0.5f, 1e-7f);
}

TEST(Gait, FrontLegsWalkThenTrot) {
    for (int i = 0; i < 200; ++i) {
        // Phases start at -1 so negative stride phases are covered as well.
        const float phase = -1.0f + static_cast<float>(i) * 0.0137f;
        for (float v : {0.35f, 1.0f, 1.15f}) {
            // In walk, lh runs 0.73 behind lf, matching lf's walk offset; 1.15 is still where the
            // trot blend starts at zero.
            EXPECT_NEAR(gait(phase, v, 0.0f, 0.0f).lf.swing, gait(phase + 0.73f, v, 0.0f, 0.0f).lh.swing, 1e-5f)
                << "walk v " << v << " phase " << phase;
        }
        for (float v : {1.7f, 1.8f, 2.5f}) {
            EXPECT_NEAR(gait(phase, v, 0.0f, 0.0f).lf.swing, gait(phase + 0.5f, v, 0.0f, 0.0f).lh.swing, 1e-5f)
                << "trot v " << v << " phase " << phase;
            EXPECT_NEAR(gait(phase, v, 0.0f, 0.0f).rf.swing, gait(phase, v, 0.0f, 0.0f).lh.swing, 1e-5f)
                << "trot v " << v << " phase " << phase;
        }
    }
}

// Full stalk fixes the pupil at 0.82, lowers the pelvis by 0.13 and halves every foot's height, at
// every phase sampled.
TEST(Gait, StalkIsLowerShorterAndFlatter) {
    for (float v : {0.35f, 1.0f}) {
        for (int i = 0; i < 40; ++i) {
            const float phase = static_cast<float>(i) * 0.025f;
            const CatPose walk = gait(phase, v, 2.0f, 0.0f);
            const CatPose stalk = gait(phase, v, 2.0f, 1.0f);
            EXPECT_NEAR(stalk.pupil, 0.82f, 1e-6f);
            EXPECT_NEAR(stalk.pelvis.y - walk.pelvis.y, -0.13f, 1e-5f) << phase;
            for (Leg leg : kLegs) {
                EXPECT_NEAR(legOf(stalk, leg).foot.y, 0.5f * legOf(walk, leg).foot.y, 1e-6f) << legName(leg);
            }
        }
        // The sweep: how far a paw travels from touch-down to lift-off.
        const float d = duty(v);
        // Touch-down minus just before lift-off is the stance travel, so the stalk ratio should be
        // sweep's factor 1 - 0.2 = 0.8.
        auto travel = [&](float k) { return gaitLeg(Leg::lh, 0.0f, v, k).foot.x - gaitLeg(Leg::lh, d - 1e-6f, v, k).foot.x; };
        EXPECT_NEAR(travel(1.0f), 0.8f * travel(0.0f), 1e-4f);
    }
}

TEST(Gait, FiniteAtAnySpeed) {
    // Includes zero and very large speeds and a large phase, where clamps and wrapping must keep
    // every pose field finite.
    for (float v : {0.0f, 0.25f, 5.0f, 100.0f}) {
        for (float phase : {0.0f, 0.3f, 0.9f, 999.7f}) {
            visitPoseFields(gait(phase, v, 1.0f, 0.5f), [&](const std::string& name, float value) {
                EXPECT_TRUE(std::isfinite(value)) << name << " v " << v << " phase " << phase;
            });
        }
    }
}

TEST(Gallop, PeriodicAndIgnoresSpeedAndTime) {
    for (int i = 0; i < 160; ++i) {
        const float phase = -3.0f + static_cast<float>(i) * 0.0373f;
        const CatPose p = gallop(phase, 2.0f, 0.0f);
        SCOPED_TRACE(phase);
        expectPoseNear(gallop(phase + 1.0f, 2.0f, 0.0f), p, 1e-5f);
        // Exact equality shows that the speed and time arguments have no effect at all.
        EXPECT_EQ(gallop(phase, 0.1f, 55.0f), p);
    }
}

// Climb is compared with gait at speed 0.9 with the same phase and time: pelvis and chest are
// lowered, the hind legs are identical, and the head pitch is 0.9 - pi/2.
TEST(Climb, FacesUpTheWall) {
    const CatPose p = climb(0.3f, 4.0f);
    const CatPose walk = gait(0.3f, 0.9f, 4.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.headPitch, -0.6707963f);
    EXPECT_FLOAT_EQ(p.rootPitch, 1.5307963f);
    EXPECT_EQ(p.headPitch, 0.9f - kPi / 2.0f);
    EXPECT_NEAR(p.pelvis.y, walk.pelvis.y - 0.12f, 1e-6f);
    EXPECT_NEAR(p.chest.y, walk.chest.y - 0.07f, 1e-6f);
    EXPECT_EQ(p.lh, walk.lh);
}

TEST(Air, TimeFreeAndContinuousThroughTheTop) {
    // Air must give the same pose at any time value.
    for (float a : {-1.0f, -0.3f, 0.0f, 0.6f, 1.0f}) EXPECT_EQ(air(a, 0.0f), air(a, 17.5f)) << a;
    const CatPose up = air(1e-4f, 0.0f);
    const CatPose down = air(-1e-4f, 0.0f);
    float pitchUp = 0.0f, pitchDown = 0.0f;
    // The first four tail segments' pitches are summed on either side of a = 0 to check continuity
    // through the top of the arc.
    for (std::size_t i = 0; i < 4; ++i) pitchUp += up.tail[i].y, pitchDown += down.tail[i].y;
    EXPECT_NEAR(pitchUp, pitchDown, 1e-3f);
    EXPECT_NEAR(up.tail[0].y, 0.3f * 1.05f, 1e-4f);
    // At the top every weight is on the level shape.
    expectNear(air(0.0f, 0.0f).pelvis, CatBind::pelvis + glm::vec3(0.01f, 0.01f, 0.0f), 1e-6f);
}

// The pose land must reach at progress 1: the rest pose with only the head, head pitch, hind foot
// spread and tail changed.
CatPose landedPose() {
    CatPose p;
    p.head = {0.44f, 0.5f, 0.0f};
    p.headPitch = -0.1f;
    p.lh.foot.z = -0.06f;
    p.rh.foot.z = 0.06f;
    p.tail = CatPose::tailForm(0.0f, 0.3f, 0.0f, -0.15f, 0.6f);
    return p;
}

TEST(Land, EndsAtRestWithHeadAndTailSettled) {
    for (float impact : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(impact);
        expectPoseNear(land(1.0f, impact, 0.0f), landedPose(), 1e-6f);
    }
}

TEST(Land, ImpactStopsMatteringFromTwoThirds) {
    // 0.6666667 is the float nearest 2/3, where impact stops mattering.
    for (float p : {0.6666667f, 0.7f, 0.8f, 0.95f, 1.0f}) {
        SCOPED_TRACE(p);
        expectPoseNear(land(p, 1.0f, 0.0f), land(p, 0.0f, 0.0f), 1e-6f);
    }
    // Before that it does: a harder landing dips deeper.
    EXPECT_LT(land(0.3f, 1.0f, 0.0f).pelvis.y, land(0.3f, 0.0f, 0.0f).pelvis.y);
    // Time is ignored at every progress value.
    for (float p : {0.0f, 0.25f, 0.5f, 1.0f}) EXPECT_EQ(land(p, 0.5f, 0.0f), land(p, 0.5f, 99.0f));
}

TEST(Land, StartsWithHindLegsTrailing) {
    const CatPose p = land(0.0f, 1.0f, 0.0f);  // k = 1
    expectNear(p.lh.foot, {hindX - 0.45f, 0.5f, -0.06f}, 1e-6f, "lh");
    EXPECT_NEAR(p.lh.fold, -1.2f, 1e-6f);
    EXPECT_NEAR(p.pelvis.y, CatBind::pelvis.y + 0.17f, 1e-6f);
}

TEST(Dangle, PawsHangPlumb) {
    // Rotating each left-to-right foot offset by the root pitch 1.08 must leave no component along
    // one axis and exactly -0.015 along the other, whatever the time or sway.
    const float c = std::cos(1.08f), s = std::sin(1.08f);
    for (float sway : {-1.0f, 0.0f, 0.7f}) {
        for (float t : {0.0f, 2.5f}) {
            const CatPose p = dangle(t, sway);
            for (auto [left, right] : {std::pair{p.lf, p.rf}, std::pair{p.lh, p.rh}}) {
                const glm::vec2 d{right.foot.x - left.foot.x, right.foot.y - left.foot.y};
                EXPECT_NEAR(d.x * c - d.y * s, 0.0f, 1e-6f);
                EXPECT_NEAR(d.x * s + d.y * c, -0.015f, 1e-6f);
            }
            EXPECT_EQ(p.rootPitch, 1.08f);
            EXPECT_EQ(p.rootLift, 0.42f);
        }
    }
    // Even without sway the noise keeps it moving.
    EXPECT_NE(dangle(0.0f, 0.0f).lf.foot, dangle(1.0f, 0.0f).lf.foot);
}

TEST(FallAndFlying, BuiltOnTheAirborneShapes) {
    const CatPose f = fall(1.3f);
    const CatPose base = air(-0.5f, 0.0f);
    // Fall is air at -0.5 with the fore paws spread 0.05 further along z and moved by mirror-image
    // amounts in x.
    EXPECT_NEAR(f.lf.foot.z, base.lf.foot.z - 0.05f, 1e-6f);
    EXPECT_NEAR(f.lf.foot.x - base.lf.foot.x, -(f.rf.foot.x - base.rf.foot.x), 1e-6f);
    EXPECT_EQ(f.pupil, 0.95f);
    const CatPose fl = flying(1.3f);
    // Flying takes its pelvis straight from air at 0.6.
    EXPECT_EQ(fl.pelvis, air(0.6f, 0.0f).pelvis);
    EXPECT_EQ(fl.earL, 0.2f);
}

}  // namespace
