#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/glm.hpp>

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/CatPose.h"
#include "motion/CatRig.h"
#include "motion/CatSkeleton.h"
#include "motion/LegChain.h"
#include "motion/TailChain.h"

// Decodes a solved skeleton the way the renderer does and checks it against the solve's own
// landmarks: each of a few bones must carry its bind landmark to the posed one. This is what
// catches a wrong quaternion order, a swapped constructor argument or a lost translation.
struct RigRoundTrip {
    float maxError = 0.0f;     // largest landmark miss, body units
    float maxNormError = 0.0f; // largest | |real| - 1 |
    float maxDotError = 0.0f;  // largest |dot(real, dual)|
    bool finite = true;        // no NaN or infinity in any entry or landmark
};

inline RigRoundTrip rigRoundTrip(const CatSkeleton& s, const CatBuild& build) {
    RigRoundTrip r;
    const auto miss = [&](int bone, glm::vec3 bind, glm::vec3 posed) {
        const float e = glm::length(CatRig::bonePoint(s, bone, bind) - posed);
        r.maxError = std::isfinite(e) ? std::max(r.maxError, e) : INFINITY;
    };
    miss(BONE_PELVIS, CatBind::pelvis, s.pelvis);
    miss(BONE_CHEST, CatBind::chest, s.chest);
    miss(BONE_HEAD, CatBind::headJoint + (CatBind::headCenter - CatBind::headJoint) * build.headScale, s.headCenter);
    const int paws[] = {BONE_FORE_PAW_L, BONE_FORE_PAW_R, BONE_HIND_PAW_L, BONE_HIND_PAW_R};
    const float sides[] = {-1.0f, 1.0f, -1.0f, 1.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec3 contact = i < 2 ? CatBind::frontContact : CatBind::hindContact;
        miss(paws[i], LegChain::sided(contact, sides[i]), i < s.feetCount ? s.feet[i] : glm::vec3(INFINITY));
    }
    const int last = TAIL_SEGMENTS - 1;
    miss(BONE_TAIL + last,
         TailChain::bindPoint(last) + CatBind::tailDirection * (TailChain::segmentLength * build.tailScale), s.tailTip);

    for (int b = 0; b < BONE_COUNT; ++b) {
        const glm::vec4 real = s.dual[2 * static_cast<std::size_t>(b)];
        const glm::vec4 dual = s.dual[2 * static_cast<std::size_t>(b) + 1];
        for (int k = 0; k < 4; ++k) r.finite = r.finite && std::isfinite(real[k]) && std::isfinite(dual[k]);
        r.maxNormError = std::max(r.maxNormError, std::abs(glm::length(real) - 1.0f));
        r.maxDotError = std::max(r.maxDotError, std::abs(glm::dot(real, dual)));
    }
    const glm::vec3 points[] = {s.headCenter, s.headTop, s.headUp, s.headRight, s.headForward, s.eyeLeft,
                                s.eyeRight,   s.mouth,   s.neck,   s.pelvis,    s.chest,       s.tailTip};
    for (const glm::vec3& p : points) {
        for (int k = 0; k < 3; ++k) r.finite = r.finite && std::isfinite(p[k]);
    }
    return r;
}
