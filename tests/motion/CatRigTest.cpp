/*
 * Checks CatRig::solve against fixed numbers: rest-pose landmarks, bones left at their bind, feet
 * on their targets, the tail at full and shortened length, the root yaw, the floor factor and its
 * fade with roll, head scaling and ear poses. Each test builds a CatPose, solves it with a yaw, a
 * third value and a CatBuild, and reads the resulting CatSkeleton through landmark fields,
 * realOf/dualOf and CatRig::bonePoint. Where a change must have no effect at all, the tests
 * compare whole skeletons with sameBits instead of a tolerance.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "MotionTestUtil.h"
#include "RigTestUtil.h"
#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/CatRig.h"
#include "motion/LegChain.h"
#include "motion/MotionMath.h"
#include "motion/Quat.h"
#include "motion/TailChain.h"

namespace {

// Expected real part of a bone with no rotation, in glm::vec4 order with w last; kZero is the dual
// part such a bone carries when it has no translation either.
const glm::vec4 kIdentityReal{0.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kZero{0.0f};

// Solves the default pose with yaw 0 and 0 for the third argument, which the roll-height test
// below calls a lean.
CatSkeleton restSolve(const CatBuild& build = CatBuild{}) { return CatRig::solve(CatPose(), 0.0f, 0.0f, build); }

// A value-initialised CatTail has every pair zero, which the straight-tail test expects to leave
// every tail bone at its bind rotation.
CatPose zeroTailPose() {
    CatPose pose;
    pose.tail = CatTail{};
    return pose;
}

// The head axes at rest are the world axes: forward +x, up +y, right +z, and the pelvis lands
// exactly on its bind point.
TEST(CatRigRest, Landmarks) {
    const CatSkeleton s = restSolve();
    const struct {
        const char* name;
        glm::vec3 actual;
        glm::vec3 expected;
    } rows[] = {
        {"headCenter", s.headCenter, {0.44f, 0.525f, 0.0f}},
        {"headTop", s.headTop, {0.44f, 0.64456f, 0.0f}},
        {"eyeLeft", s.eyeLeft, {0.53028f, 0.53476f, -0.05734f}},
        {"eyeRight", s.eyeRight, {0.53028f, 0.53476f, 0.05734f}},
        {"mouth", s.mouth, {0.6169f, 0.4274f, 0.0f}},
        {"neck", s.neck, {0.348807f, 0.509963f, 0.0f}},
        {"chest", s.chest, {0.24f, 0.462f, 0.0f}},
        {"pelvis", s.pelvis, CatBind::pelvis},
        {"headUp", s.headUp, {0.0f, 1.0f, 0.0f}},
        {"headRight", s.headRight, {0.0f, 0.0f, 1.0f}},
        {"headForward", s.headForward, {1.0f, 0.0f, 0.0f}},
    };
    for (const auto& row : rows) {
        expectNear(row.actual, row.expected, 1e-5f, row.name);
    }
}

// Bones 0 to 5 plus head and ears stay at their bind in the rest pose, so both halves of each are
// expected to be exactly identity and zero.
TEST(CatRigRest, BodyHeadAndEarBonesAreIdentity) {
    const CatSkeleton s = restSolve();
    for (int bone : {0, 1, 2, 3, 4, 5, BONE_HEAD, BONE_EAR_L, BONE_EAR_R}) {
        SCOPED_TRACE(bone);
        expectVec4Near(realOf(s, bone), kIdentityReal, 1e-6f);
        expectVec4Near(dualOf(s, bone), kZero, 1e-6f);
    }
}

// A rotation by angle a about z has the quaternion (0, 0, sin(a/2), cos(a/2)); here a = -0.021274.
// Neck A turns about its own joint, so neckBase maps onto itself, while neck B keeps no rotation
// but is shifted by (-0.002642, -0.000059, 0).
TEST(CatRigRest, NeckBonesLeaveTheirBindSlightly) {
    const CatSkeleton s = restSolve();
    const float half = -0.021274f / 2.0f;
    expectVec4Near(realOf(s, BONE_NECK_A), glm::vec4(0.0f, 0.0f, std::sin(half), std::cos(half)), 1e-6f);
    expectNear(CatRig::bonePoint(s, BONE_NECK_A, CatBind::neckBase), CatBind::neckBase, 1e-6f, "neck A joint");
    expectVec4Near(realOf(s, BONE_NECK_B), kIdentityReal, 1e-6f);
    expectNear(CatRig::bonePoint(s, BONE_NECK_B, CatBind::neckMid),
               CatBind::neckMid + glm::vec3(-0.002642f, -0.000059f, 0.0f), 1e-6f, "neck B joint");
}

TEST(CatRigRest, FeetOnTargetsAndScapulaeRaised) {
    const CatPose pose;
    const CatSkeleton s = restSolve();
    // The assert stops the test before feet is indexed if fewer than four feet were solved.
    ASSERT_EQ(s.feetCount, 4u);
    const glm::vec3 expected[] = {{0.265f, 0.0f, -0.0551f}, {0.265f, 0.0f, 0.0551f}, {-0.29f, 0.0f, -0.0532f},
                                  {-0.29f, 0.0f, 0.0532f}};
    const CatLeg* legs[] = {&pose.lf, &pose.rf, &pose.lh, &pose.rh};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expectNear(s.feet[static_cast<std::size_t>(i)], expected[i], 1e-6f);
        expectNear(s.feet[static_cast<std::size_t>(i)], legs[i]->foot, 1e-6f);
    }
    // Side -1 is the left scapula and +1 the right; both keep an identity rotation but their pivot
    // is raised by 0.022 in y.
    for (const auto& [bone, side] : {std::pair{BONE_SCAP_L, -1.0f}, std::pair{BONE_SCAP_R, 1.0f}}) {
        SCOPED_TRACE(bone);
        expectVec4Near(realOf(s, bone), kIdentityReal, 1e-6f);
        const glm::vec3 pivot = LegChain::sided(CatBind::scapPivot, side);
        expectNear(CatRig::bonePoint(s, bone, pivot), pivot + glm::vec3(0.0f, 0.022f, 0.0f), 1e-6f);
    }
}

// The full tail ends at a fixed tip; CatBuild{1.0, 0.62, 1.0} scales tail length by its second
// field, so the tip moves from the base along tailDirection by 12 * 0.055 * 0.62 = 0.4092.
TEST(CatRigRest, StraightTailAtFullAndShortLength) {
    const CatSkeleton full = CatRig::solve(zeroTailPose(), 0.0f, 0.0f, CatBuild{});
    expectNear(full.tailTip, {-1.029205f, 0.178579f, 0.0f}, 1e-5f, "tip");
    for (int i = 0; i < TAIL_SEGMENTS; ++i) {
        SCOPED_TRACE(i);
        expectVec4Near(realOf(full, BONE_TAIL + i), kIdentityReal, 1e-6f);
        expectVec4Near(dualOf(full, BONE_TAIL + i), kZero, 1e-6f);
    }

    const CatSkeleton shortTail = CatRig::solve(zeroTailPose(), 0.0f, 0.0f, CatBuild{1.0f, 0.62f, 1.0f});
    expectNear(shortTail.tailTip, {-0.809107f, 0.298819f, 0.0f}, 1e-5f, "short tip");
    expectNear(shortTail.tailTip - CatBind::tailBase, CatBind::tailDirection * (12.0f * 0.055f * 0.62f), 1e-5f,
               "short tail length");
    for (int i = 0; i < TAIL_SEGMENTS; ++i) {
        SCOPED_TRACE(i);
        expectVec4Near(realOf(shortTail, BONE_TAIL + i), kIdentityReal, 1e-6f);
        // Shortened segments keep their bind rotation but, from segment 1 on, carry a translation
        // towards the base; segment 0 is not checked.
        if (i > 0) {
            EXPECT_GT(glm::length(dualOf(shortTail, BONE_TAIL + i)), 1e-3f);
        }
    }
}

TEST(CatRigRoot, YawQuarterTurnFacesTheNoseToPlusZ) {
    // A yaw of pi/2 sends the +x forward axis to +z while the up axis stays +y.
    const CatSkeleton s = CatRig::solve(CatPose(), kPi / 2.0f, 0.0f, CatBuild{});
    expectNear(s.headForward, {0.0f, 0.0f, 1.0f}, 1e-6f, "headForward");
    expectNear(s.headUp, {0.0f, 1.0f, 0.0f}, 1e-6f, "headUp");
    // Every landmark turns about the vertical: the chest now lies towards +z.
    expectNear(s.chest, {0.0f, 0.462f, 0.24f}, 1e-6f, "chest");
}

// sameBits demands bit equality, so rollAxis and rollRest must not enter the arithmetic at all
// when the third argument is 0.
TEST(CatRigRoot, RollHeightsDoNothingWithoutLeanOrRoll) {
    CatPose pose = bentPose();
    const CatSkeleton plain = CatRig::solve(pose, 0.7f, 0.0f, CatBuild{});
    pose.rollAxis = 0.3f;
    pose.rollRest = -0.2f;
    EXPECT_TRUE(sameBits(CatRig::solve(pose, 0.7f, 0.0f, CatBuild{}), plain));
    // With a lean they do move the body.
    EXPECT_FALSE(sameBits(CatRig::solve(pose, 0.7f, 0.1f, CatBuild{}),
                          CatRig::solve(bentPose(), 0.7f, 0.1f, CatBuild{})));
}

}  // namespace

namespace {

// A pose whose hock targets, elbows and tail reach below the floor levels, so that the
// floor factor shows in the result.
CatPose lowPose() {
    // Lowers the pelvis by 0.25, draws the left hind foot back by 0.1, folds the right hind paw by
    // 1.3 and bends every tail pair to (0, -0.12).
    CatPose pose;
    pose.pelvis.y -= 0.25f;
    pose.lh.foot.x -= 0.1f;
    pose.rh.fold = 1.3f;
    for (auto& pair : pose.tail) pair = {0.0f, -0.12f};
    return pose;
}

// The checked values fit a fade linear in |roll|: full up to 0.1, zero from 0.4, so a roll of
// -0.25 gives (0.4 - 0.25) / 0.3 = 0.5 of the contact.
TEST(CatRigFloor, FactorFadesWithRoll) {
    EXPECT_EQ(CatRig::floorFactor(0.7f, 0.0f), 0.7f);
    EXPECT_EQ(CatRig::floorFactor(0.7f, 0.1f), 0.7f);
    EXPECT_EQ(CatRig::floorFactor(0.7f, -0.1f), 0.7f);
    EXPECT_NEAR(CatRig::floorFactor(1.0f, -0.25f), 0.5f, 1e-6f);
    EXPECT_EQ(CatRig::floorFactor(1.0f, 0.4f), 0.0f);
    EXPECT_EQ(CatRig::floorFactor(1.0f, -1.5f), 0.0f);
}

// With bodyRoll 0.4 the factor is 0, so a floorContact of 0 must yield the same bits; upright, the
// left tibia, right metatarsus and last tail bone must each differ by more than 1e-3.
TEST(CatRigFloor, FullRollDropsFloorContact) {
    CatPose rolled = lowPose();
    rolled.bodyRoll = 0.4f;
    CatPose rolledLoose = rolled;
    rolledLoose.floorContact = 0.0f;
    // Rolled by 0.4 the floor contact no longer matters at all...
    EXPECT_TRUE(sameBits(CatRig::solve(rolled, 0.3f, 0.0f, CatBuild{}), CatRig::solve(rolledLoose, 0.3f, 0.0f, CatBuild{})));
    // ...while upright it moves legs and tail.
    CatPose loose = lowPose();
    loose.floorContact = 0.0f;
    const CatSkeleton upright = CatRig::solve(lowPose(), 0.3f, 0.0f, CatBuild{});
    const CatSkeleton uprightLoose = CatRig::solve(loose, 0.3f, 0.0f, CatBuild{});
    for (int bone : {BONE_TIB_L, BONE_MET_R, BONE_TAIL + 11}) {
        SCOPED_TRACE(bone);
        EXPECT_GT(glm::length(dualOf(upright, bone) - dualOf(uprightLoose, bone)), 1e-3f);
    }
}

// At roll 0.1 the floor contact keeps the tail tip more than 0.01 higher than without it.
TEST(CatRigFloor, SlightRollKeepsThePosesContact) {
    // At a roll of 0.1 the pose's floorContact still acts in full on legs and tail.
    CatPose rolled = lowPose();
    rolled.bodyRoll = 0.1f;
    CatPose loose = rolled;
    loose.floorContact = 0.0f;
    const CatSkeleton held = CatRig::solve(rolled, 0.0f, 0.0f, CatBuild{});
    const CatSkeleton free = CatRig::solve(loose, 0.0f, 0.0f, CatBuild{});
    EXPECT_GT(held.tailTip.y, free.tailTip.y + 0.01f);
    EXPECT_GT(glm::length(dualOf(held, BONE_MET_R) - dualOf(free, BONE_MET_R)), 1e-3f);
}

// The first CatBuild field scales head landmarks and ear roots by k about the posed head joint;
// earRoot takes the side and that scale. The head bone, tail tip, neck and forward axis must stay
// exactly equal.
TEST(CatRigHead, HeadScaleScalesLandmarksAboutTheJointOnly) {
    const CatPose pose = bentPose();
    const float k = 1.42f;
    const CatSkeleton one = CatRig::solve(pose, 0.4f, 0.0f, CatBuild{});
    const CatSkeleton big = CatRig::solve(pose, 0.4f, 0.0f, CatBuild{k, 1.0f, 1.0f});
    // The posed head joint, where the head bone carries its bind point.
    const glm::vec3 joint = CatRig::bonePoint(one, BONE_HEAD, CatBind::headJoint);
    const struct {
        const char* name;
        glm::vec3 a;
        glm::vec3 b;
    } rows[] = {
        {"headCenter", one.headCenter, big.headCenter},
        {"headTop", one.headTop, big.headTop},
        {"eyeLeft", one.eyeLeft, big.eyeLeft},
        {"eyeRight", one.eyeRight, big.eyeRight},
        {"mouth", one.mouth, big.mouth},
        {"ear L root", CatRig::bonePoint(one, BONE_EAR_L, CatRig::earRoot(-1.0f, 1.0f)),
         CatRig::bonePoint(big, BONE_EAR_L, CatRig::earRoot(-1.0f, k))},
        {"ear R root", CatRig::bonePoint(one, BONE_EAR_R, CatRig::earRoot(1.0f, 1.0f)),
         CatRig::bonePoint(big, BONE_EAR_R, CatRig::earRoot(1.0f, k))},
    };
    for (const auto& row : rows) {
        expectNear(row.b - joint, (row.a - joint) * k, 1e-5f, row.name);
    }
    // The head bone itself and everything but the head landmarks and ears stay bit-identical.
    EXPECT_EQ(realOf(one, BONE_HEAD), realOf(big, BONE_HEAD));
    EXPECT_EQ(dualOf(one, BONE_HEAD), dualOf(big, BONE_HEAD));
    EXPECT_EQ(one.tailTip, big.tailTip);
    EXPECT_EQ(one.neck, big.neck);
    EXPECT_EQ(one.headForward, big.headForward);
}

// Ear values -1 and +1 give the left ear a three-axis rotation and the right one a smaller
// two-axis rotation, each checked as a rotation to 1e-6.
TEST(CatRigHead, EarsLayBackAndPrick) {
    CatPose pose;
    pose.earL = -1.0f;
    pose.earR = 1.0f;
    const CatSkeleton s = CatRig::solve(pose, 0.0f, 0.0f, CatBuild{});
    const glm::quat expectL = Quat::Ry(-1.05f) * Quat::Rx(-0.85f) * Quat::Rz(0.65f);
    const glm::quat expectR = Quat::Ry(-0.28f) * Quat::Rz(0.12f);
    const glm::vec4 l = realOf(s, BONE_EAR_L);
    const glm::vec4 r = realOf(s, BONE_EAR_R);
    expectSameRotation(Quat::Q(l.x, l.y, l.z, l.w), expectL, 1e-6f);
    expectSameRotation(Quat::Q(r.x, r.y, r.z, r.w), expectR, 1e-6f);
    // Each ear turns about its own root.
    expectNear(CatRig::bonePoint(s, BONE_EAR_L, CatRig::earRoot(-1.0f, 1.0f)), CatRig::earRoot(-1.0f, 1.0f), 1e-6f);
}

}  // namespace
