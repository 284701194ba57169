#pragma once

#include <cstdint>

#include "motion/AnimatorState.h"
#include "motion/CatClip.h"
#include "motion/CatInputs.h"
#include "motion/CatPose.h"
#include "motion/Spring3.h"

// The procedural animator of one cat. Every tick the owner fills a CatInputs and calls
// update; the animator picks the clip, cross-fades into it, turns shoulders and hips, plants
// and steps the feet, lets the body lag and settle on springs, carries the tail and works
// the face. Afterwards the owner reads pose, yaw and clip and hands them to the rig.
//
// Its randomness comes from its own seeded generator: two animators made with the same seed
// and given the same inputs produce bit-identical poses.
class CatAnimator final : private AnimatorState {
public:
    // Seeded with one draw of the process-wide generator.
    CatAnimator();
    // A fixed seed, for tests and the developer tools.
    explicit CatAnimator(std::uint64_t seed);

    // One frame of dt seconds. Precondition: dt <= 0.2 (the world clamps its tick to that);
    // longer steps would make the turn and tail springs unstable.
    void update(float dt, const CatInputs& inputs);

    // Jumps straight to a clip's pose with no cross-fade, facing +1 or -1: ends any turn,
    // plants the feet, forgets their motion and sets the body springs at rest. The clocks,
    // the idle time and the face are left as they are.
    void snap(CatClip clip, float facing);

    // The cat has landed: restarts the landing clip and kicks the body down by the impact.
    void noteLanding(float impact);

    // Outputs of the last update (or snap), read by the owner. pose and yaw go to the rig.
    using AnimatorState::clip;
    using AnimatorState::pose;
    using AnimatorState::yaw;

    // The body's position springs; the owner may move or kick them between updates.
    using AnimatorState::chestP;
    using AnimatorState::pelvisP;

    // The running clock in seconds; the owner may set it.
    using AnimatorState::time;

    // True while a turn, planted steps, a cross-fade or a swing of the body yaw goes on: the
    // cat is visibly moving even if it stands still.
    bool isBusy() const;

    // 0 to 1: how much of its forward travel the cat may make now. 0 while it rises from a
    // rest pose and through the first part of a turn, so that it does not slide.
    float travelFactor() const;

    // The whole state, for tests, traces and developer reports.
    const AnimatorState& state() const { return *this; }
};
