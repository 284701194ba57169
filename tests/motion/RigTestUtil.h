/*
 * Helpers shared by the rig tests: reading a bone's two quaternions from the packed dual array,
 * tolerance checks for vectors and rotations, bit-for-bit comparison of two skeletons, a fixed
 * bent pose, and random draws from a SeededRNG. The draw helpers advance the generator, so the
 * number and order of calls decide every later value.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "motion/CatSkeleton.h"

// The real and dual parts of one bone of a solved skeleton.
inline glm::vec4 realOf(const CatSkeleton& s, int bone) { return s.dual[2 * static_cast<std::size_t>(bone)]; }
// Bone b's real part sits at index 2b and its dual part at 2b + 1; bone 3 reads entries 6 and 7.
inline glm::vec4 dualOf(const CatSkeleton& s, int bone) { return s.dual[2 * static_cast<std::size_t>(bone) + 1]; }

inline void expectVec4Near(glm::vec4 actual, glm::vec4 expected, float tol, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
    EXPECT_NEAR(actual.w, expected.w, tol) << what;
}

// Equal as rotations: the same quaternion up to sign.
inline void expectSameRotation(glm::quat a, glm::quat b, float tol) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; for unit
    // quaternions, q against -q gives -1, whose absolute value is 1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, tol) << a.x << " " << a.y << " " << a.z << " " << a.w << " vs " << b.x
                                                    << " " << b.y << " " << b.z << " " << b.w;
}

#include <cstring>

#include "motion/CatPose.h"

// Bit-for-bit equality of every output of two solves.
inline bool sameBits(const CatSkeleton& a, const CatSkeleton& b) {
    // memcmp compares raw bytes, so +0 and -0 count as different and two identical NaN bit
    // patterns count as equal.
    const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof(x)) == 0; };
    bool feet = a.feetCount == b.feetCount;
    // Runs over every slot of the feet array, including slots past feetCount.
    for (std::size_t i = 0; i < a.feet.size(); ++i) feet = feet && same(a.feet[i], b.feet[i]);
    return feet && same(a.dual, b.dual) && same(a.headCenter, b.headCenter) && same(a.headTop, b.headTop) &&
           same(a.headUp, b.headUp) && same(a.headRight, b.headRight) && same(a.headForward, b.headForward) &&
           same(a.eyeLeft, b.eyeLeft) && same(a.eyeRight, b.eyeRight) && same(a.mouth, b.mouth) &&
           same(a.neck, b.neck) && same(a.pelvis, b.pelvis) && same(a.chest, b.chest) && same(a.tailTip, b.tailTip);
}

// A pose that moves every input of the rig away from rest, so no term is silently zero.
inline CatPose bentPose() {
    CatPose p;
    p.pelvis += glm::vec3(0.02f, -0.05f, 0.01f);
    p.pelvisPitch = -0.15f;
    p.pelvisRoll = 0.05f;
    p.pelvisYaw = 0.1f;
    p.chest += glm::vec3(-0.03f, 0.04f, -0.02f);
    p.chestPitch = 0.2f;
    p.chestRoll = -0.08f;
    p.chestYaw = -0.12f;
    p.head += glm::vec3(0.03f, 0.05f, 0.02f);
    p.headPitch = 0.3f;
    p.headYaw = -0.25f;
    p.headRoll = 0.15f;
    p.lf.foot += glm::vec3(0.08f, 0.06f, 0.0f);
    p.lf.pawPitch = -0.4f;
    p.rf.foot += glm::vec3(-0.05f, 0.0f, 0.01f);
    p.lh.foot += glm::vec3(0.06f, 0.03f, -0.01f);
    p.lh.pawPitch = 0.2f;
    p.lh.fold = 0.3f;
    p.rh.foot += glm::vec3(-0.07f, 0.0f, 0.0f);
    p.rh.fold = -0.2f;
    p.tail = CatPose::carriedTail(0.7f, 0.4f, -0.6f);
    p.earL = -0.6f;
    p.earR = 0.5f;
    p.rootPitch = 0.05f;
    p.rootLift = 0.02f;
    p.floorContact = 0.8f;
    return p;
}

#include "model/Draw.h"
#include "model/SeededRNG.h"

// A float drawn uniformly from a to b.
inline float uniform(SeededRNG& rng, float a, float b) {
    // The value is drawn as a double and narrowed to float.
    return static_cast<float>(Draw::closed(rng, static_cast<double>(a), static_cast<double>(b)));
}

// A random direction.
inline glm::vec3 randomUnit(SeededRNG& rng) {
    // Each try costs three draws; only points inside the unit ball and farther than 0.1 from the
    // origin are kept, so the direction is not biased towards the cube's corners and a near-zero
    // vector is never normalized.
    for (;;) {
        const glm::vec3 v(uniform(rng, -1.0f, 1.0f), uniform(rng, -1.0f, 1.0f), uniform(rng, -1.0f, 1.0f));
        const float l = glm::length(v);
        if (l > 0.1f && l <= 1.0f) return v / l;
    }
}
