#pragma once

#include "motion/CatBind.h"
#include "motion/CatPose.h"

// The pose clips: pure functions, one per animation clip, each returning a complete pose.
// They keep no state, draw no random numbers and cannot fail; the same arguments give the
// same pose. `t` is the animator's running time in seconds (it only grows, so idle motion
// never restarts when the clip changes), `clock` the time since the clip began, `phase` the
// stride phase in strides. Every clip starts from a base pose (rest or another clip at the
// same t) and overwrites the fields it shapes. A parameter a clip does not use stays in its
// signature so that the animator can call every clip alike.
namespace CatClips {

// Stance: where the paws stand square, and the centres of the walking strides.
inline constexpr float frontX = CatBind::frontContact.x;
inline constexpr float hindX = CatBind::hindContact.x;
inline constexpr float walkForeBase = frontX + 0.02f;
inline constexpr float walkHindBase = hindX - 0.065f;

// --- Resting (CatClipsRest.cpp) ---
CatPose stand(float t);
CatPose sit(float t);
CatPose loaf(float t);
CatPose sleep(float t);                 // t not used
CatPose crouch(float amount, float t);  // t not used
CatPose sprawl(float t);

// --- Locomotion (CatClipsLocomotion.cpp) ---
// Walk, trot and stalk: speed in body units per second, stalk 0 (walk) to 1 (stalk).
CatPose gait(float phase, float speed, float t, float stalk);
CatPose gallop(float phase, float speed, float t);  // speed and t not used
CatPose climb(float phase, float t);
// a: +1 rising fast, 0 at the top of the arc, -1 falling fast.
CatPose air(float a, float t);  // t not used
CatPose fall(float t);
CatPose flying(float t);
// p: landing progress 0..1, impact 0..1.
CatPose land(float p, float impact, float t);  // t not used
// Held up by the scruff; sway is the swing of the hanging body.
CatPose dangle(float t, float sway);

// --- Actions on four legs (CatClipsFour.cpp) ---
CatPose eat(float t);
CatPose knead(float t);
CatPose dig(float t);
CatPose squat(float t);  // t not used
CatPose sniff(float t);
CatPose hiss(float t);
// The tap lifts and reaches the right fore paw further.
CatPose rear(float t, float tap);  // t not used
CatPose dizzy(float t);
CatPose wiggle(float t);

// --- Seated and timed actions (CatClipsSeated.cpp) ---
// The seated clips start from sit(t) and keep its idle motion.
CatPose groom(float t);
CatPose groove(float t);
CatPose bat(float t);
// near +1 scratches with the right hind leg, -1 with the left.
CatPose scratch(float t, float clock, float near);
// Timed on the clip clock; each holds its last pose once its sequence is over (roll keeps
// rolling).
CatPose stretch(float t, float clock);
CatPose arch(float t, float clock);
CatPose roll(float t, float clock);
CatPose shake(float t, float clock);

}  // namespace CatClips
