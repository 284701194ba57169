#pragma once

#include <initializer_list>

#include "motion/AnimatorState.h"
#include "motion/CatClip.h"
#include "motion/CatInputs.h"
#include "motion/CatPose.h"

// Which clip plays, how it is faced and faded in, and its pose: the animator's tables.
namespace AnimatorClips {

inline bool isOneOf(CatClip clip, std::initializer_list<CatClip> set) {
    for (CatClip c : set)
        if (c == clip) return true;
    return false;
}

// The clip's view angle a for a right-facing cat; a left-facing one stands at pi - a.
float viewAngle(CatClip clip);
float targetYaw(CatClip clip, float facing);

// Seconds of the cross-fade into `to` from `from`.
float blendDuration(CatClip to, CatClip from);

// Seconds a cat resting in the clip must stand before it moves off; 0 for clips that are
// not rest clips.
float riseTime(CatClip clip);

// The rest clips, stretch and arch: a change from them to stand holds the cat standing.
bool risesSlowly(CatClip clip);

// The clip the inputs and the state call for.
CatClip chooseClip(const AnimatorState& s, const CatInputs& in);

// The clip's own pose at clip clock t (the wrapped clock), from the state's stride phase,
// clip time and landing.
CatPose clipPose(CatClip clip, const CatInputs& in, const AnimatorState& s, float t);

}  // namespace AnimatorClips
