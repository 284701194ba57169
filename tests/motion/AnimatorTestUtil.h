#pragma once

#include <cmath>
#include <string>

#include "PoseFields.h"
#include "motion/CatAnimator.h"
#include "motion/CatClips.h"
#include "motion/CatInputs.h"

inline constexpr float kFrame = 1.0f / 60.0f;

// The first field of a pose that is not finite, or empty when all are.
inline std::string firstNonFinite(const CatPose& p) {
    std::string bad;
    visitPoseFields(p, [&](const std::string& name, float v) {
        if (bad.empty() && !std::isfinite(v)) bad = name;
    });
    return bad;
}

// Runs an animator for a number of seconds at 60 Hz with fixed inputs, calling each(frame
// time) after every update when given.
template <class Each>
void runFor(CatAnimator& a, const CatInputs& in, float seconds, Each&& each) {
    const int frames = static_cast<int>(std::lround(seconds * 60.0f));
    for (int i = 1; i <= frames; ++i) {
        a.update(kFrame, in);
        each(static_cast<float>(i) * kFrame);
    }
}

inline void runFor(CatAnimator& a, const CatInputs& in, float seconds) {
    runFor(a, in, seconds, [](float) {});
}

inline CatInputs requesting(CatClip clip) {
    CatInputs in;
    in.requestedClip = clip;
    return in;
}
