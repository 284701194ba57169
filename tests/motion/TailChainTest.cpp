/*
 * Checks the tail chain both through whole solves and through TailChain::floorStep directly.
 * segmentEnds decodes a segment by carrying its bind start and bind end through the segment's bone
 * with CatRig::bonePoint. The tests check three things: the first tail pair turns the whole tail
 * rigidly about the root; the floor rule lifts low segments while keeping their lengths and
 * joints; and floorStep leaves a plumb segment or a segment above the floor untouched.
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
#include "motion/Quat.h"
#include "motion/TailChain.h"

namespace {

CatPose straightTail() {
    CatPose pose;
    // Resets only the tail to CatTail's defaults; every other pose field keeps CatPose's defaults.
    pose.tail = CatTail{};
    return pose;
}

// Segment i's posed start and end, decoded from its bone.
std::pair<glm::vec3, glm::vec3> segmentEnds(const CatSkeleton& s, int i, float tailScale) {
    const glm::vec3 bind = TailChain::bindPoint(i);
    // The segment's bind vector: the tail direction times the segment length, scaled by the build.
    const glm::vec3 g = CatBind::tailDirection * (TailChain::segmentLength * tailScale);
    return {CatRig::bonePoint(s, BONE_TAIL + i, bind), CatRig::bonePoint(s, BONE_TAIL + i, bind + g)};
}

TEST(TailChain, RootPairTurnsTheWholeTail) {
    const glm::vec3 root = CatBind::tailBase;
    const CatSkeleton rest = CatRig::solve(straightTail(), 0.0f, 0.0f, CatBuild{});
    // The tail frame's up axis: the model's up turned with the rest tail's 0.5 rad droop.
    const glm::vec3 up = Quat::Rz(0.5f) * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 side(0.0f, 0.0f, 1.0f);

    CatPose sideways = straightTail();
    // A first value of 0.1 should turn the rest tip 0.1 rad about the up axis around the tail
    // base.
    sideways.tail[0] = {0.1f, 0.0f};
    const CatSkeleton turned = CatRig::solve(sideways, 0.0f, 0.0f, CatBuild{});
    expectNear(turned.tailTip, root + glm::angleAxis(0.1f, up) * (rest.tailTip - root), 1e-5f, "sideways");
    EXPECT_GT(turned.tailTip.z, 0.05f);  // towards the cat's right

    CatPose raised = straightTail();
    // A second value of 0.1 maps to a turn of -0.1 rad about +z, which the test expects to raise
    // the tip.
    raised.tail[0] = {0.0f, 0.1f};
    const CatSkeleton up1 = CatRig::solve(raised, 0.0f, 0.0f, CatBuild{});
    expectNear(up1.tailTip, root + glm::angleAxis(-0.1f, side) * (rest.tailTip - root), 1e-5f, "raised");
    EXPECT_GT(up1.tailTip.y, rest.tailTip.y);
}

TEST(TailChain, FloorRuleRaisesLowSegmentsKeepingTheirLength) {
    CatPose pose = straightTail();
    // Every segment droops by 0.12; the held pose keeps the default floorContact, while the free
    // copy sets it to 0.
    for (auto& pair : pose.tail) pair = {0.0f, -0.12f};
    CatPose free = pose;
    free.floorContact = 0.0f;
    const CatSkeleton held = CatRig::solve(pose, 0.0f, 0.0f, CatBuild{});
    const CatSkeleton loose = CatRig::solve(free, 0.0f, 0.0f, CatBuild{});
    // The unheld tip must go below y = 0, so the floor rule has something to correct.
    ASSERT_LT(loose.tailTip.y, 0.0f);

    int corrected = 0;
    for (int i = 0; i < TAIL_SEGMENTS; ++i) {
        SCOPED_TRACE(i);
        const auto [start, end] = segmentEnds(held, i, 1.0f);
        const auto [looseStart, looseEnd] = segmentEnds(loose, i, 1.0f);
        // At tailScale 1 each held segment must keep its length of 0.055.
        EXPECT_NEAR(glm::length(end - start), 0.055f, 1e-6f);
        EXPECT_GE(end.y, looseEnd.y - 1e-6f);
        // 0.035 is the floor height also passed to floorStep below; a segment whose unheld end
        // dips under it must be strictly raised.
        if (looseEnd.y < 0.035f) {
            EXPECT_GT(end.y, looseEnd.y);
            ++corrected;
        }
        // Adjacent segments still join.
        if (i > 0) expectNear(start, segmentEnds(held, i - 1, 1.0f).second, 1e-5f, "joint");
    }
    EXPECT_GE(corrected, 3);
    EXPECT_GT(held.tailTip.y, loose.tailTip.y);
}

TEST(TailChain, FloorStepGuardsAPlumbSegmentAtTheFloor) {
    const float low = 0.035f;
    // The segment points straight down from a start exactly at floor height; the result must be
    // exactly the identity and never NaN.
    const glm::quat q = TailChain::floorStep(glm::quat(), {0.0f, -0.055f, 0.0f}, {0.2f, low, 0.0f}, low);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    expectVec4Near({q.x, q.y, q.z, q.w}, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);

    // A slanted segment sinking below the floor turns towards it and keeps its length.
    const glm::vec3 g(-0.05f, -0.02f, 0.01f);
    const glm::vec3 start(0.0f, 0.04f, 0.0f);
    // g is about 0.055 long; from y = 0.04 its end would reach 0.02, below the 0.035 floor, so the
    // step must turn it.
    const glm::quat t = TailChain::floorStep(glm::quat(), g, start, low);
    const glm::vec3 d = t * g;
    EXPECT_NEAR(glm::length(d), glm::length(g), 1e-6f);
    EXPECT_GT(start.y + d.y, start.y + g.y);
    // A segment already above the floor is left alone.
    const glm::quat same = TailChain::floorStep(Quat::Rz(0.3f), g, {0.0f, 0.5f, 0.0f}, low);
    EXPECT_EQ(same, Quat::Rz(0.3f));
}

}  // namespace
