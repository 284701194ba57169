// The motion audit's choreography and the stepping rules it is played with.

#include "devtools/CatAudit.h"

#include <algorithm>

namespace CatAudit {
namespace {

// Short aliases so that each row of the script fits on one line.
constexpr Motion grounded = Motion::grounded;
constexpr Motion airborne = Motion::airborne;
constexpr Motion held = Motion::held;
constexpr std::nullopt_t none = std::nullopt;

// seconds, speed, facing, clip, support, crouch, vertical velocity, leaping, landing impact
constexpr Step step(float seconds, float speed, float facing, std::optional<CatClip> clip = none,
                    Motion motion = grounded, bool crouch = false, std::optional<VelocitySweep> velY = none,
                    bool leaping = true, std::optional<float> impact = none) {
    // The arguments go into Step in the order of the comment above. With the defaults, a row is
    // grounded, with no clip, no crouch, no vertical sweep, leaping on and no landing impact, so a
    // row only spells out arguments up to the last one it changes.
    return Step{seconds, speed, facing, clip, motion, crouch, velY, leaping, impact};
}

}  // namespace

// Rows play in order. Rows 9 to 11 and 31 to 33 are leaps: a short crouch, an airborne row whose
// vertical velocity sweeps from upward to downward, then a grounded row carrying the landing
// impact. Rows 34 to 36 are different: the cat is held, then airborne with leaping off and a sweep
// that starts at 0, then lands with impact 1.0.
const std::array<Step, 36> script{
    step(2.0f, 0.0f, 1.0f),                                                            // 1
    step(3.0f, 0.7f, 1.0f),                                                            // 2
    step(1.5f, 0.0f, 1.0f),                                                            // 3
    step(3.5f, 0.0f, 1.0f),                                                            // 4
    step(2.0f, 0.5f, 1.0f),                                                            // 5
    step(3.0f, 0.9f, -1.0f),                                                           // 6
    step(2.5f, 2.6f, -1.0f),                                                           // 7
    step(1.2f, 0.0f, -1.0f),                                                           // 8
    step(0.34f, 0.0f, -1.0f, none, grounded, true),                                    // 9
    step(0.85f, 0.0f, -1.0f, none, airborne, false, VelocitySweep{3.4f, -3.6f}),       // 10
    step(1.5f, 0.0f, -1.0f, none, grounded, false, none, true, 0.7f),                  // 11
    step(1.6f, 0.0f, 1.0f),                                                            // 12
    step(2.4f, 0.0f, 1.0f, CatClip::groom),                                            // 13
    step(3.6f, 0.0f, 1.0f, CatClip::stretch),                                          // 14
    step(2.2f, 0.7f, 1.0f),                                                            // 15
    step(2.5f, 0.0f, 1.0f, CatClip::loaf),                                             // 16
    step(2.5f, 0.0f, 1.0f, CatClip::sleep),                                            // 17
    step(2.2f, 0.0f, 1.0f),                                                            // 18
    step(2.5f, 0.0f, 1.0f, CatClip::arch),                                             // 19
    step(3.0f, 0.0f, 1.0f, CatClip::sprawl),                                           // 20
    step(3.5f, 0.0f, 1.0f, CatClip::roll),                                             // 21
    step(1.6f, 0.0f, 1.0f),                                                            // 22
    step(3.0f, 0.0f, 1.0f, CatClip::scratch),                                          // 23
    step(1.0f, 0.0f, 1.0f, CatClip::shake),                                            // 24
    step(1.2f, 0.0f, 1.0f),                                                            // 25
    step(2.0f, 0.0f, 1.0f, CatClip::eat),                                              // 26
    step(1.6f, 0.0f, 1.0f, CatClip::hiss),                                             // 27
    step(2.0f, 0.0f, 1.0f, CatClip::rear),                                             // 28
    step(1.5f, 0.3f, 1.0f, CatClip::stalk),                                            // 29
    step(1.2f, 0.0f, 1.0f, CatClip::wiggle),                                           // 30
    step(0.3f, 0.0f, 1.0f, none, grounded, true),                                      // 31
    step(0.7f, 0.0f, 1.0f, none, airborne, false, VelocitySweep{3.2f, -3.2f}),         // 32
    step(1.5f, 0.0f, 1.0f, none, grounded, false, none, true, 0.5f),                   // 33
    step(1.4f, 0.0f, 1.0f, none, held),                                                // 34
    step(0.5f, 0.0f, 1.0f, none, airborne, false, VelocitySweep{0.0f, -3.5f}, false),  // 35
    step(2.0f, 0.0f, 1.0f, none, grounded, false, none, true, 1.0f),                   // 36
};

// Truncates to whole frames, so a partial last frame is dropped; a zero, negative or NaN duration
// gives 0 because the comparison fails.
int frameCount(float seconds) {
    const float frames = seconds / kFrame;
    return frames > 0.0f ? static_cast<int>(frames) : 0;
}

// Interpolates linearly from `from` at frame 0 to `to` at frame n - 1. For the sweep {3.4, -3.6}
// with n = 5, frame 2 gets 3.4 + 0.5 * -7.0 = -0.1. The floor of 1 on the divisor stops n = 1 from
// dividing by zero; that single frame gets `from`.
float verticalVelocity(const Step& step, int j, int n) {
    if (!step.velY) return 0.0f;
    const float divisor = static_cast<float>(std::max(n - 1, 1));
    return step.velY->from + (static_cast<float>(j) / divisor) * (step.velY->to - step.velY->from);
}

// Takes one smoothing step toward the target and closes a larger share of the gap when slowing
// than when speeding up: from 0 toward 0.8 gives 0.16, while from 1.0 toward 0 gives about 0.633.
// Any result under 0.02 becomes exactly 0, so a slowing speed reaches rest instead of approaching
// it forever.
float easeSpeed(float eased, float target) {
    const float rate = eased > target ? 0.36666667f : 0.20000002f;
    const float next = eased + (target - eased) * rate;
    return next < 0.02f ? 0.0f : next;
}

}  // namespace CatAudit
