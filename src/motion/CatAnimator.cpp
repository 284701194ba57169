/*
 * Advances one cat's procedural animation on the state it privately inherits from AnimatorState.
 * update runs a fixed sequence: clocks and idle time, a timed turn when facing flips, the rise
 * timer, clip choice with a snapshot for the cross-fade, stride phase, body yaw, the clip's pose
 * mixed from that snapshot, then the layers and a rate-limited floor contact, before storing the
 * pose. snap resets that state to a clip's rest without fading. noteLanding kicks the body springs
 * between updates. isBusy and travelFactor only read the state.
 */
#include "motion/CatAnimator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "model/SystemRandom.h"
#include "motion/AnimatorClips.h"
#include "motion/AnimatorLayers.h"
#include "motion/MotionMath.h"

namespace {

using C = CatClip;

// Quick turns take 0.3 s, fast ones (speed above 1.85) 0.6 s, others a random 0.85 to 1.05 s with
// the hips lagging 30%: e.g. 0.95 s gives a lag of 0.285 s.
void beginTurn(AnimatorState& s, const CatInputs& in) {
    s.quickTurn = in.quickTurn;
    if (s.quickTurn) {
        s.turnDuration = 0.3f;
        s.turnLag = 0.09f;
    } else if (in.speed > 1.85f) {
        s.turnDuration = 0.6f;
        s.turnLag = 0.18f;
    } else {
        s.turnDuration = s.random(0.85, 1.05);
        s.turnLag = 0.3f * s.turnDuration;
    }
    s.turnElapsed = 0.0f;
    s.turnFromFront = s.yawFront;
    s.turnFromHind = s.yawHind;
    // The feet step around the turn rather than slide with it.
    AnimatorLayers::startPlantedFeet(s);
}

// Rate is strides per second, speed over stride length. A walk at gaitSpeed 0.5 has stride 0.4 +
// 0.52 * 0.5 = 0.66, so speed 0.5 gives about 0.76 strides/s. A gallop at speed 2 gives 2 / 1.36,
// about 1.47. Other clips leave the phase as it is.
void advancePhase(AnimatorState& s, const CatInputs& in, float dt) {
    float rate = 0.0f;
    if (s.clip == C::gait || s.clip == C::stalk) {
        const bool stalk = s.clip == C::stalk;
        const float lo = stalk ? 0.2f : 0.28f;
        const float hi = stalk ? 0.25f : 0.35f;
        float stride = std::min(0.4f + 0.52f * std::max(s.gaitSpeed, hi), 1.1f);
        if (stalk) stride *= 0.8f;
        rate = std::max(in.speed, lo) / stride;
    } else if (s.clip == C::gallop) {
        rate = in.speed / std::max(0.68f * in.speed, 1.3f);
    } else if (s.clip == C::climb) {
        rate = 1.5f;
    } else {
        return;
    }
    s.phase += rate * dt;
    // Subtracting a whole number keeps the fraction, so the stride shape does not jump.
    if (s.phase > 1000.0f) s.phase -= 1000.0f;
    const int stride = static_cast<int>(s.phase);
    // Each new whole stride draws a fresh variation target.
    if (stride != s.lastStrideIndex) {
        s.lastStrideIndex = stride;
        s.variationTarget = s.random(-1.0, 1.0);
    }
}

// During a timed turn both halves ease from their recorded start yaws, and the hips reach the goal
// turnLag after the shoulders. Otherwise each half is a spring with damping ratio 0.95, integrated
// over tick.steps substeps. At k = 18 the front damping is 1.9 * sqrt(18), about 8.06.
void turnBody(AnimatorState& s, const CatInputs& in, const AnimatorTick& tick) {
    const float dt = tick.dt;
    const float goal = AnimatorClips::targetYaw(s.clip, in.facing);
    if (s.turnRunning()) {
        // Shoulders lead, the hips follow turnLag later.
        s.turnElapsed += dt;
        const float uF = MotionMath::clamp01(s.turnElapsed / s.turnDuration);
        const float uH = MotionMath::clamp01((s.turnElapsed - s.turnLag) / s.turnDuration);
        const float front = s.turnFromFront + (goal - s.turnFromFront) * AnimatorLayers::ease5(uF);
        const float hind = s.turnFromHind + (goal - s.turnFromHind) * AnimatorLayers::ease5(uH);
        // The floor keeps a zero dt from dividing by zero.
        const float rateDt = std::max(dt, 0.001f);
        s.rateFront = (front - s.yawFront) / rateDt;
        s.rateHind = (hind - s.yawHind) / rateDt;
        s.yawFront = front;
        s.yawHind = hind;
    } else {
        const float k = in.motion == Motion::airborne ? 90.0f : s.clip == C::gallop ? 42.0f : 18.0f;
        const float kHind = 0.7f * k;
        const float dampFront = 2.0f * 0.95f * std::sqrt(k);
        const float dampHind = 2.0f * 0.95f * std::sqrt(kHind);
        for (int n = 0; n < tick.steps; ++n) {
            s.rateFront += (k * (goal - s.yawFront) - dampFront * s.rateFront) * tick.h;
            s.yawFront += s.rateFront * tick.h;
            s.rateHind += (kHind * (goal - s.yawHind) - dampHind * s.rateHind) * tick.h;
            s.yawHind += s.rateHind * tick.h;
        }
    }
    const float before = s.yaw;
    s.yaw = (s.yawFront + s.yawHind) / 2.0f;
    s.yawVelocity = (s.yaw - before) / std::max(dt, 0.001f);
}

}  // namespace

CatAnimator::CatAnimator() : CatAnimator(systemRandom().next()) {}

CatAnimator::CatAnimator(std::uint64_t seed) : AnimatorState(seed) {}

void CatAnimator::update(float dt, const CatInputs& in) {
    assert(!(dt > 0.2f) && "the animator's springs need steps of 0.2 s or less");
    AnimatorState& s = *this;
    const bool grounded = in.motion == Motion::grounded;

    // 1-3. Substeps, springs, clocks.
    if (!s.springsReady) AnimatorLayers::resetSprings(s, s.pose);
    s.clipTime += dt;
    s.time += static_cast<double>(dt);
    s.landTime += dt;
    const AnimatorTick tick = AnimatorTick::make(dt, s.time);

    // 4. Idle time.
    if (in.speed > 0.05f || !grounded || s.turnRunning()) {
        s.idleTime = 0.0f;
    } else {
        s.idleTime += dt;
    }

    // 5. Facing.
    if (in.facing != s.lastFacing) {
        s.lastFacing = in.facing;
        if (grounded && !in.reduceMotion) beginTurn(s, in);
    }

    // 6. Rise timer.
    s.riseLeft = std::max(s.riseLeft - dt, 0.0f);
    const float rise = AnimatorClips::riseTime(s.clip);
    // While moving on the ground, the timer is held at the current clip's rise time at least.
    // travelFactor is 0 until it runs out.
    if (in.moving && grounded && !in.reduceMotion && rise > 0.0f) s.riseLeft = std::max(s.riseLeft, rise);

    // 7-8. Clip choice and change.
    s.clipChanged = false;
    const CatClip next = AnimatorClips::chooseClip(s, in);
    if (next != s.clip) {
        // The fade starts from the last output pose, layers included, so a clip change never
        // jumps.
        s.from = s.pose;
        s.blendTime = AnimatorClips::blendDuration(next, s.clip);
        if (next == C::stand && AnimatorClips::risesSlowly(s.clip)) s.riseLeft = std::max(s.riseLeft, 0.85f * s.blendTime);
        s.blend = 0.0f;
        s.blendElapsed = 0.0f;
        s.clip = next;
        s.clipTime = 0.0f;
        s.clipChanged = true;
        s.leadBias = static_cast<float>(s.randomInt(-1, 1));
        s.variationTarget = s.random(-1.0, 1.0);
    }

    // 9-10. Cross-fade, idle variation, smoothed speed.
    s.blendElapsed += dt;
    // Blend goes from 0 to 1 over blendTime. The 0.01 floor means a zero blendTime finishes the
    // fade within a tick of 0.01 s or more.
    s.blend = std::min(s.blendElapsed / std::max(s.blendTime, 0.01f), 1.0f);
    // The min caps each easing factor at 1, so large dt cannot overshoot the target.
    s.variation += (s.variationTarget - s.variation) * std::min(0.4f * dt, 1.0f);
    s.gaitSpeed += (in.speed - s.gaitSpeed) * std::min(4.0f * dt, 1.0f);

    // 11-12. Stride phase and body yaw.
    advancePhase(s, in, dt);
    turnBody(s, in, tick);

    // 13. The clip's pose, cross-faded.
    const CatPose target = AnimatorClips::clipPose(s.clip, in, s, tick.t);
    const float ease = MotionMath::smooth(s.blend);
    CatPose p = CatPose::mix(s.from, target, ease);

    // 14. Layers.
    AnimatorLayers::applyFidget(s, p, in, dt);
    AnimatorLayers::applyTurnBend(s, p);
    AnimatorLayers::applyFootwork(s, p, target, in, tick);
    AnimatorLayers::applyWeight(s, p, in);
    AnimatorLayers::applyBody(s, p, in, tick, ease);
    // The tail layer receives the tail as it stood before any tail motion was added.
    const CatTail tailGoal = p.tail;
    AnimatorLayers::applyTail(s, p, tailGoal, in, tick);
    AnimatorLayers::applyLook(s, p, in, tick);
    AnimatorLayers::applyFace(s, p, in, tick);
    p.rootLift += in.rootLift;

    // 15. Floor contact: a full change takes 0.2 s.
    const float contact = grounded && s.clip != C::climb ? 1.0f : 0.0f;
    // A full contact change needs 0.2 s. At dt 0.05 each tick moves at most 0.25. A negative dt
    // moves nothing.
    const float most = std::max(dt, 0.0f) / 0.2f;
    s.floorContact += MotionMath::clamp(contact - s.floorContact, -most, most);
    p.floorContact = s.floorContact;

    // 16.
    s.pose = p;
}

void CatAnimator::snap(CatClip clip, float facing) {
    AnimatorState& s = *this;
    s.clip = clip;
    const CatInputs defaults;
    s.pose = AnimatorClips::clipPose(clip, defaults, s, clipClock(s.time));
    s.from = s.pose;
    s.blend = 1.0f;
    s.yaw = s.yawFront = s.yawHind = AnimatorClips::targetYaw(clip, facing);
    s.lastFacing = facing >= 0.0f ? 1.0f : -1.0f;
    // Puts the turn clock far past any duration that beginTurn sets.
    s.turnElapsed = 100.0f;
    s.feetActive = false;
    s.feetRelease = 0.0f;
    s.footMode = FootMode::planted;
    s.lastFeet = {s.pose.lf.foot, s.pose.rf.foot, s.pose.lh.foot, s.pose.rh.foot};
    s.lastFeetVelocity = {};
    AnimatorLayers::resetSprings(s, s.pose);
}

// landStrength is capped at 1, but the kick is not. Impact 0.5 gives k = 1.5, moving the chest by
// -1.5, the pelvis by -0.825 and the head by -0.6.
void CatAnimator::noteLanding(float impact) {
    landTime = 0.0f;
    landStrength = std::min(impact, 1.0f);
    const float k = 1.4f * impact + 0.8f;
    chestP.v.y -= k;
    pelvisP.v.y -= 0.55f * k;
    headP.v.y -= 0.4f * k;
}

bool CatAnimator::isBusy() const {
    return turnRunning() || feetActive || blend < 1.0f || std::abs(yawVelocity) > 0.03f;
}

// During a turn, travel ramps smoothly from 62% to 95% of duration plus lag. A 0.6 s turn with
// 0.18 s lag is still 0 at 0.39 s (50%) and about 0.55 before smoothing at 0.624 s (80%).
float CatAnimator::travelFactor() const {
    if (riseLeft > 0.0f) return 0.0f;
    if (turnRunning()) {
        const float u = (turnElapsed / (turnDuration + turnLag) - 0.62f) / 0.33f;
        return MotionMath::smooth(MotionMath::clamp01(u));
    }
    return 1.0f;
}
