#pragma once

#include <glm/vec3.hpp>

#include "model/Expression.h"
#include "motion/AnimatorState.h"
#include "motion/CatInputs.h"
#include "motion/CatPose.h"

// The layers the animator lays over the cross-faded pose p, in the order the update calls
// them: fidget, turn bend, footwork, weight, body, tail, look, face. Each reads and advances
// its part of the state. `target` is the playing clip's own pose, before the cross-fade.
namespace AnimatorLayers {

// The quintic ease u^3 (6u^2 - 15u + 10) of turns, steps and swings: no speed and no
// acceleration at either end.
inline float ease5(float u) { return u * u * u * (u * (6.0f * u - 15.0f) + 10.0f); }

// Leg i of a pose in the order lf, rf, lh, rh.
inline CatLeg& legAt(CatPose& p, int i) { return i == 0 ? p.lf : i == 1 ? p.rf : i == 2 ? p.lh : p.rh; }
inline const CatLeg& legAt(const CatPose& p, int i) { return i == 0 ? p.lf : i == 1 ? p.rf : i == 2 ? p.lh : p.rh; }

// A standing cat lifts and sets down one paw now and then.
void applyFidget(AnimatorState& s, CatPose& p, const CatInputs& in, float dt);

// Shoulders and hips turned apart while a turn runs; the back sags between them.
void applyTurnBend(const AnimatorState& s, CatPose& p);

// --- Feet (AnimatorFeet.cpp) ---

// The planted feet's ground frame: a body point turned by the body yaw, and back.
glm::vec3 toGround(glm::vec3 body, float yaw);
glm::vec3 toBody(glm::vec3 ground, float yaw);

// Picks the foot mode for the clip and support, switches mode carrying the feet's motion
// over, and runs that mode's feet.
void applyFootwork(AnimatorState& s, CatPose& p, const CatPose& target, const CatInputs& in, const AnimatorTick& tick);

// Plants the four feet where the last output pose put them.
void startPlantedFeet(AnimatorState& s);
void applyPlantedFeet(AnimatorState& s, CatPose& p, const CatPose& target, const CatInputs& in, float dt);
void applyFreeFeet(AnimatorState& s, CatPose& p, const AnimatorTick& tick);
void applyCycleFeet(AnimatorState& s, CatPose& p, const CatPose& target, const CatInputs& in, const AnimatorTick& tick);

// --- Weight and body (AnimatorBody.cpp) ---

// How a pair of legs carries its end of the body.
struct Ride {
    float height = 0.0f;  // dip below the leg's full length
    float across = 0.0f;  // sideways shift over the carrying feet
    float tilt = 0.0f;    // which leg carries more: b minus a
};
Ride ride(const CatLeg& a, const CatLeg& b, float centre, float length);

// The walking body rides over its legs (walk and stalk on the ground only).
void applyWeight(const AnimatorState& s, CatPose& p, const CatInputs& in);

// Forward acceleration from the change of signed speed, clamped to +-14.
float forwardAcceleration(float speed, float facing, float lastSignedSpeed, float dt);

// Pelvis, chest and head on springs; breathing, petting, cross-fade rock and speed lurch.
// ease is the eased blend.
void applyBody(AnimatorState& s, CatPose& p, const CatInputs& in, const AnimatorTick& tick, float ease);

// Sets the body springs and the tail to a pose, at rest.
void resetSprings(AnimatorState& s, const CatPose& pose);

// --- Tail, look and face (AnimatorFace.cpp) ---

// The tail on a chain of springs after the target tail, with mood, sway, swish, drag and
// flicks added.
void applyTail(AnimatorState& s, CatPose& p, const CatTail& target, const CatInputs& in, const AnimatorTick& tick);

// Head and eyes towards the look target, a wandering point, or straight ahead.
void applyLook(AnimatorState& s, CatPose& p, const CatInputs& in, const AnimatorTick& tick);

// The face an expression asks for.
struct FaceValues {
    float eye = 1.0f;
    float pupil = 0.42f;
    float puff = 1.0f;
    float ear = 0.06f;
    float mouth = 0.0f;
    float tilt = 0.0f;
};
FaceValues faceValues(Expression expression);

// The eye, pupil and puff the face eases towards, given what the blended pose says.
struct FaceGoals {
    float eye = 1.0f;
    float pupil = 0.42f;
    float puff = 1.0f;
};
FaceGoals faceGoals(const FaceValues& face, const CatPose& p);

// Eyes, pupils, fur, ears and mouth from the expression, with blinks and ear twitches.
void applyFace(AnimatorState& s, CatPose& p, const CatInputs& in, const AnimatorTick& tick);

}  // namespace AnimatorLayers
