// The action clips the cat plays on four legs (or rearing on two): each is a fixed pose with
// at most a rhythm or two driven by t, and no beginning or end of its own; the animator's
// cross-fade carries the cat into and out of them.
#include <algorithm>
#include <cmath>

#include "motion/CatClips.h"
#include "motion/CatNoise.h"

namespace CatClips {

CatPose eat(float t) {
    const float c = std::sin(8.0f * t);
    CatPose p;
    p.pelvis.y -= 0.01f;
    p.chest += glm::vec3(-0.005f, -0.1f, 0.0f);
    p.chestPitch = -0.18f;
    p.head = {0.47f + 0.004f * c, 0.18f + 0.008f * c, 0.0f};
    p.headPitch = -0.95f + 0.05f * c;
    p.lf.foot.z = -0.075f;
    p.rf.foot.z = 0.075f;
    p.eyeOpen = 0.55f;
    // The mouth never closes while chewing: it opens on both halves of the sine.
    p.mouth = 0.25f + 0.3f * std::abs(c);
    p.tail = CatPose::tailForm(0.0f, 0.15f, 0.3f * catNoise(0.5f * t, 0.0f), -0.4f, 0.8f);
    return p;
}

CatPose knead(float t) {
    const float k = std::sin(7.5f * t);
    CatPose p;
    p.pelvis.y -= 0.04f;
    p.chest += glm::vec3(-0.02f, -0.15f, 0.0f);
    p.chestPitch = -0.08f;
    p.chestRoll = 0.03f * k;
    p.head = {0.435f, 0.38f + 0.004f * k, 0.0f};
    p.headPitch = 0.05f;
    // The paws tread in turn: only one is off the ground at a time.
    p.lf.foot.x = 0.31f;
    p.lf.foot.y = 0.05f * std::max(k, 0.0f);
    p.lf.pawPitch = -0.7f * std::max(k, 0.0f);
    p.rf.foot.x = 0.31f;
    p.rf.foot.y = 0.05f * std::max(-k, 0.0f);
    p.rf.pawPitch = -0.7f * std::max(-k, 0.0f);
    p.eyeOpen = 0.28f;
    p.tail = CatPose::tailForm(0.0f, 0.35f, 0.4f * catNoise(0.7f * t, 0.0f), -0.5f, 1.0f);
    return p;
}

CatPose dig(float t) {
    const float d = std::sin(20.0f * t);
    CatPose p;
    p.chest.y -= 0.14f;
    p.chestPitch = -0.2f;
    p.head = {0.46f, 0.28f, 0.0f};
    p.headPitch = -0.7f;
    p.lf.foot.x = 0.36f + 0.08f * d;
    p.lf.foot.y = 0.05f * std::max(d, 0.0f);
    p.lf.pawPitch = -0.5f;
    p.rf.foot.x = 0.36f - 0.08f * d;
    p.rf.foot.y = 0.05f * std::max(-d, 0.0f);
    p.rf.pawPitch = -0.5f;
    p.pupil = 0.65f;
    p.tail = CatPose::tailForm(0.0f, 0.25f, 0.5f * std::sin(4.0f * t), -0.45f, 0.9f);
    return p;
}

CatPose squat(float /*t*/) {
    CatPose p;
    p.pelvis = {-0.32f, 0.25f, 0.0f};
    p.pelvisPitch = 0.55f;
    p.chest.y -= 0.05f;
    p.chestPitch = 0.16f;
    p.head = {0.42f, 0.53f, 0.0f};
    p.headPitch = 0.05f;
    p.lh.foot = {-0.18f, 0.0f, -0.085f};
    p.lh.fold = 1.1f;
    p.rh.foot = {-0.18f, 0.0f, 0.085f};
    p.rh.fold = 1.1f;
    p.eyeOpen = 0.7f;
    p.tail = CatPose::tailForm(0.0f, 0.9f, 0.0f, -0.3f, 0.6f);
    return p;
}

CatPose sniff(float t) {
    CatPose p;
    p.chest += glm::vec3(0.015f, -0.05f, 0.0f);
    p.head = {0.51f, 0.33f, 0.0f};
    p.headPitch = -0.55f + 0.015f * std::sin(17.0f * t);
    p.earL = 0.3f;
    p.earR = 0.3f;
    p.tail = CatPose::tailForm(0.0f, 0.3f, 0.0f, -0.45f, 0.85f);
    return p;
}

CatPose hiss(float t) {
    const float h = std::sin(34.0f * t);
    CatPose p;
    p.pelvis = {-0.22f, 0.53f, 0.0f};
    p.pelvisPitch = 1.0f;
    p.chest = {0.12f, 0.52f + 0.003f * h, 0.0f};
    p.chestPitch = -0.95f;
    p.head = {0.32f, 0.5f, 0.0f};
    p.headPitch = 0.0f;
    p.headYaw = 0.8f;
    p.lf.foot.x = 0.24f;
    p.lf.pawPitch = -0.25f;
    p.rf.foot.x = 0.24f;
    p.rf.pawPitch = -0.25f;
    p.lh.foot.x = -0.14f;
    p.rh.foot.x = -0.14f;
    p.earL = -1.0f;
    p.earR = -1.0f;
    p.eyeOpen = 0.62f;
    p.pupil = 0.16f;
    p.mouth = 0.85f;
    p.furPuff = 2.2f;
    p.tail = CatPose::tailForm(0.0f, 1.8f, 0.0f, 0.15f, -0.55f);
    return p;
}

CatPose rear(float /*t*/, float tap) {
    CatPose p;
    p.pelvis = {-0.17f, 0.3f, 0.0f};
    p.pelvisPitch = 1.2f;
    p.chest = {0.06f, 0.82f, 0.0f};
    p.chestPitch = 1.16f;
    p.head = {0.15f, 1.0f, 0.0f};
    p.headPitch = -0.06f;
    p.lf.foot = {0.42f, 0.66f, -0.07f};
    p.lf.pawPitch = 0.9f;
    p.rf.foot = {0.42f + 0.05f * tap, 0.69f + 0.05f * tap, 0.07f};
    p.rf.pawPitch = 0.9f;
    p.lh.foot = {-0.03f, 0.0f, -0.08f};
    p.lh.fold = 0.4f;
    p.rh.foot = {0.01f, 0.0f, 0.08f};
    p.rh.fold = 0.4f;
    p.earL = 0.3f;
    p.earR = 0.3f;
    p.pupil = 0.7f;
    p.tail = CatPose::tailForm(0.35f, 1.05f, 0.0f, 0.4f, 0.45f);
    return p;
}

CatPose dizzy(float t) {
    const float s = std::sin(4.2f * t);
    const float c = std::cos(4.2f * t);
    CatPose p;
    // The pelvis sways a little slower than the head (0.9 of its rate), the eyes roll faster
    // (1.5 of it), so the three never line up into one stiff rocking.
    p.pelvis.z = -0.018f * std::sin(3.78f * t);
    p.pelvisRoll = 0.08f * s;
    p.chest.z = 0.022f * s;
    p.chestRoll = 0.1f * s;
    p.head = {0.43f, 0.49f + 0.012f * c, 0.04f * s};
    p.headPitch = -0.2f + 0.14f * c;
    p.headRoll = 0.38f * s;
    p.earL = -0.4f;
    p.earR = -0.4f;
    p.eyeOpen = 0.55f;
    p.pupil = 0.9f;
    p.gazeX = 0.5f * std::sin(6.3f * t);
    p.gazeY = 0.5f * std::cos(6.3f * t);
    return p;
}

CatPose wiggle(float t) {
    const float w = (0.6f + 0.4f * catNoise(3.0f * t, 0.0f)) * std::sin(16.0f * t);
    CatPose p = crouch(0.82f, t);
    p.pelvis.z = 0.02f * w;
    p.pelvisRoll = 0.12f * w;
    p.pelvisYaw = 0.1f * w;
    p.head.x += 0.03f;
    // The hind paws lift in turn with the wiggle: the left while w is positive.
    p.lh.foot.y = 0.014f * std::max(w, 0.0f);
    p.rh.foot.y = 0.014f * std::max(-w, 0.0f);
    p.pupil = 0.92f;
    p.tail = CatPose::tailForm(0.0f, 0.3f, 0.9f * std::sin(6.0f * t), -0.06f, 0.4f);
    return p;
}

}  // namespace CatClips
