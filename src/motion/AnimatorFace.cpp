/*
 * Adds the tail, look and face layers of the animator. applyTail builds a goal for each tail
 * segment from clip, mood, noise and stride, then drives each segment toward it with a damped
 * spring coupled to the segment before it. applyLook picks a look direction and eases head and
 * eyes toward it. applyFace blends the expression's values with the clip pose and adds blinks, ear
 * twitches and talking. All three keep their state in AnimatorState, and the springs step through
 * the tick's fixed substeps.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "motion/AnimatorClips.h"
#include "motion/AnimatorLayers.h"
#include "motion/CatNoise.h"
#include "motion/MotionMath.h"

namespace AnimatorLayers {

namespace {

using C = CatClip;
using AnimatorClips::isOneOf;

// Tail raise per mood, from 0.75 for ecstatic down to −0.2 for sad and miserable. It is scaled per
// segment by the pose's height profile.
float moodTailHeight(Mood mood) {
    switch (mood) {
    case Mood::ecstatic: return 0.75f;
    case Mood::happy: return 0.5f;
    case Mood::content: return 0.2f;
    case Mood::meh: return 0.0f;
    case Mood::sad:
    case Mood::miserable: return -0.2f;
    }
    return 0.0f;
}

// Faces in the order of Expression.
constexpr std::array<FaceValues, 17> kFaces{{
    {1.0f, 0.42f, 1.0f, 0.06f, 0.0f, 0.0f},     // neutral
    {0.8f, 0.42f, 1.0f, 0.14f, 0.0f, 0.0f},     // happy
    {0.45f, 0.42f, 1.0f, 0.16f, 0.06f, 0.0f},   // ecstatic
    {0.18f, 0.42f, 1.0f, 0.02f, 0.0f, 0.12f},   // love
    {0.66f, 0.6f, 1.0f, -0.42f, 0.0f, 0.0f},    // sad
    {0.5f, 0.72f, 1.0f, -0.62f, 0.2f, 0.0f},    // cry
    {0.55f, 0.16f, 1.6f, -1.0f, 0.45f, 0.0f},   // angry
    {0.32f, 0.42f, 1.0f, -0.1f, 0.0f, 0.0f},    // sleepy
    {0.0f, 0.42f, 1.0f, 0.06f, 0.0f, 0.0f},     // asleep
    {0.45f, 0.55f, 1.0f, -0.55f, 0.0f, 0.0f},   // sick
    {1.1f, 0.88f, 1.4f, 0.32f, 0.0f, 0.0f},     // surprised
    {0.6f, 0.9f, 1.0f, -0.4f, 0.0f, 0.0f},      // dizzy
    {0.42f, 0.42f, 1.0f, 0.08f, 0.0f, 0.0f},    // smug
    {0.55f, 0.42f, 1.0f, 0.05f, 0.0f, 0.0f},    // chew
    {0.4f, 0.42f, 1.0f, -0.7f, 0.45f, 0.0f},    // disgust
    {1.05f, 0.96f, 1.9f, -0.85f, 0.0f, 0.0f},   // scared
    {0.9f, 0.72f, 1.0f, 0.36f, 0.0f, 0.0f},     // focus
}};
// Rows are read by raw value, so their order must follow Expression. This check ties the row count
// to focus being the last value.
static_assert(static_cast<std::size_t>(Expression::focus) + 1 == kFaces.size());

}  // namespace

void applyTail(AnimatorState& s, CatPose& p, const CatTail& target, const CatInputs& in, const AnimatorTick& tick) {
    const float dt = tick.dt;
    const float t = tick.t;
    CatTail goal = target;

    // The mood height eases in at 1.5 per second, so a mood change moves the tail over about a
    // second. Only standing and walking add it to the goal.
    s.tailMood += (moodTailHeight(in.mood) - s.tailMood) * std::min(1.5f * dt, 1.0f);
    if (s.clip == C::stand || s.clip == C::gait) {
        const auto& delta = CatPose::tailHeightDelta();
        for (std::size_t i = 0; i < goal.size(); ++i) goal[i].y += s.tailMood * delta[i];
    }

    // Seated and lying clips wrap the tail to the same side of the body on screen.
    if (in.facing < 0.0f && isOneOf(s.clip, {C::sit, C::loaf, C::sleep, C::groom, C::yawn, C::groove, C::bat, C::attentive, C::sulk})) {
        for (glm::vec2& g : goal) g.x = -g.x;
    }

    // A shared slow sway grows toward the tip through (u + 0.3), where u = i/11. Stalk and wiggle
    // swing 1.6 times as much.
    const float sway = 0.11f * catNoise(0.45f * t, 4.0f);
    const float b = (s.clip == C::stalk || s.clip == C::wiggle) ? 1.6f : 1.0f;
    for (std::size_t i = 0; i < goal.size(); ++i) {
        const float u = static_cast<float>(i) / 11.0f;
        goal[i].x += 0.12f * u * u * b * catNoise(1.3f * t - 2.2f * u, 8.0f) + (u + 0.3f) * sway * b;
        goal[i].y += 0.05f * u * b * catNoise(0.9f * t - 1.7f * u, 18.0f);
    }

    // Walking adds a wave that runs down the tail with the stride phase: one side swing and two
    // lifts per stride.
    if (s.clip == C::gait) {
        for (std::size_t i = 0; i < goal.size(); ++i) {
            const float u = static_cast<float>(i) / 11.0f;
            goal[i].x += (0.03f + 0.1f * u) * std::sin(k2Pi * s.phase - 3.4f * u);
            goal[i].y += 0.022f * u * std::sin(2.0f * k2Pi * s.phase - 3.0f * u);
        }
    }

    // Unless motion is reduced, a flick fires every 1.4 to 6 s as a ±3.2 kick on the tip segments.
    // The kick then decays by 8 per second of substeps.
    s.flickTimer -= dt;
    if (s.flickTimer <= 0.0f && !in.reduceMotion) {
        s.flickTimer = s.random(1.4, 6.0);
        s.tailFlick = s.randomBit() ? 3.2f : -3.2f;
    }

    // Turning and vertical speed drag the tail, held to ±4 and ±6; the vertical drag applies only
    // while airborne.
    const float yawDrag = MotionMath::clamp(s.yawVelocity, -4.0f, 4.0f);
    const float liftDrag = in.motion == Motion::airborne ? MotionMath::clamp(in.velY, -6.0f, 6.0f) : 0.0f;

    const float h = tick.h;
    for (int n = 0; n < tick.steps; ++n) {
        // Decay factor per substep, floored at 0 for a large h.
        const float decay = std::max(1.0f - 8.0f * h, 0.0f);
        for (std::size_t i = 0; i < goal.size(); ++i) {
            const float u = static_cast<float>(i) / 11.0f;
            // Stiffness falls from 66 at the base to 18 at u = 1, and damping is its square root.
            // The tip is therefore looser and swings more.
            const float k = 66.0f - 48.0f * u;
            const float c = std::sqrt(k);
            glm::vec2 error = goal[i] - s.tailAngles[i];
            // Each segment also feels 0.28 of the error of the segment before it, so motion at the
            // base carries down the tail.
            if (i >= 1) error += 0.28f * (goal[i - 1] - s.tailAngles[i - 1]);
            const float g = i == 0 ? 3.0f : 1.6f;
            glm::vec2 acc = k * error - c * s.tailRates[i];
            acc.x -= (u + 0.4f) * g * yawDrag;
            acc.y += (i < 4 ? 1.0f : 0.3f) * (1.0f - 0.5f * u) * 0.28f * liftDrag;
            // The flick acts only from segment 8 on, and hardest at the end because u − 0.6 grows:
            // at i = 11 the push is 0.4·22·flick.
            if (i >= 8) acc.x += (u - 0.6f) * 22.0f * s.tailFlick;
            s.tailRates[i] += acc * h;
            s.tailAngles[i] += s.tailRates[i] * h;
        }
        s.tailFlick *= decay;
    }
    p.tail = s.tailAngles;
}

// Every 0.9 to 5 s picks a new idle look direction: sometimes straight at the viewer, otherwise a
// random point in front.
void applyLook(AnimatorState& s, CatPose& p, const CatInputs& in, const AnimatorTick& tick) {
    const float dt = tick.dt;
    s.wanderTimer -= dt;
    if (s.wanderTimer <= 0.0f) {
        s.wanderTimer = s.random(0.9, 5.0);
        if (s.randomInt(0, 4) == 0) {
            s.wander = glm::vec3(0.0f, 0.1f, 1.0f);  // straight at the viewer
        } else {
            const float x = s.random(-1.0, 1.0);
            const float y = s.random(-0.25, 0.4);
            const float z = s.random(0.1, 1.0);
            s.wander = glm::vec3(x, y, z);
        }
    }

    glm::vec2 e(0.0f);
    glm::vec2 g(0.0f);
    // Clips with their own head motion, reduced motion, and a steady gaze with no target leave e
    // and g at zero. The look then eases back to centre.
    const bool still = isOneOf(s.clip, {C::sleep, C::fall, C::dangle, C::climb, C::eat, C::groom, C::stretch, C::yawn,
                                        C::dig, C::sniff, C::hiss, C::dizzy, C::arch, C::sprawl, C::roll, C::scratch,
                                        C::shake}) ||
                       in.reduceMotion || (!in.lookTarget && in.steadyGaze);
    if (!still) {
        const glm::vec3 f = in.lookTarget ? *in.lookTarget : s.wander;
        const float cy = std::cos(s.yaw);
        const float sy = std::sin(s.yaw);
        // Rotates the direction into the body frame by the current yaw before taking the yaw and
        // pitch angles to it. Pitch uses the horizontal distance floored at 0.001.
        const float x = f.x * cy + f.z * sy;
        const float z = f.z * cy - f.x * sy;
        const float yawGoal = std::atan2(z, x);
        const float pitchGoal = std::atan2(f.y, std::max(std::sqrt(x * x + z * z), 0.001f));
        // The head look is held to ±1.45 rad of yaw and −0.5 to 0.55 of pitch.
        e = glm::vec2(MotionMath::clamp(yawGoal, -1.45f, 1.45f), MotionMath::clamp(pitchGoal, -0.5f, 0.55f));
        // The eyes lead the head.
        g = 1.1f * (e - glm::vec2(s.lookYaw, s.lookPitch));
        g = glm::vec2(MotionMath::clamp(g.x, -1.0f, 1.0f), MotionMath::clamp(g.y, -1.0f, 1.0f));
    }
    // Moving clips damp the look; for example, a gallop keeps 12% of the yaw and 25% of the pitch.
    if (isOneOf(s.clip, {C::gallop, C::air, C::land})) {
        e *= glm::vec2(0.12f, 0.25f);
    } else if (isOneOf(s.clip, {C::stalk, C::crouch, C::wiggle})) {
        e *= glm::vec2(0.15f, 0.4f);
    } else if (s.clip == C::gait) {
        e *= glm::vec2(0.18f, 0.4f);
    }

    // The head look eases at 6 per second and the eyes' glance at 16, so the eyes arrive first.
    const float follow = std::min(6.0f * dt, 1.0f);
    s.lookYaw += (e.x - s.lookYaw) * follow;
    s.lookPitch += (e.y - s.lookPitch) * follow;

    p.headPitch += 0.8f * s.lookPitch;
    p.headYaw += s.lookYaw;
    // Turning the head draws it back and sideways, and a raised look lifts it.
    p.head.x -= 0.035f * std::abs(s.lookYaw);
    p.head.y += 0.045f * s.lookPitch;
    p.head.z += 0.05f * std::sin(s.lookYaw);
    // A petted cat tilts its head.
    p.headRoll += 0.025f * catNoise(0.35f * tick.t, 6.0f) + 0.09f * s.lookYaw + 0.22f * s.pettedEase;

    const float glance = std::min(16.0f * dt, 1.0f);
    s.gazeX += (g.x - s.gazeX) * glance;
    s.gazeY += (g.y - s.gazeY) * glance;
}

FaceValues faceValues(Expression expression) { return kFaces[static_cast<std::size_t>(expression)]; }

FaceGoals faceGoals(const FaceValues& face, const CatPose& p) {
    FaceGoals goals;
    // A clip that narrows the eyes wins when it narrows them more.
    goals.eye = p.eyeOpen <= 0.99f ? std::min(p.eyeOpen, face.eye) : face.eye;
    // The pupil is the clip's own unless it is the rest width; a finished cross-fade can
    // land a few ulps off that width, so compare with a tolerance.
    goals.pupil = std::abs(p.pupil - 0.42f) <= 1e-5f ? face.pupil : p.pupil;
    // Either the clip or the expression can puff the fur; the larger value wins.
    goals.puff = std::max(p.furPuff, face.puff);
    return goals;
}

void applyFace(AnimatorState& s, CatPose& p, const CatInputs& in, const AnimatorTick& tick) {
    const float dt = tick.dt;
    const FaceValues face = faceValues(in.expression);
    const FaceGoals goals = faceGoals(face, p);

    // Slow blinks are scheduled every 7 to 22 s but fire only in the three good moods. slowBlink
    // then falls from 1 to 0 over about 1.33 s.
    s.slowBlinkTimer -= dt;
    if (s.slowBlinkTimer <= 0.0f) {
        s.slowBlinkTimer = s.random(7.0, 22.0);
        if (in.mood == Mood::ecstatic || in.mood == Mood::happy || in.mood == Mood::content) s.slowBlink = 1.0f;
    }
    s.slowBlink = std::max(s.slowBlink - 0.75f * dt, 0.0f);

    // The eyes ease at 10 per second and the pupils at 5.
    s.eyeOpen += (goals.eye - s.eyeOpen) * std::min(10.0f * dt, 1.0f);
    s.pupil += (goals.pupil - s.pupil) * std::min(5.0f * dt, 1.0f);
    // The fur bristles fast and settles slowly.
    const float puffRate = goals.puff > s.puff ? 16.0f : 2.0f;
    s.puff += (goals.puff - s.puff) * std::min(puffRate * dt, 1.0f);

    s.blinkTimer -= dt;
    if (s.blinkTimer <= 0.0f) {
        // Ordinary blinks come every 2.5 to 9 s. Each lasts 1/8 s as blink falls from 1 at 8 per
        // second.
        s.blinkTimer = s.random(2.5, 9.0);
        s.blink = 1.0f;
    }
    s.blink = std::max(s.blink - 8.0f * dt, 0.0f);

    s.earTimer -= dt;
    if (s.earTimer <= 0.0f && !in.reduceMotion) {
        s.earTimer = s.random(1.2, 6.0);
        // Unless motion is reduced, the roll does one of three things: sets a new bias for one
        // ear, kicks one ear back through its spring velocity, or clears both biases for the
        // remaining values.
        switch (s.randomInt(0, 4)) {
        case 0: s.earBiasL = s.random(-0.4, 0.22); break;
        case 1: s.earBiasR = s.random(-0.4, 0.22); break;
        case 2:
            if (s.randomBit()) {
                s.earL.v.x -= 7.0f;
            } else {
                s.earR.v.x -= 7.0f;
            }
            break;
        default:
            s.earBiasL = 0.0f;
            s.earBiasR = 0.0f;
            break;
        }
    }

    // The ear goal is the expression's ear value plus the clip's mean ear angle, then each ear's
    // bias and a fold for speed. For example, speed 2 folds the ears by 0.18, and the fold caps at
    // 0.3 from speed 3.33.
    const float base = face.ear + (p.earL + p.earR) / 2.0f;
    const float fold = -std::min(0.09f * in.speed, 0.3f);  // ears flatten with speed
    for (int n = 0; n < tick.steps; ++n) {
        s.earL.step(glm::vec3(base + s.earBiasL + fold, 0.0f, 0.0f), 26.0f, 0.5f, tick.h);
        // The right ear is a little stiffer, 28 against 26, with the same damping.
        s.earR.step(glm::vec3(base + s.earBiasR + fold, 0.0f, 0.0f), 28.0f, 0.5f, tick.h);
    }

    // sin(π·slowBlink) closes the eyes to 8% halfway through a slow blink and leaves them open at
    // its start and end. An ordinary blink multiplies on top, and the result never goes below 0.
    p.eyeOpen = std::max((1.0f - s.blink) * s.eyeOpen * (1.0f - 0.92f * std::sin(kPi * s.slowBlink)), 0.0f);
    p.pupil = s.pupil;
    p.gazeX += s.gazeX;
    p.gazeY += s.gazeY;
    p.furPuff = s.puff;
    p.earL = s.earL.x.x;
    p.earR = s.earR.x.x;
    p.headRoll += face.tilt;
    float mouth = face.mouth;
    // While talking, the mouth opens to |sin 9t|·0.65, one flap every π/9 ≈ 0.35 s, starting
    // closed each time talking begins.
    if (in.talking) {
        s.mouthTalk += dt;
        mouth = std::max(mouth, std::abs(std::sin(9.0f * s.mouthTalk)) * 0.65f);
    } else {
        s.mouthTalk = 0.0f;
    }
    // The clip's mouth wins when it is wider, so a yawn keeps its open mouth.
    p.mouth = std::max(p.mouth, mouth);
}

}  // namespace AnimatorLayers
