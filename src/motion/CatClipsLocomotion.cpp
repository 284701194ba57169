#include <algorithm>
#include <cmath>

#include "motion/CatClipKeys.h"
#include "motion/CatClips.h"
#include "motion/CatNoise.h"
#include "motion/MotionMath.h"

namespace CatClips {

namespace {

using MotionMath::clamp01;
using MotionMath::frac;
using MotionMath::ramp;
using MotionMath::smooth;

// One leg of the walk cycle at its own phase.
struct StrideLeg {
    CatLeg leg;
    float lift = 0.0f;  // 0 in stance, rising and falling through the swing
};

struct Stride {
    float duty;          // share of the cycle a paw is on the ground
    float sweep;         // distance a planted paw travels backwards during its stance
    float stanceVel;     // stance velocity in swing units
    float frontHeight;   // swing heights
    float hindHeight;
};

StrideLeg strideLeg(const Stride& st, float phi, bool front, float z) {
    const float d = st.duty;
    const float sweep = st.sweep;
    const float base = front ? walkForeBase : walkHindBase;
    StrideLeg out;
    out.leg.foot.z = z;
    if (phi < d) {
        const float q = phi / d;
        out.leg.foot.x = base + (0.5f - q) * sweep;
        out.leg.foot.y = 0.0f;
        out.leg.swing = -1.0f;
        out.leg.pawPitch = (front ? -0.4f : -0.45f) * smooth(q, 0.82f, 1.0f);
        if (!front) out.leg.fold = -0.9f * smooth(q, 0.25f, 1.0f) + 0.3f * (1.0f - smooth(q, 0.0f, 0.4f));
        return out;
    }
    // Swing: a cubic Hermite curve from lift-off (still moving back at a fraction m of the
    // stance speed) to touch-down (matching the stance speed), so the paw never jerks.
    const float s = (phi - d) / (1.0f - d);
    const float m = front ? 0.1f : 0.05f;
    const float v = st.stanceVel;
    const float s2 = s * s;
    const float s3 = s2 * s;
    out.leg.foot.x = (2.0f * s3 - 3.0f * s2 + 1.0f) * (base - sweep / 2.0f) + (s3 - 2.0f * s2 + s) * m * v +
                     (3.0f * s2 - 2.0f * s3) * (base + sweep / 2.0f) + (s3 - s2) * v;
    out.leg.swing = s;
    const float liftArc = std::sin(kPi * std::pow(s, 0.72f));
    out.lift = liftArc;
    if (front) {
        const float arc = std::sin(kPi * std::pow(s, 0.8f));
        out.leg.foot.y = st.frontHeight * arc;
        out.leg.pawPitch = -0.4f * (1.0f - smooth(s)) - arc * arc * arc + 0.05f * smooth(s, 0.75f, 1.0f);
    } else {
        out.leg.foot.y = st.hindHeight * std::sin(kPi * std::pow(s, 1.25f));
        out.leg.pawPitch = -0.25f * liftArc - 0.45f * (1.0f - smooth(s));
        out.leg.fold = -0.9f + 0.35f * smooth(s, 0.1f, 0.5f) + 0.85f * smooth(s, 0.45f, 0.97f);
    }
    return out;
}

}  // namespace

CatPose gait(float phase, float speed, float t, float stalk) {
    const float v = speed;
    const float k = stalk;
    Stride st;
    st.duty = 0.64f - 0.14f * ramp(v, 0.5f, 1.8f);
    const float trot = smooth(v, 1.15f, 1.7f);
    // The sweep equals the animator's stride length times the duty, so a planted paw keeps
    // its place on the ground while the phase advances.
    st.sweep = (1.0f - 0.2f * k) * MotionMath::clamp(0.4f + 0.52f * v, 0.4f, 1.1f) * st.duty;
    st.stanceVel = -st.sweep * (1.0f - st.duty) / st.duty;
    st.frontHeight = (1.0f - 0.5f * k) * (0.1f + 0.02f * clamp01(v / 1.5f));
    st.hindHeight = (1.0f - 0.5f * k) * (0.085f + 0.02f * clamp01(v / 1.5f));

    // Walking, each fore paw leads the hind paw of its side by 0.73 cycle; trotting, the
    // diagonal pairs move together.
    const StrideLeg lh = strideLeg(st, frac(phase), false, -0.045f);
    const StrideLeg rh = strideLeg(st, frac(phase + 0.5f), false, 0.045f);
    const StrideLeg lf = strideLeg(st, frac(phase + 0.73f - 0.23f * trot), true, -0.04f);
    const StrideLeg rf = strideLeg(st, frac(phase + 0.23f - 0.23f * trot), true, 0.04f);

    const float lower = 0.01f + 0.13f * k + 0.03f * trot;
    const float hindLift = std::max(lh.lift, rh.lift);
    const float foreLift = std::max(lf.lift, rf.lift);
    const float lfx = lf.leg.foot.x, rfx = rf.leg.foot.x, lhx = lh.leg.foot.x, rhx = rh.leg.foot.x;

    CatPose p;
    p.pelvis = {CatBind::pelvis.x + 0.05f * ((lhx + rhx) / 2.0f - walkHindBase),
                CatBind::pelvis.y - 0.004f - lower - 0.02f * hindLift, 0.008f * (rh.lift - lh.lift)};
    p.pelvisPitch = -0.02f + 0.018f * (hindLift - 0.4f);
    p.pelvisRoll = 0.03f * (rh.lift - lh.lift);
    p.pelvisYaw = 0.14f * (lhx - rhx);
    p.chest = {CatBind::chest.x + 0.012f + 0.05f * ((lfx + rfx) / 2.0f - walkForeBase),
               CatBind::chest.y - lower - 0.012f * foreLift, 0.006f * (rf.lift - lf.lift)};
    p.chestPitch = -0.03f - 0.014f * foreLift;
    p.chestRoll = 0.02f * (rf.lift - lf.lift);
    p.chestYaw = 0.14f * (lfx - rfx);
    p.head = {0.445f + 0.02f * clamp01(v), 0.56f + (p.chest.y - 0.462f) - 0.14f * k - 0.003f * catNoise(0.6f * t, 5.0f),
              0.0f};
    p.headPitch = -0.1f + 0.05f * k;
    p.headYaw = -0.028f * (lfx - rfx);
    p.lf = lf.leg;
    p.rf = rf.leg;
    p.lh = lh.leg;
    p.rh = rh.leg;
    p.pupil = 0.42f + 0.4f * k;

    // The curl swings to the other side on alternate strides: it repeats every two cycles.
    const float yaw = 0.08f * std::sin(k2Pi * phase + 0.6f);
    const float curl = 0.2f * std::sin(kPi * phase);
    const CatTail walking = CatPose::carriedTail(0.85f - 0.5f * ramp(v, 0.5f, 1.8f), yaw, curl);
    const CatTail stalking = CatPose::tailForm(yaw, -0.1f, curl, -0.05f, 0.25f);
    for (std::size_t i = 0; i < p.tail.size(); ++i) p.tail[i] = walking[i] + (stalking[i] - walking[i]) * k;
    return p;
}

CatPose gallop(float phase, float, float) {
    const float c = std::cos(k2Pi * (phase - 0.85f));
    const float cUp = std::max(c, 0.0f);
    const float cDown = std::max(-c, 0.0f);
    const float s = std::sin(k2Pi * (phase - 0.2f));
    CatPose p;
    p.pelvis = CatBind::pelvis + glm::vec3(0.08f * c, -0.035f + 0.022f * s + 0.022f * cUp, 0.0f);
    p.pelvisPitch = 0.62f * cUp - 0.12f * cDown;
    p.pelvisYaw = -0.06f * std::sin(k2Pi * phase);
    p.chest = CatBind::chest + glm::vec3(-0.065f * c, -0.05f - 0.018f * s + 0.012f * cUp, 0.0f);
    p.chestPitch = -0.5f * cUp + 0.1f * cDown;
    p.chestYaw = 0.05f * std::sin(k2Pi * phase + 0.4f);
    p.head = {p.chest.x + 0.24f, 0.51f + 0.006f * s - 0.008f * cUp, 0.0f};
    p.headPitch = -0.12f;

    auto keyed = [](const KeySample& k, float stanceX, float z) {
        return CatLeg{{stanceX + k.x, k.y, z}, k.pitch, k.fold, -1.0f};
    };
    p.lf = keyed(sample(foreKeys, phase - 0.06f), frontX, -0.052f);
    p.rf = keyed(sample(foreKeys, phase), frontX, 0.052f);
    p.lh = keyed(sample(hindKeys, phase), hindX, -0.052f);
    p.rh = keyed(sample(hindKeys, phase - 0.065f), hindX, 0.052f);

    p.earL = -0.12f;
    p.earR = -0.12f;
    p.pupil = 0.66f;
    p.tail = CatPose::tailForm(0.0f, 0.06f + 0.2f * c, 0.3f * std::sin(k2Pi * phase), 0.2f - 0.5f * c, 0.55f + 0.5f * c);
    return p;
}

// The walk at speed 0.9, turned by the root to face up a wall.
CatPose climb(float phase, float t) {
    CatPose p = gait(phase, 0.9f, t, 0.0f);
    p.pelvis.y -= 0.12f;
    p.chest.y -= 0.07f;
    p.head = {0.4f, 0.58f, 0.0f};
    p.headPitch = 0.9f - kPi / 2.0f;
    p.pupil = 0.7f;
    p.rootPitch = kPi / 2.0f - 0.04f;
    p.tail = CatPose::tailForm(0.0f, -0.3f, 0.8f * std::sin(3.0f * t), -0.3f, 0.1f);
    return p;
}

// Three shapes (rising, level at the top of the arc, falling) whose weights add up to 1.
CatPose air(float a, float) {
    const float r = std::max(a, 0.0f);
    const float m = 1.0f - std::abs(a);
    const float f = std::max(-a, 0.0f);
    CatPose p;
    p.pelvis = CatBind::pelvis + glm::vec3(0.01f * m - 0.05f * r + 0.02f * f, 0.01f * m - 0.14f * r + 0.17f * f, 0.0f);
    p.pelvisPitch = 0.16f * m + 0.55f * r - 0.55f * f;
    p.chest = CatBind::chest + glm::vec3(0.03f, 0.01f * m + 0.2f * r - 0.15f * f, 0.0f);
    p.chestPitch = -0.12f * m + 0.55f * r - 0.62f * f;
    p.head = {p.chest.x + 0.18f + 0.02f * r + 0.03f * f, p.chest.y + 0.068f - 0.03f * m + 0.03f * r - 0.02f * f, 0.0f};
    p.headPitch = 0.1f * r - 0.14f * f;

    const float foreX = frontX + 0.25f * m + 0.16f * r + 0.13f * f;
    const float foreY = 0.2f * m + 0.38f * r - 0.01f * f;
    const float forePitch = -0.35f * m - 0.55f * r + 0.1f * f;
    p.lf = {{foreX, foreY, -0.05f}, forePitch, 0.0f, -1.0f};
    p.rf = {{foreX + 0.018f, foreY, 0.05f}, forePitch, 0.0f, -1.0f};

    const float backX = hindX - 0.42f * m - 0.22f * r - 0.45f * f;
    const float backY = 0.14f * m - 0.02f * r + 0.5f * f;
    const float backPitch = -1.1f * m - r - 0.9f * f;
    const float backFold = -1.2f * m - 0.55f * r - 1.2f * f;
    p.lh = {{backX, backY, -0.055f}, backPitch, backFold, -1.0f};
    p.rh = {{backX - 0.016f, backY, 0.055f}, backPitch, backFold, -1.0f};

    p.earL = 0.15f;
    p.earR = 0.15f;
    p.pupil = 0.72f;
    const float tailPitch = a > 0.0f ? 1.05f - 0.55f * a : 1.05f + 0.2f * a;
    p.tail = CatPose::tailForm(0.0f, tailPitch, 0.0f, 0.05f, 0.2f * r - 0.25f * (m + f));
    return p;
}

// Falling with the paws spread and twitching.
CatPose fall(float t) {
    const float q = catNoise(8.0f * t, 9.0f);
    CatPose p = air(-0.5f, t);
    p.lf.foot += glm::vec3(0.04f * q, 0.0f, -0.05f);
    p.rf.foot += glm::vec3(-0.04f * q, 0.0f, 0.05f);
    p.lh.foot += glm::vec3(-0.04f * q, 0.0f, -0.05f);
    p.rh.foot += glm::vec3(0.04f * q, 0.0f, 0.05f);
    p.earL = -0.6f;
    p.earR = -0.6f;
    p.pupil = 0.95f;
    p.tail = CatPose::tailForm(0.0f, 0.55f, 1.1f * q, -0.2f, 0.9f);
    return p;
}

// Rising, ears up, tail swishing.
CatPose flying(float t) {
    CatPose p = air(0.6f, t);
    p.earL = 0.2f;
    p.earR = 0.2f;
    p.pupil = 0.92f;
    p.tail = CatPose::tailForm(0.0f, 0.05f, 0.5f * std::sin(5.0f * t), 0.1f, 0.4f);
    return p;
}

CatPose land(float p, float impact, float) {
    const float i = impact;
    const float k = 0.45f + 0.55f * i;
    // A: the airborne leg shape giving way (abar what remains of it); B: the absorbing dip, a
    // bump over the first two thirds; C fades everything out over the second half; D is the
    // later curve the right hind leg follows.
    const float a = smooth(p, 0.0f, 0.42f);
    const float abar = 1.0f - a;
    const float b = (0.55f + 0.45f * i) * std::sin(kPi * std::min(1.5f * p, 1.0f));
    const float c = smooth(p, 0.5f, 1.0f);
    const float cbar = 1.0f - c;
    const float d = smooth(p, 0.05f, 0.5f);
    const float dbar = 1.0f - d;

    CatPose pose;
    pose.pelvis = CatBind::pelvis + glm::vec3(0.05f * a * cbar, (0.17f * k * abar - 0.13f * b) * (1.0f - 0.8f * c), 0.0f);
    pose.pelvisPitch = (0.34f * a * b - 0.55f * k * abar) * cbar;
    pose.chest = CatBind::chest + glm::vec3(0.05f * abar, -(0.17f * b * a + (0.05f * b + 0.15f * k) * abar) * cbar, 0.0f);
    pose.chestPitch = -(0.62f * k * abar + 0.12f * b) * cbar;
    pose.head = {0.44f, 0.5f - 0.14f * b * cbar - 0.09f * k * abar, 0.0f};
    pose.headPitch = -0.1f + 0.08f * b;
    pose.lf.foot.x = frontX + 0.05f * cbar;
    pose.rf.foot.x = frontX + 0.06f * cbar;
    pose.lh = {{hindX + 0.14f * a * cbar - 0.45f * k * abar, 0.5f * k * abar, -0.06f},
               -0.9f * abar,
               0.7f * a * cbar - 1.2f * k * abar,
               -1.0f};
    pose.rh = {{hindX + 0.12f * d * cbar - 0.45f * k * dbar, 0.5f * k * dbar, 0.06f},
               -0.9f * dbar,
               0.7f * d * cbar - 1.2f * k * dbar,
               -1.0f};
    pose.tail = CatPose::tailForm(0.0f, 0.3f + 0.25f * b + 0.55f * k * abar, 0.0f, 0.05f - 0.2f * c, 0.6f * a - 0.2f * abar);
    return pose;
}

// Held up by the scruff: the body is pitched up by 1.08 about the root, so the direction
// (-sin 1.08, -cos 1.08) in the body's frame points straight down and the paws hang plumb.
CatPose dangle(float t, float sway) {
    const float s = 0.04f * sway + 0.012f * catNoise(0.9f * t, 0.0f);
    const glm::vec2 down{-std::sin(1.08f), -std::cos(1.08f)};
    auto hanging = [&](glm::vec3 joint, float length, float z) {
        const glm::vec2 xy = glm::vec2(joint.x, joint.y) + length * down + glm::vec2(s, 0.0f);
        return glm::vec3(xy.x, xy.y, z);
    };
    CatPose p;
    p.pelvis = CatBind::pelvis + glm::vec3(-0.03f, 0.0f, 0.0f);
    p.chest = CatBind::chest + glm::vec3(0.02f, 0.0f, 0.0f);
    p.head = {0.5f, 0.56f, 0.0f};
    p.headPitch = -1.02f;
    p.lf = {hanging(CatBind::shoulder, 0.36f, -0.055f), -0.7f, 0.0f, -1.0f};
    p.rf = {hanging(CatBind::shoulder, 0.375f, 0.055f), -0.7f, 0.0f, -1.0f};
    p.lh = {hanging(CatBind::hip, 0.46f, -0.06f), -0.9f, 0.5f, -1.0f};
    p.rh = {hanging(CatBind::hip, 0.475f, 0.06f), -0.9f, 0.5f, -1.0f};
    p.earL = -0.22f;
    p.earR = -0.22f;
    p.pupil = 0.6f;
    p.rootPitch = 1.08f;
    p.rootLift = 0.42f;
    p.tail = CatPose::tailForm(0.0f, 0.22f, 4.0f * s, -0.25f, -0.5f);
    return p;
}

}  // namespace CatClips
