/*
 * Solves many poses with CatRig::solve and checks each skeleton through rigRoundTrip: four feet,
 * every value finite, and the largest landmark miss, real-part norm error and real·dual dot error
 * each under 1e-5. The poses come from three sources: every clip at random arguments, fully random
 * wild poses, and one hand-built degenerate pose. Builds cycle by loop index through kBuilds, so
 * each build gets a quarter of the draws. Fixed seeds make every run draw the same values, and
 * each failure message names the clip or pose and its draw index.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "RigRoundTrip.h"
#include "RigTestUtil.h"
#include "motion/CatClips.h"
#include "motion/CatRig.h"
#include "motion/MotionMath.h"

namespace {

// Indexed as i % 4 by the tests, so this order decides which draw is solved with which build.
const std::array<CatBuild, 4> kBuilds{CatBuild::baby(), CatBuild::child(), CatBuild::teen(), CatBuild::adult()};

// An ASSERT in this void helper ends only this call, so the caller's loop moves on to the next
// pose while the test is still marked failed.
void expectRoundTrip(const CatPose& pose, float yaw, float lean, const CatBuild& build, const std::string& what) {
    const CatSkeleton s = CatRig::solve(pose, yaw, lean, build);
    // rigRoundTrip would turn a missing foot into an infinite miss anyway; checking the count
    // first reports the real cause.
    ASSERT_EQ(s.feetCount, 4u) << what;
    const RigRoundTrip r = rigRoundTrip(s, build);
    ASSERT_TRUE(r.finite) << what;
    ASSERT_LT(r.maxError, 1e-5f) << what;
    ASSERT_LT(r.maxNormError, 1e-5f) << what;
    ASSERT_LT(r.maxDotError, 1e-5f) << what;
}

// Any pose at all, well beyond what the clips make: every field the rig reads is moved.
CatPose wildPose(SeededRNG& rng) {
    CatPose p;
    const auto jitter = [&](glm::vec3& v, float r) {
        // Each axis is offset on its own within [-r, r], so the offset lies in a cube, not a
        // sphere.
        v += glm::vec3(uniform(rng, -r, r), uniform(rng, -r, r), uniform(rng, -r, r));
    };
    const auto angle = [&](float r) { return uniform(rng, -r, r); };
    jitter(p.pelvis, 0.15f);
    jitter(p.chest, 0.15f);
    jitter(p.head, 0.15f);
    p.pelvisPitch = angle(0.8f);
    p.pelvisRoll = angle(0.8f);
    p.pelvisYaw = angle(0.8f);
    p.chestPitch = angle(0.8f);
    p.chestRoll = angle(0.8f);
    p.chestYaw = angle(0.8f);
    p.headPitch = angle(1.2f);
    p.headYaw = angle(1.2f);
    p.headRoll = angle(1.2f);
    // Every leg gets the same ranges: foot offset up to 0.35 per axis, pawPitch and fold within
    // ±1.5 rad.
    for (CatLeg* leg : {&p.lf, &p.rf, &p.lh, &p.rh}) {
        jitter(leg->foot, 0.35f);
        leg->pawPitch = angle(1.5f);
        leg->fold = angle(1.5f);
    }
    // Both values of every tail pair are drawn, so each segment bends on both of its angles.
    for (auto& pair : p.tail) pair = {angle(0.5f), angle(0.5f)};
    p.earL = angle(1.2f);
    p.earR = angle(1.2f);
    p.rootPitch = angle(1.6f);
    // rootLift is drawn from an uneven range, -0.2 to 0.4; floorContact, rollAxis and rollRest
    // stay non-negative.
    p.rootLift = uniform(rng, -0.2f, 0.4f);
    p.floorContact = uniform(rng, 0.0f, 1.0f);
    p.bodyRoll = angle(1.6f);
    p.rollAxis = uniform(rng, 0.0f, 0.5f);
    p.rollRest = uniform(rng, 0.0f, 0.5f);
    return p;
}

// Every clip, at random times and phases (the same draw order on every run).
const std::array<std::pair<const char*, std::function<CatPose(SeededRNG&)>>, 31> kClips{{
    {"stand", [](SeededRNG& r) { return CatClips::stand(uniform(r, 0.0f, 200.0f)); }},
    {"sit", [](SeededRNG& r) { return CatClips::sit(uniform(r, 0.0f, 200.0f)); }},
    {"loaf", [](SeededRNG& r) { return CatClips::loaf(uniform(r, 0.0f, 200.0f)); }},
    {"sleep", [](SeededRNG& r) { return CatClips::sleep(uniform(r, 0.0f, 200.0f)); }},
    {"crouch", [](SeededRNG& r) { return CatClips::crouch(uniform(r, 0.0f, 1.0f), uniform(r, 0.0f, 200.0f)); }},
    {"sprawl", [](SeededRNG& r) { return CatClips::sprawl(uniform(r, 0.0f, 200.0f)); }},
    {"gait",
     [](SeededRNG& r) {
         return CatClips::gait(uniform(r, -3.0f, 3.0f), uniform(r, 0.25f, 2.2f), uniform(r, 0.0f, 200.0f),
                               uniform(r, 0.0f, 1.0f));
     }},
    {"gallop",
     [](SeededRNG& r) {
         return CatClips::gallop(uniform(r, -3.0f, 3.0f), uniform(r, 1.5f, 3.5f), uniform(r, 0.0f, 200.0f));
     }},
    {"climb", [](SeededRNG& r) { return CatClips::climb(uniform(r, -3.0f, 3.0f), uniform(r, 0.0f, 200.0f)); }},
    {"air", [](SeededRNG& r) { return CatClips::air(uniform(r, -1.0f, 1.0f), uniform(r, 0.0f, 200.0f)); }},
    {"fall", [](SeededRNG& r) { return CatClips::fall(uniform(r, 0.0f, 200.0f)); }},
    {"flying", [](SeededRNG& r) { return CatClips::flying(uniform(r, 0.0f, 200.0f)); }},
    {"land",
     [](SeededRNG& r) {
         return CatClips::land(uniform(r, 0.0f, 1.0f), uniform(r, 0.0f, 1.0f), uniform(r, 0.0f, 200.0f));
     }},
    {"dangle", [](SeededRNG& r) { return CatClips::dangle(uniform(r, 0.0f, 200.0f), uniform(r, -1.0f, 1.0f)); }},
    {"eat", [](SeededRNG& r) { return CatClips::eat(uniform(r, 0.0f, 200.0f)); }},
    {"knead", [](SeededRNG& r) { return CatClips::knead(uniform(r, 0.0f, 200.0f)); }},
    {"dig", [](SeededRNG& r) { return CatClips::dig(uniform(r, 0.0f, 200.0f)); }},
    {"squat", [](SeededRNG& r) { return CatClips::squat(uniform(r, 0.0f, 200.0f)); }},
    {"sniff", [](SeededRNG& r) { return CatClips::sniff(uniform(r, 0.0f, 200.0f)); }},
    {"hiss", [](SeededRNG& r) { return CatClips::hiss(uniform(r, 0.0f, 200.0f)); }},
    {"rear", [](SeededRNG& r) { return CatClips::rear(uniform(r, 0.0f, 200.0f), uniform(r, 0.0f, 1.0f)); }},
    {"dizzy", [](SeededRNG& r) { return CatClips::dizzy(uniform(r, 0.0f, 200.0f)); }},
    {"wiggle", [](SeededRNG& r) { return CatClips::wiggle(uniform(r, 0.0f, 200.0f)); }},
    {"groom", [](SeededRNG& r) { return CatClips::groom(uniform(r, 0.0f, 200.0f)); }},
    {"groove", [](SeededRNG& r) { return CatClips::groove(uniform(r, 0.0f, 200.0f)); }},
    {"bat", [](SeededRNG& r) { return CatClips::bat(uniform(r, 0.0f, 200.0f)); }},
    {"scratch",
     [](SeededRNG& r) {
         // A coin draw picks the side: a value under 0.5 gives -1, otherwise 1.
         return CatClips::scratch(uniform(r, 0.0f, 200.0f), uniform(r, 0.0f, 8.0f), uniform(r, 0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f);
     }},
    {"stretch", [](SeededRNG& r) { return CatClips::stretch(uniform(r, 0.0f, 200.0f), uniform(r, 0.0f, 8.0f)); }},
    {"arch", [](SeededRNG& r) { return CatClips::arch(uniform(r, 0.0f, 200.0f), uniform(r, 0.0f, 8.0f)); }},
    {"roll", [](SeededRNG& r) { return CatClips::roll(uniform(r, 0.0f, 200.0f), uniform(r, 0.0f, 8.0f)); }},
    {"shake", [](SeededRNG& r) { return CatClips::shake(uniform(r, 0.0f, 200.0f), uniform(r, 0.0f, 8.0f)); }},
}};

// 31 clips times 40 draws gives 1240 solves; with i % 4 each clip meets each build 10 times.
TEST(RigRoundTrip, ClipPoses) {
    SeededRNG rng(4111);
    // One generator runs through the clips in array order, so inserting or moving a clip changes
    // every later clip's draws.
    for (const auto& [name, clip] : kClips) {
        for (int i = 0; i < 40; ++i) {
            const CatPose pose = clip(rng);
            // A yaw of ±4 rad goes past a half turn either way.
            const float yaw = uniform(rng, -4.0f, 4.0f);
            const float lean = uniform(rng, -0.3f, 0.3f);
            expectRoundTrip(pose, yaw, lean, kBuilds[static_cast<std::size_t>(i) % kBuilds.size()],
                            std::string(name) + " " + std::to_string(i));
        }
    }
}

// 400 wild poses, 100 per build, using a seed separate from ClipPoses.
TEST(RigRoundTrip, WildPoses) {
    SeededRNG rng(4109);
    for (int i = 0; i < 400; ++i) {
        const CatPose pose = wildPose(rng);
        const float yaw = uniform(rng, -4.0f, 4.0f);
        const float lean = uniform(rng, -0.3f, 0.3f);
        expectRoundTrip(pose, yaw, lean, kBuilds[static_cast<std::size_t>(i) % kBuilds.size()],
                        "wild pose " + std::to_string(i));
    }
}

TEST(RigRoundTrip, DegenerateInputsStayFinite) {
    // Targets on the upper joints themselves, a spine folded onto itself, a zero-length neck.
    CatPose folded;
    // The chest target sits on the pelvis, so the spine between them has zero length.
    folded.chest = folded.pelvis;
    folded.head = folded.chest + folded.chest - CatBind::chest + CatBind::neckBase;
    // Each foot target is a scaled copy of its upper joint: 95% of the shoulder with z mirrored
    // for the left fore, 95% of the hip for the right hind.
    folded.lf.foot = CatBind::shoulder * glm::vec3(1.0f, 1.0f, -0.95f);
    folded.rh.foot = CatBind::hip * glm::vec3(1.0f, 1.0f, 0.95f);
    // A half-turn pelvis pitch flips the body over.
    folded.pelvisPitch = kPi;
    // Each build is solved once unturned and once with yaw 2 and the largest lean the other tests
    // draw.
    for (const CatBuild& build : kBuilds) {
        expectRoundTrip(folded, 0.0f, 0.0f, build, "folded");
        expectRoundTrip(folded, 2.0f, 0.3f, build, "folded, turned");
    }
}

}  // namespace
