/*
 * Builds the resting poses: standing, sitting, loafing, sleeping, crouching and sprawled on one
 * side. Each starts from a default CatPose and overwrites only the fields it needs, so anything
 * left unset keeps CatPose's defaults. The time-driven clips add slow idle drift from catNoise,
 * each drift on its own seed and rate, scaled down to small offsets. sleep reads no time, and
 * crouch is driven by an amount rather than a clock.
 */
#include "motion/CatClips.h"
#include "motion/CatNoise.h"

namespace CatClips {

// Pelvis and chest drift together by the same noise offsets. Because catNoise stays in -1..1, the
// drift is at most 0.012 forward and 0.006 sideways. Both sit slightly below their bind heights,
// and the tail is carried at height 0.45.
CatPose stand(float t) {
    const float a = catNoise(0.23f * t, 1.0f);
    const float b = catNoise(0.17f * t, 2.0f);
    CatPose p;
    p.pelvis = CatBind::pelvis + glm::vec3(0.012f * a, -0.008f, 0.006f * b);
    p.pelvisRoll = 0.012f * b;
    p.chest = CatBind::chest + glm::vec3(0.012f * a, -0.012f, 0.006f * b);
    p.chestRoll = 0.012f * b;
    p.head = {0.425f, 0.625f, 0.0f};
    p.headPitch = -0.05f;
    p.tail = CatPose::carriedTail(0.45f, 0.0f, 0.0f);
    return p;
}

// Sits on the haunches, with the pelvis pitched up about 0.86 and the hind legs folded at 1.3.
// Three independent noise curves let the body and head drift slightly out of step with one
// another.
CatPose sit(float t) {
    const float a = catNoise(0.2f * t, 3.0f);
    const float b = catNoise(0.16f * t, 21.0f);
    const float c = catNoise(0.31f * t, 7.0f);
    CatPose p;
    p.pelvis = {-0.23f, 0.2f, 0.01f * a};
    p.pelvisPitch = 0.86f + 0.02f * b;
    p.chest = {0.055f + 0.012f * a, 0.42f + 0.008f * b, 0.008f * a};
    p.chestPitch = 0.9f - 0.03f * b;
    p.chestRoll = 0.03f * a;
    p.head = {0.14f + 0.008f * b, 0.645f + 0.012f * c, 0.0f};
    p.headPitch = -0.03f;
    p.lf.foot = {0.2f, 0.0f, -0.04f};
    p.rf.foot = {0.2f, 0.0f, 0.04f};
    p.lh.foot = {0.075f, 0.0f, -0.095f};
    p.rh.foot = {0.075f, 0.0f, 0.095f};
    p.lh.fold = 1.3f;
    p.rh.fold = 1.3f;
    p.tail = CatPose::tailForm(1.7f, 0.9f, 1.5f, 0.0f, 0.0f);
    return p;
}

// Nearly static: only the head bobs, by at most 0.004. All four paws are tucked under the body.
CatPose loaf(float t) {
    const float a = catNoise(0.27f * t, 2.0f);
    CatPose p;
    p.pelvis = {-0.31f, 0.142f, 0.0f};
    p.pelvisPitch = 0.14f;
    p.chest = {0.2f, 0.15f, 0.0f};
    p.chestPitch = -0.06f;
    p.head = {0.38f, 0.27f + 0.004f * a, 0.0f};
    p.headPitch = -0.08f;
    p.lf.foot = {0.36f, 0.0f, -0.05f};
    p.rf.foot = {0.36f, 0.0f, 0.05f};
    p.lf.pawPitch = 0.03f;
    p.rf.pawPitch = 0.03f;
    p.lh.foot = {-0.06f, 0.0f, -0.1f};
    p.rh.foot = {-0.06f, 0.0f, 0.1f};
    p.lh.fold = 1.0f;
    p.rh.fold = 1.0f;
    p.tail = CatPose::tailForm(1.55f, 0.16f, 1.6f, 0.0f, 0.0f);
    return p;
}

// Curled up with the head turned back onto the flank; both front paws lie on the +z side.
CatPose sleep(float) {
    // No noise is sampled, so every call returns the same pose.
    CatPose p;
    p.pelvis = {-0.2f, 0.135f, -0.03f};
    p.pelvisPitch = 0.1f;
    p.pelvisRoll = 0.14f;
    p.pelvisYaw = -0.75f;
    p.chest = {0.13f, 0.17f, 0.03f};
    p.chestPitch = -0.08f;
    p.chestRoll = -0.3f;
    p.chestYaw = 1.05f;
    p.head = {0.17f, 0.13f, 0.23f};
    p.headPitch = -0.34f;
    p.headYaw = 2.15f;
    p.headRoll = -0.45f;
    p.lf.foot = {0.41f, 0.0f, 0.2f};
    p.lf.pawPitch = -0.2f;
    p.rf.foot = {0.36f, 0.0f, 0.3f};
    p.rf.pawPitch = -0.2f;
    p.lh.foot = {-0.02f, 0.0f, -0.03f};
    p.lh.fold = 1.0f;
    p.rh.foot = {0.02f, 0.0f, 0.14f};
    p.rh.fold = 1.0f;
    p.earL = -0.12f;
    p.earR = -0.12f;
    p.eyeOpen = 0.0f;
    p.tail = CatPose::tailForm(1.2f, 0.1f, 3.0f, 0.0f, 0.0f);
    return p;
}

// amount scales every offset linearly and is not clamped. At amount 1 the pelvis drops 0.235 below
// the bind and pitches 0.34, and the head joint sits at (0.455, 0.38). At 0.5 the head joint is at
// (0.44, 0.445).
CatPose crouch(float amount, float) {
    const float k = amount;
    CatPose p;
    p.pelvis = CatBind::pelvis + glm::vec3(0.055f * k, -0.235f * k, 0.0f);
    p.pelvisPitch = 0.34f * k;
    p.chest = CatBind::chest + glm::vec3(-0.035f * k, -0.135f * k, 0.0f);
    p.chestPitch = 0.1f * k;
    p.head = {0.425f + 0.03f * k, 0.51f - 0.13f * k, 0.0f};
    p.headPitch = 0.1f * k;
    // These add to the default hind contact positions rather than replacing them, so the hind paws
    // move forward by 0.03 at full crouch.
    p.lh.foot.x += 0.03f * k;
    p.rh.foot.x += 0.03f * k;
    p.lh.fold = 1.1f * k;
    p.rh.fold = 1.1f * k;
    p.earL = 0.28f * k;
    p.earR = 0.28f * k;
    // The pupil widens from 0.42 to 0.72 as the crouch deepens.
    p.pupil = 0.42f + 0.3f * k;
    p.tail = CatPose::tailForm(0.0f, 0.1f + 0.2f * k, 0.0f, -0.1f, 0.3f);
    return p;
}

// Lying on one side. The body is posed upright and the rig rolls it about a line at height
// rollAxis, then sets that line at rollRest; the paws are given in the unrolled body frame.
CatPose sprawl(float t) {
    // a drives the slow breathing of chest and roll, b the faster paw twitch, and c the tail sway.
    const float a = catNoise(0.17f * t, 41.0f);
    const float b = catNoise(0.5f * t, 43.0f);
    const float c = catNoise(0.4f * t, 45.0f);
    CatPose p;
    // Pelvis and chest both sit at y 0.42, the same height as rollAxis, so the roll turns the body
    // about the level of its spine.
    p.pelvis = {-0.36f, 0.42f, 0.0f};
    p.pelvisPitch = -0.08f;
    p.chest = {0.26f, 0.42f, 0.0f};
    p.chestPitch = 0.1f + 0.04f * a;
    p.head = {0.5f, 0.46f, 0.04f};
    p.headPitch = 0.12f;
    p.headYaw = 0.1f;
    p.headRoll = 0.72f;
    p.lf.foot = {0.52f + 0.02f * b, 0.09f, -0.06f};
    p.lf.pawPitch = 0.4f;
    p.rf.foot = {0.44f, 0.13f + 0.015f * b, 0.07f};
    p.rf.pawPitch = 0.5f;
    p.lh.foot = {-0.5f, 0.06f, -0.07f};
    p.lh.pawPitch = -0.4f;
    p.lh.fold = -0.25f;
    p.rh.foot = {-0.42f, 0.1f, 0.09f};
    p.rh.pawPitch = -0.5f;
    p.rh.fold = -0.1f;
    p.earL = -0.15f;
    p.earR = -0.15f;
    p.eyeOpen = 0.32f;
    // About -1.22 radians, nearly 70 degrees, lays the body on its side. The same slow noise a
    // that moves chestPitch rocks this roll slightly.
    p.bodyRoll = -1.22f + 0.05f * a;
    p.rollAxis = 0.42f;
    p.rollRest = 0.2f;
    p.tail = CatPose::tailForm(0.0f, 0.02f, 0.4f * c, 0.05f, 0.25f);
    return p;
}

}  // namespace CatClips
