// The seated action clips, which start from a sit at the same t so that they keep its idle
// sway and move in step with it, and the timed clips, which play a short sequence on the clip
// clock (seconds since the clip began) and then hold their last pose (roll keeps rolling).
#include <algorithm>
#include <cmath>

#include "motion/CatClips.h"
#include "motion/CatNoise.h"
#include "motion/MotionMath.h"

namespace CatClips {

namespace {

using MotionMath::smooth;

}  // namespace

CatPose groom(float t) {
    const float g = std::sin(9.0f * t);
    CatPose p = sit(t);
    p.head = {0.175f, 0.58f + 0.01f * g, 0.005f};
    p.headPitch = -0.52f + 0.08f * g;
    p.headYaw = 0.1f;
    p.headRoll = 0.12f;
    p.rf.foot = {0.31f, 0.39f + 0.008f * g, 0.03f};
    p.rf.pawPitch = 1.15f;
    p.rf.fold = 0.0f;
    p.eyeOpen = 0.3f;
    p.mouth = 0.2f + 0.28f * std::max(g, 0.0f);
    return p;
}

CatPose groove(float t) {
    const float a = std::sin(3.1f * t);
    const float b = std::sin(6.2f * t);
    CatPose p = sit(t);
    p.chest.z = 0.012f * a;
    p.chestRoll = 0.05f * a;
    p.head.y += 0.014f * b;
    p.head.z += 0.02f * a;
    p.headPitch += 0.05f * std::cos(6.2f * t);
    p.headRoll = 0.18f * a;
    p.lf.foot.y = 0.02f * std::max(b, 0.0f);
    p.rf.foot.y = 0.02f * std::max(-b, 0.0f);
    p.eyeOpen = 0.55f;
    p.tail = CatPose::tailForm(1.5f + 0.35f * a, 0.9f, 1.4f + 0.9f * a, 0.0f, 0.0f);
    return p;
}

CatPose bat(float t) {
    const float b = std::sin(11.0f * t);
    CatPose p = sit(t);
    p.rf.foot = {0.34f + 0.09f * b, 0.26f + 0.06f * b, 0.06f};
    p.rf.pawPitch = 0.6f + 0.4f * b;
    p.rf.fold = 0.0f;
    p.earL = 0.3f;
    p.earR = 0.3f;
    p.pupil = 0.8f;
    return p;
}

CatPose scratch(float t, float clock, float near) {
    // e is exactly 0 outside 0.2..2.9, where the pose is the sit's but for the raised leg's
    // fold; j is the fast scratching inside that envelope.
    const float e = smooth(clock, 0.2f, 0.55f) * (1.0f - smooth(clock, 2.4f, 2.9f));
    const float j = std::sin(46.0f * clock) * e;
    CatPose p = sit(t);
    p.pelvis.y += 0.012f * e;
    p.pelvisRoll += 0.08f * near * e;
    p.chest.z -= 0.03f * near * e;
    p.chestRoll -= 0.2f * near * e;
    p.head.x -= 0.02f * e;
    p.head.y -= 0.03f * e;
    p.headYaw = 0.35f * near * e;
    p.headRoll = 0.5f * near * e + 0.03f * j;
    // near +1 scratches with the right hind leg and leans that way, -1 mirrors it all to the
    // left; the other hind leg keeps the sit.
    CatLeg& leg = near > 0.0f ? p.rh : p.lh;
    leg.foot = {0.075f + 0.12f * e + 0.012f * j, 0.46f * e + 0.03f * j, near * (0.095f + 0.04f * e)};
    leg.pawPitch = -1.2f * e;
    leg.fold = 1.32f - 1.5f * e;
    leg.swing = -1.0f;
    p.earL = -0.25f * e;
    p.earR = -0.25f * e;
    p.eyeOpen = 1.0f - 0.74f * e;
    return p;
}

CatPose stretch(float t, float clock) {
    const float s1 = smooth(clock, 0.0f, 0.8f);   // into the bow
    const float s2 = smooth(clock, 2.3f, 3.4f);   // from the bow into the hind-leg stretch
    const float q = 0.006f * smooth(clock, 0.8f, 1.4f) * catNoise(9.0f * t, 31.0f);  // tremble
    const float pad = std::sin(5.0f * clock) * smooth(clock, 0.9f, 1.4f) * (1.0f - s2);
    const float eL = smooth(clock, 2.9f, 3.35f) * (1.0f - smooth(clock, 3.65f, 4.05f));
    const float eR = smooth(clock, 3.75f, 4.2f) * (1.0f - smooth(clock, 4.5f, 4.9f));
    // Each body value travels start -> bow as s1 rises, then bow -> stretch as s2 rises.
    const auto body = [s1, s2](float start, float bow, float stretched) {
        return start + s1 * ((bow - start) + s2 * (stretched - bow));
    };
    CatPose p;
    p.pelvis = {body(-0.33f, -0.37f, -0.42f), body(0.47f, 0.52f, 0.34f) - q, 0.0f};
    p.pelvisPitch = body(0.0f, -0.66f, 0.2f);
    p.chest = {body(0.24f, 0.17f, 0.3f), body(0.45f, 0.25f, 0.4f) + q, 0.0f};
    p.chestPitch = body(0.0f, -0.24f, -0.08f);
    p.head = {body(0.45f, 0.36f, 0.54f), body(0.52f, 0.26f, 0.56f), 0.0f};
    p.headPitch = body(-0.1f, 0.12f, 0.34f);
    p.lf.foot = {0.56f, 0.0f, -0.05f};
    p.lf.pawPitch = 0.12f + 0.3f * std::max(pad, 0.0f);
    p.rf.foot = {0.59f, 0.0f, 0.05f};
    p.rf.pawPitch = 0.12f + 0.3f * std::max(-pad, 0.0f);
    p.lh.foot = {hindX - 0.04f * s2 - 0.3f * eL, 0.1f * eL + 0.006f * eL * catNoise(11.0f * t, 39.0f), -0.06f};
    p.lh.pawPitch = -1.25f * eL;
    p.lh.fold = -1.1f * eL;
    p.rh.foot = {hindX - 0.04f * s2 - 0.3f * eR, 0.1f * eR + 0.006f * eR * catNoise(11.0f * t, 41.0f), 0.06f};
    p.rh.pawPitch = -1.25f * eR;
    p.rh.fold = -1.1f * eR;
    p.earL = -0.3f * s1;
    p.earR = -0.3f * s1;
    p.eyeOpen = 1.0f - 0.78f * s1;
    p.mouth = 0.6f * smooth(clock, 0.5f, 1.1f) * (1.0f - smooth(clock, 1.5f, 2.1f));  // the yawn
    p.tail = CatPose::tailForm(0.0f, 0.15f + s1 * (-0.1f + 0.05f * s2), 0.3f * catNoise(4.0f * t, 33.0f), -0.45f,
                               0.6f + 0.35f * s1);
    return p;
}

CatPose arch(float t, float clock) {
    const float a = smooth(clock, 0.0f, 0.8f);
    CatPose p;
    p.pelvis = {-0.33f + 0.1f * a, 0.49f + 0.03f * a, 0.0f};
    p.pelvisPitch = 0.72f * a;
    p.chest = {0.24f - 0.11f * a, 0.462f + 0.04f * a, 0.0f};
    p.chestPitch = -0.72f * a;
    p.head = {0.44f - 0.1f * a, 0.53f - 0.13f * a, 0.0f};
    p.headPitch = -0.1f - 0.2f * a;
    p.lf = CatLeg{{frontX - 0.05f * a, 0.0f, -0.05f}, 0.0f, 0.0f, -1.0f};
    p.rf = CatLeg{{frontX - 0.05f * a, 0.0f, 0.05f}, 0.0f, 0.0f, -1.0f};
    p.lh = CatLeg{{hindX + 0.05f * a, 0.0f, -0.055f}, 0.0f, 0.0f, -1.0f};
    p.rh = CatLeg{{hindX + 0.05f * a, 0.0f, 0.055f}, 0.0f, 0.0f, -1.0f};
    p.earL = -0.2f * a;
    p.earR = -0.2f * a;
    p.eyeOpen = 1.0f - 0.8f * a;
    p.tail = CatPose::tailForm(0.0f, 0.2f + 0.75f * a, 0.3f * catNoise(0.8f * t, 35.0f), -0.25f, 0.7f);
    return p;
}

CatPose roll(float t, float clock) {
    const float theta = 1.9f * clock - 1.2f;
    // u is 0 lying on the side and 1 on the back; it starts near the side.
    const float u = 0.5f + 0.5f * std::sin(theta);
    const float a = std::sin(3.1f * clock);
    const float b = std::sin(2.7f * clock + 1.1f);
    CatPose p = sprawl(t);
    p.pelvis.x += 0.03f;
    p.pelvisPitch = -0.34f;
    p.pelvisRoll = 0.2f * std::cos(theta);
    p.chest.x -= 0.03f;
    p.chestPitch = 0.34f;
    p.chestRoll = -0.2f * std::cos(theta);
    p.head = {0.46f, 0.5f + 0.03f * u, 0.12f + 0.14f * u};
    p.headRoll = 0.72f + 0.7f * u;
    p.lf = CatLeg{{0.5f + 0.035f * a, 0.02f + 0.03f * a, -0.08f}, -0.9f, 0.0f, -1.0f};
    p.rf = CatLeg{{0.46f + 0.035f * b, 0.06f + 0.03f * b, 0.09f}, -0.9f, 0.0f, -1.0f};
    p.lh = CatLeg{{-0.3f + 0.025f * b, -0.03f, -0.1f}, -0.3f, -0.2f, -1.0f};
    p.rh = CatLeg{{-0.24f + 0.025f * a, 0.0f, 0.11f}, -0.3f, -0.1f, -1.0f};
    p.eyeOpen = 0.55f;
    p.bodyRoll = -1.2f - 0.7f * u;
    p.rollRest = 0.2f + 0.07f * u;
    p.tail = CatPose::tailForm(0.0f, 0.1f, 1.1f * std::sin(theta), 0.05f, 0.3f);
    return p;
}

CatPose shake(float t, float clock) {
    const float e = smooth(clock, 0.0f, 0.1f) * (1.0f - smooth(clock, 0.45f, 0.85f));
    // One wave runs from the hips through the chest to the head and on into the tail.
    const float w = 62.0f * clock;
    CatPose p = stand(t);
    p.pelvis.y -= 0.02f * e;
    // These replace the stand's idle roll rather than add to it.
    p.pelvisRoll = 0.2f * e * std::sin(w - 1.5f);
    p.pelvisYaw = 0.24f * e * std::sin(w - 1.5f);
    p.chest.y -= 0.02f * e;
    p.chestRoll = 0.2f * e * std::sin(w - 0.7f);
    p.chestYaw = 0.28f * e * std::sin(w - 0.7f);
    p.headYaw = 0.6f * e * std::sin(w);
    p.headRoll = 0.34f * e * std::sin(w + 0.3f);
    p.earL = -0.5f * e;
    p.earR = -0.5f * e;
    p.eyeOpen = 1.0f - 0.8f * e;
    p.furPuff = 1.0f + 0.3f * e;
    p.tail = CatPose::tailForm(0.0f, 0.25f, 0.9f * e * std::sin(w - 2.2f), 0.0f, 0.6f);
    return p;
}

}  // namespace CatClips
