/*
 * Adds the body layers of the cat animator on top of a clip pose: idle paw fidgets, a bend of the
 * body through a turn, the weight shifting over planted feet in a walk, and sprung chest, pelvis
 * and head that lag the pose. The state lives in AnimatorState between frames. applyBody steps its
 * springs through the tick's fixed substeps. resetSprings sets every spring at a pose and marks
 * springsReady.
 */
#include <algorithm>
#include <cmath>

#include "motion/AnimatorLayers.h"
#include "motion/CatClips.h"
#include "motion/CatNoise.h"
#include "motion/MotionMath.h"

namespace AnimatorLayers {

namespace {

// Turns a point by a about the vertical line through x = -0.015, z = 0.
glm::vec3 turnAboutWaist(glm::vec3 q, float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Shift so the pivot sits at x = 0, rotate in the x-z plane, then shift back.
    const float x = q.x + 0.015f;
    return glm::vec3(x * c - q.z * s - 0.015f, q.y, q.z * c + x * s);
}

}  // namespace

void applyFidget(AnimatorState& s, CatPose& p, const CatInputs& in, float dt) {
    s.fidgetTime += dt;
    // Only a fully blended stand with free feet fidgets. fidgetTime keeps counting while blocked,
    // so a lift cut off earlier does not resume once more than 0.42 s have passed.
    if (s.clip != CatClip::stand || s.blend != 1.0f || in.reduceMotion || s.feetActive) return;
    s.fidgetTimer -= dt;
    // When the timer runs out, picks the next wait of 1.4 to 4.5 s, a leg by index, and a small
    // sideways drift, then restarts the lift clock.
    if (s.fidgetTimer <= 0.0f) {
        s.fidgetTimer = s.random(1.4, 4.5);
        s.fidgetLeg = s.randomInt(0, 3);
        s.fidgetTime = 0.0f;
        s.fidgetDir = s.random(-0.03, 0.03);
    }
    if (s.fidgetTime < 0.42f) {
        // Half a sine over 0.42 s: the paw rises to 0.024 and back, peaking at 0.21 s, and pitches
        // down with the same curve.
        const float lift = std::sin(kPi * s.fidgetTime / 0.42f);
        CatLeg& leg = legAt(p, s.fidgetLeg);
        leg.foot += glm::vec3(s.fidgetDir * lift, 0.024f * lift, 0.0f);
        leg.pawPitch -= 0.45f * lift;
    }
}

// Each end turns by how far its own yaw differs from the body yaw. The chest and pelvis dip by up
// to 0.022 and 0.018 as the two ends disagree; for example, dF 0.5 and dH 0 give k 0.6. The head
// turns 1.8 times the front offset.
void applyTurnBend(const AnimatorState& s, CatPose& p) {
    const float dF = s.yawFront - s.yaw;
    const float dH = s.yawHind - s.yaw;
    // Nothing to bend when both ends are within 0.0005 rad of the body yaw.
    if (std::abs(dF) <= 0.0005f && std::abs(dH) <= 0.0005f) return;
    const float k = std::min(1.2f * std::abs(dF - dH), 1.0f);
    p.head = turnAboutWaist(p.head, dF);
    p.chest = turnAboutWaist(p.chest, dF);
    p.pelvis = turnAboutWaist(p.pelvis, dH);
    p.chest.y -= 0.022f * k;
    p.pelvis.y -= 0.018f * k;
    p.chestYaw += dF;
    p.pelvisYaw += dH;
    p.headYaw += 1.8f * dF;
}

// Weights each foot by its nearness to the ground: 1 on the ground, 0 at height 0.025 or above. It
// then averages the dip each weighted leg forces. For example, a foot 0.3 off centre on a leg of
// 0.56 gives sqrt(0.3136 − 0.09) − 0.56 ≈ −0.087. tilt is positive when b carries more weight than
// a.
Ride ride(const CatLeg& a, const CatLeg& b, float centre, float length) {
    const float wa = std::max(1.0f - a.foot.y / 0.025f, 0.0f);
    const float wb = std::max(1.0f - b.foot.y / 0.025f, 0.0f);
    const float w = wa + wb;
    // With both feet up, the result is a fixed 0.05 drop with no sideways shift or tilt.
    if (w <= 0.001f) return Ride{-0.05f, 0.0f, 0.0f};
    // The offset is held below the leg's length, so the root stays real.
    auto dip = [&](const CatLeg& leg) {
        const float off = std::min(std::abs(leg.foot.x - centre), 0.92f * length);
        return std::sqrt(length * length - off * off) - length;
    };
    Ride r;
    r.height = (wa * dip(a) + wb * dip(b)) / w;
    r.across = (wa * a.foot.z + wb * b.foot.z) / w;
    r.tilt = wb - wa;
    return r;
}

// Applies only to walk and stalk on the ground. The dips are zero or negative, and the constant
// 0.032 and 0.044 lift the ends back when a foot is straight under them.
void applyWeight(const AnimatorState& s, CatPose& p, const CatInputs& in) {
    if ((s.clip != CatClip::gait && s.clip != CatClip::stalk) || in.motion != Motion::grounded) return;
    // The centre is each end's shift from its bind pose plus the walk's base foot position, so the
    // dip grows as a foot trails or leads that point.
    const Ride front = ride(p.lf, p.rf, p.chest.x - CatBind::chest.x + CatClips::walkForeBase, 0.56f);
    const Ride hind = ride(p.lh, p.rh, p.pelvis.x - CatBind::pelvis.x + CatClips::walkHindBase, 0.7f);
    p.chest.y += 1.1f * front.height + 0.032f;
    p.chest.z += 0.3f * front.across;
    p.pelvis.y += 1.4f * hind.height + 0.044f;
    p.pelvis.z += 0.3f * hind.across;
    // When the front sits lower than the hind end, chest and pelvis pitch by 0.9 and 0.7 times the
    // height difference.
    p.chestPitch += 0.9f * (front.height - hind.height);
    p.chestRoll += 0.035f * front.tilt;
    p.pelvisPitch += 0.7f * (front.height - hind.height);
    p.pelvisRoll += 0.045f * hind.tilt;
}

float forwardAcceleration(float speed, float facing, float lastSignedSpeed, float dt) {
    const float signedSpeed = speed * facing;
    // The change in signed speed over the frame, flipped by facing so it reads in the cat's own
    // forward direction. dt is floored at 8 ms so a tiny frame cannot blow it up, and the result
    // is held to ±14.
    return MotionMath::clamp(facing * (signedSpeed - lastSignedSpeed) / std::max(dt, 0.008f), -14.0f, 14.0f);
}

void applyBody(AnimatorState& s, CatPose& p, const CatInputs& in, const AnimatorTick& tick, float ease) {
    using C = CatClip;
    const float dt = tick.dt;
    const float t = tick.t;

    // A stiffness factor per clip: resting clips follow at 0.8, while flight, crouching,
    // scratching and shaking clips follow faster.
    float c = 1.0f;
    switch (s.clip) {
    case C::sit:
    case C::loaf:
    case C::sleep:
    case C::dangle: c = 0.8f; break;
    case C::gallop:
    case C::air:
    case C::fall:
    case C::flying: c = 1.5f; break;
    case C::crouch:
    case C::land:
    case C::wiggle: c = 1.2f; break;
    case C::scratch: c = 1.6f; break;
    case C::shake: c = 2.6f; break;
    default: break;
    }
    float headRate = 15.0f * c;
    float chestRate = 24.0f * c;
    float pelvisRate = 21.0f * c;
    // Walk and stalk replace the factor with their own rates: a slower head and a stiffer trunk.
    if (s.clip == C::gait || s.clip == C::stalk) {
        headRate = 9.0f;
        chestRate = 26.0f;
        pelvisRate = 24.0f;
    }

    const float acc = forwardAcceleration(in.speed, in.facing, s.lastSignedSpeed, dt);
    // Stored after use, so the next frame takes its difference against this one.
    s.lastSignedSpeed = in.speed * in.facing;

    // Which end leads decides whether the back rocks up or down through a cross-fade.
    if (s.blend < 1.0f && s.leadBias != 0.0f) {
        // (1 − ease)·ease·4 peaks at 1 halfway through the fade. The rock therefore reaches
        // 0.025·leadBias at ease 0.5 and is zero at both ends.
        const float b = (1.0f - ease) * ease * 4.0f * 0.025f * s.leadBias;
        p.pelvis.y += b;
        p.chest.y -= b;
    }

    // Breathing is slower in sleep and deeper in sleep and sprawl; a slow noise term shifts its
    // phase.
    const float rate = s.clip == C::sleep ? 1.6f : 2.6f;
    const float depth = (s.clip == C::sleep || s.clip == C::sprawl) ? 0.009f : 0.006f;
    p.breath = std::sin(0.8f * catNoise(0.3f * t, 0.0f) + t * rate) * depth;

    // Petting eases in at 6 per second, capped at a full step on long frames. The goals below then
    // lift the pelvis more than the chest.
    s.pettedEase += (in.petted - s.pettedEase) * std::min(6.0f * dt, 1.0f);

    const glm::vec3 chestGoal = p.chest + glm::vec3(0.0f, 0.012f * s.pettedEase, 0.0f);
    const glm::vec3 pelvisGoal = p.pelvis + glm::vec3(0.0f, 0.026f * s.pettedEase, 0.0f);
    const glm::vec3 headGoal = p.head;
    const glm::vec3 chestTurn(p.chestPitch, p.chestRoll, p.chestYaw);
    const glm::vec3 pelvisTurn(p.pelvisPitch, p.pelvisRoll, p.pelvisYaw);
    const glm::vec3 headTurn(p.headPitch, p.headRoll, p.headYaw);

    const float h = tick.h;
    // Fixed substeps of length h. Each one kicks the position springs' x velocity by the
    // acceleration before stepping every spring toward its goal.
    for (int i = 0; i < tick.steps; ++i) {
        // The body lags when the cat speeds up and swings forward when it brakes.
        s.chestP.v.x -= 0.4f * acc * h;
        s.pelvisP.v.x -= 0.25f * acc * h;
        s.headP.v.x -= 0.45f * acc * h;
        s.chestP.step(chestGoal, chestRate, 0.95f, h);
        s.pelvisP.step(pelvisGoal, pelvisRate, 0.95f, h);
        s.headP.step(headGoal, headRate, 0.82f, h);
        s.chestR.step(chestTurn, chestRate, 0.95f, h);
        s.pelvisR.step(pelvisTurn, pelvisRate, 0.95f, h);
        s.headR.step(headTurn, 1.2f * headRate, 0.85f, h);
    }

    p.pelvis = s.pelvisP.x;
    p.chest = s.chestP.x;
    p.head = s.headP.x;
    p.pelvisRoll = s.pelvisR.x.y;
    p.pelvisYaw = s.pelvisR.x.z;
    p.chestRoll = s.chestR.x.y;
    p.chestYaw = s.chestR.x.z;
    p.headPitch = s.headR.x.x;
    p.headRoll = s.headR.x.y;
    p.headYaw = s.headR.x.z;
    // Pitch also gets a direct acceleration term after the springs: the chest tips down and the
    // pelvis up while speeding up.
    p.chestPitch = s.chestR.x.x - 0.002f * acc;
    p.pelvisPitch = s.pelvisR.x.x + 0.0015f * acc;
}

void resetSprings(AnimatorState& s, const CatPose& pose) {
    // Each spring sits on the pose at rest and the tail copies its angles, so the next applyBody
    // starts without a jump.
    s.pelvisP = Spring3{pose.pelvis, glm::vec3(0.0f)};
    s.chestP = Spring3{pose.chest, glm::vec3(0.0f)};
    s.headP = Spring3{pose.head, glm::vec3(0.0f)};
    s.pelvisR = Spring3{glm::vec3(pose.pelvisPitch, pose.pelvisRoll, pose.pelvisYaw), glm::vec3(0.0f)};
    s.chestR = Spring3{glm::vec3(pose.chestPitch, pose.chestRoll, pose.chestYaw), glm::vec3(0.0f)};
    s.headR = Spring3{glm::vec3(pose.headPitch, pose.headRoll, pose.headYaw), glm::vec3(0.0f)};
    s.tailAngles = pose.tail;
    s.springsReady = true;
}

}  // namespace AnimatorLayers
