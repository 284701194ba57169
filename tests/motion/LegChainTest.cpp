/*
 * Tests the two-bone leg solver behind CatRig: the bone lengths and the reach limits they give,
 * clamping of a target out of reach, the scapula lift, elbows and knees swung outwards when they
 * dip below a floor level, hock targets raised to the floor, and the cone clamp withinReach. Most
 * cases go through CatRig::solve and read joints with bonePoint; the elbow case calls
 * LegChain::twoBone directly with parameters built by foreParams. Floor effects are shown by
 * solving the same pose with floorContact at its default and at 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "MotionTestUtil.h"
#include "RigTestUtil.h"
#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/CatRig.h"
#include "motion/LegChain.h"
#include "motion/Quat.h"

namespace {

using LegChain::sided;

// Reach runs from |l1 - l2| + 0.002 up to l1 + l2 - 0.002; for the fore leg that is 0.019690 to
// 0.194206 + 0.211896 - 0.002 = 0.404102.
TEST(LegChain, BoneLengthsAndReach) {
    const LegChain::Lengths& len = LegChain::lengths();
    EXPECT_NEAR(len.lenHum, 0.194206f, 1e-6f);
    EXPECT_NEAR(len.lenRad, 0.211896f, 1e-6f);
    EXPECT_NEAR(len.lenFem, 0.196423f, 1e-6f);
    EXPECT_NEAR(len.lenTib, 0.233872f, 1e-6f);
    EXPECT_NEAR(len.lenHum + len.lenRad - 0.002f, 0.404102f, 1e-6f);
    EXPECT_NEAR(std::abs(len.lenHum - len.lenRad) + 0.002f, 0.019690f, 1e-6f);
    EXPECT_NEAR(len.lenFem + len.lenTib - 0.002f, 0.428295f, 1e-6f);
    EXPECT_NEAR(std::abs(len.lenFem - len.lenTib) + 0.002f, 0.039449f, 1e-6f);
    // The lengths come from the full landmarks, not the narrowed sided points.
    EXPECT_NE(len.lenHum, glm::length(sided(CatBind::elbow, 1.0f) - sided(CatBind::shoulder, 1.0f)));
}

// A fore foot target at x = 1 lies beyond the 0.404102 reach, so the chain straightens towards it
// and the reported foot is the point reached, not the target.
TEST(LegChain, FarForeTargetStopsShortOfFullReach) {
    CatPose pose;
    pose.lf.foot = glm::vec3(1.0f, 0.0f, -0.055f);
    const CatSkeleton s = CatRig::solve(pose, 0.0f, 0.0f, CatBuild{});
    expectNear(s.feet[0], {0.812951f, 0.136074f, -0.063340f}, 1e-5f, "foot");
    const glm::vec3 shoulder = CatRig::bonePoint(s, BONE_HUM_L, sided(CatBind::shoulder, -1.0f));
    const glm::vec3 wrist = CatRig::bonePoint(s, BONE_FORE_PAW_L, sided(CatBind::wrist, -1.0f));
    // The shoulder-to-wrist span equals the full reach while each bone keeps its own length.
    EXPECT_NEAR(glm::length(wrist - shoulder), 0.404102f, 1e-5f);
    // The radius still joins the elbow to the wrist at its own length.
    const glm::vec3 elbow = CatRig::bonePoint(s, BONE_RAD_L, sided(CatBind::elbow, -1.0f));
    EXPECT_NEAR(glm::length(wrist - elbow), LegChain::lengths().lenRad, 1e-5f);
    EXPECT_NEAR(glm::length(elbow - shoulder), LegChain::lengths().lenHum, 1e-5f);
    // The other legs are untouched.
    expectNear(s.feet[1], pose.rf.foot, 1e-6f, "rf");
}

TEST(LegChain, ForePawBelowGroundLiftsTheBlade) {
    const glm::vec3 pivot = sided(CatBind::scapPivot, -1.0f);
    // Each pair gives a foot height and the expected multiple of the 0.022 rest lift; the three
    // cases fit 1 - 14 * footY clamped at 0, e.g. -0.05 gives 1.7 and 0.1 gives none.
    for (const auto& [footY, lift] : {std::pair{0.0f, 1.0f}, std::pair{-0.05f, 1.7f}, std::pair{0.1f, 0.0f}}) {
        SCOPED_TRACE(footY);
        CatPose pose;
        pose.lf.foot.y = footY;
        const CatSkeleton s = CatRig::solve(pose, 0.0f, 0.0f, CatBuild{});
        expectNear(CatRig::bonePoint(s, BONE_SCAP_L, pivot), pivot + glm::vec3(0.0f, 0.022f * lift, 0.0f), 1e-6f);
    }
}

// A chain with the fore leg's parameters in an unturned body, for driving twoBone directly.
LegChain::ChainParams foreParams(float side) {
    // Bone lengths are the humerus and radius, the floor level 0.07 is the one the elbow test
    // checks against, and outwardTilt flips its z with side.
    const LegChain::Lengths& len = LegChain::lengths();
    LegChain::ChainParams p;
    p.l1 = len.lenHum;
    p.l2 = len.lenRad;
    p.near = 0.11f;
    p.push = {0.35f, -0.94f};
    p.sideAxis = {0.0f, 0.0f, -1.0f};
    p.outwardTilt = {0.0f, 0.0f, 0.04f * side};
    p.fallbackPole = {-0.8f, 0.6f, 0.0f};
    p.floorLevel = 0.07f;
    p.upperRest = sided(CatBind::elbow, side) - sided(CatBind::shoulder, side);
    p.lowerRest = sided(CatBind::wrist, side) - sided(CatBind::elbow, side);
    return p;
}

// The last twoBone argument is the floor contact: 0 for free, 1 for held.
TEST(LegChain, LowElbowSwingsOutwards) {
    // A low shoulder reaching forward bends its elbow down through the floor level.
    const glm::vec3 shoulder(0.0f, 0.12f, 0.0f);
    const glm::vec3 target(0.3f, 0.03f, 0.0f);
    for (float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side);
        const LegChain::ChainParams p = foreParams(side);
        const LegChain::ChainResult free = LegChain::twoBone(p, shoulder, target, glm::quat(), 0.0f);
        const LegChain::ChainResult held = LegChain::twoBone(p, shoulder, target, glm::quat(), 1.0f);
        // The free elbow must be below the 0.07 floor level, or there would be no swing to
        // measure.
        ASSERT_LT(free.middle.y, 0.07f);

        const glm::vec3 dir = glm::normalize(target - shoulder);
        // Projects the free elbow onto the shoulder-target line; the bend vectors from that point
        // measure how far the elbow turned about the line.
        const glm::vec3 foot = shoulder + dir * glm::dot(free.middle - shoulder, dir);
        const glm::vec3 bentFree = free.middle - foot;
        const glm::vec3 bentHeld = held.middle - foot;
        const float h = glm::length(bentFree);
        EXPECT_NEAR(glm::length(bentHeld), h, 1e-5f);
        // The swing grows with depth below the floor over the bend height and is capped at 1.2
        // rad; e.g. an elbow at y = 0.05 with h = 0.05 turns 1.6 * 0.02 / 0.05 = 0.64 rad.
        const float expected = std::min(1.6f * (0.07f - free.middle.y) / h, 1.2f);
        EXPECT_NEAR(std::acos(glm::dot(bentFree, bentHeld) / (h * h)), expected, 1e-3f);
        // Left elbows go to -z, right ones to +z.
        EXPECT_GT(held.middle.z * side, 0.01f);
        EXPECT_NEAR(free.middle.z, 0.0f, 0.03f);
        // Either way the wrist reaches the target.
        expectNear(held.end, target, 1e-5f, "wrist");
    }
}

// Lowering the pelvis by 0.25 and drawing both hind feet back by 0.1 drops the knees below 0.08.
TEST(LegChain, LowKneeSwingsOnlyWithFloorContact) {
    // Hind feet drawn back under a low pelvis bend both knees down below 0.08.
    CatPose pose;
    pose.pelvis.y -= 0.25f;
    pose.lh.foot.x -= 0.1f;
    pose.rh.foot.x -= 0.1f;
    CatPose noFloor = pose;
    noFloor.floorContact = 0.0f;
    const CatSkeleton held = CatRig::solve(pose, 0.0f, 0.0f, CatBuild{});
    const CatSkeleton free = CatRig::solve(noFloor, 0.0f, 0.0f, CatBuild{});
    for (const auto& [bone, side] : {std::pair{BONE_TIB_L, -1.0f}, std::pair{BONE_TIB_R, 1.0f}}) {
        SCOPED_TRACE(bone);
        const glm::vec3 knee = sided(CatBind::knee, side);
        const glm::vec3 kneeFree = CatRig::bonePoint(free, bone, knee);
        const glm::vec3 kneeHeld = CatRig::bonePoint(held, bone, knee);
        ASSERT_LT(kneeFree.y, 0.08f);
        EXPECT_GT(kneeHeld.y, kneeFree.y);
        // Floor contact raises the knee and moves it outwards: towards -z on the left and +z on
        // the right.
        EXPECT_GT((kneeHeld.z - kneeFree.z) * side, 0.01f);
    }
}

TEST(LegChain, LowHockTargetRaisedOnlyWithFloorContact) {
    // A metatarsus folded almost flat puts the hock target below 0.058; the lowered pelvis
    // keeps it within reach.
    CatPose pose;
    pose.pelvis.y -= 0.1f;
    pose.lh.fold = 1.3f;
    const glm::vec3 ankleEnd = sided(CatBind::ankleEnd, -1.0f);
    const glm::vec3 hock = sided(CatBind::hock, -1.0f);
    // Where the hock would go: the foot, less the bind offset from ankle end to paw contact, plus
    // the hock offset turned by the 1.3 fold.
    const glm::vec3 lowTarget = pose.lh.foot - (sided(CatBind::hindContact, -1.0f) - ankleEnd) +
                                Quat::Rz(1.3f) * (hock - ankleEnd);
    ASSERT_LT(lowTarget.y, 0.058f);

    const CatSkeleton held = CatRig::solve(pose, 0.0f, 0.0f, CatBuild{});
    // With floor contact the hock is lifted to exactly 0.058; without it, the hock sits on the low
    // target and the foot on its own target.
    EXPECT_NEAR(CatRig::bonePoint(held, BONE_MET_L, hock).y, 0.058f, 1e-6f);
    pose.floorContact = 0.0f;
    const CatSkeleton free = CatRig::solve(pose, 0.0f, 0.0f, CatBuild{});
    expectNear(CatRig::bonePoint(free, BONE_MET_L, hock), lowTarget, 1e-6f, "unraised hock");
    expectNear(free.feet[2], pose.lh.foot, 1e-6f, "foot");
}

TEST(LegChain, HockTargetNearTheHipKeepsTheAnkle) {
    const glm::vec3 hip = sided(CatBind::hip, -1.0f);
    const glm::vec3 hock = sided(CatBind::hock, -1.0f);
    const glm::vec3 ankleEnd = sided(CatBind::ankleEnd, -1.0f);
    const glm::vec3 contact = sided(CatBind::hindContact, -1.0f);
    // The foot that puts the hock target at a given point (fold and paw pitch 0).
    const auto footFor = [&](glm::vec3 hockTarget) { return hockTarget - (hock - ankleEnd) + (contact - ankleEnd); };

    CatPose near;
    // This target lies about 0.092 from the hip, closer than the 0.12 the hock is then held at.
    near.lh.foot = footFor(hip + glm::vec3(0.02f, -0.09f, 0.0f));
    const CatSkeleton s = CatRig::solve(near, 0.0f, 0.0f, CatBuild{});
    expectNear(s.feet[2], near.lh.foot, 1e-6f, "foot on target");
    const glm::vec3 reachedHock = CatRig::bonePoint(s, BONE_MET_L, hock);
    EXPECT_GT(glm::length(reachedHock - (hip + glm::vec3(0.02f, -0.09f, 0.0f))), 0.01f);
    EXPECT_NEAR(glm::length(reachedHock - hip), 0.12f, 1e-5f);

    // Out of reach, the paw follows the hock's miss.
    CatPose far;
    const glm::vec3 farTarget = hip + glm::vec3(-0.55f, -0.1f, 0.0f);
    far.lh.foot = footFor(farTarget);
    const CatSkeleton t = CatRig::solve(far, 0.0f, 0.0f, CatBuild{});
    const glm::vec3 missedHock = CatRig::bonePoint(t, BONE_MET_L, hock);
    expectNear(t.feet[2], far.lh.foot + (missedHock - farTarget), 1e-5f, "foot follows");
}

// withinReach turns dir to at most limit radians from ref and returns a unit vector. Targets at 90
// and 180 degrees both land on the rim at 0.5 rad towards +y; a direction already inside comes
// back only normalised, whatever ref's length.
TEST(LegChain, WithinReachReferenceCases) {
    const glm::vec3 rim(std::cos(0.5f), std::sin(0.5f), 0.0f);
    expectNear(LegChain::withinReach({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.5f), rim, 1e-6f, "quarter");
    expectNear(LegChain::withinReach({1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 0.5f), rim, 1e-6f, "opposite");
    expectNear(LegChain::withinReach({2.0f, 0.0f, 0.0f}, {3.0f, 0.2f, 0.0f}, 0.5f),
               glm::normalize(glm::vec3(3.0f, 0.2f, 0.0f)), 1e-6f, "inside");
}

// For 1000 seeded random cases the result is unit length and inside the cone. A direction already
// inside must come back bit-identical to its normalised self; otherwise it sits on the rim, turned
// to dir's side of ref.
TEST(LegChain, WithinReachStaysInTheCone) {
    SeededRNG rng(110);
    for (int i = 0; i < 1000; ++i) {
        const glm::vec3 ref = randomUnit(rng) * uniform(rng, 0.1f, 3.0f);
        const glm::vec3 dir = randomUnit(rng) * uniform(rng, 0.1f, 3.0f);
        const float limit = uniform(rng, 0.0f, 3.0f);
        const glm::vec3 out = LegChain::withinReach(ref, dir, limit);
        ASSERT_NEAR(glm::length(out), 1.0f, 1e-5f) << i;
        const float angle = std::acos(std::clamp(glm::dot(glm::normalize(ref), out), -1.0f, 1.0f));
        ASSERT_LE(angle, limit + 1e-3f) << i;
        if (std::acos(std::clamp(glm::dot(glm::normalize(ref), glm::normalize(dir)), -1.0f, 1.0f)) <= limit) {
            const glm::vec3 d = glm::normalize(dir);
            ASSERT_EQ(out.x, d.x) << i;
            ASSERT_EQ(out.y, d.y) << i;
            ASSERT_EQ(out.z, d.z) << i;
        } else {
            // On the rim, on the side of dir.
            ASSERT_NEAR(angle, limit, 1e-3f) << i;
            ASSERT_GE(glm::dot(glm::cross(ref, out), glm::cross(ref, dir)), 0.0f) << i;
        }
    }
}

}  // namespace
