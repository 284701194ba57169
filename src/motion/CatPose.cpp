/*
 * Builds tail shapes from a few parameters, caches how tail pitch changes with carried height, and
 * blends two poses. carriedTail maps one height onto tailForm's arguments, and tailHeightDelta
 * samples carriedTail at heights 1 and 0. mix interpolates every field linearly except
 * floorContact and leg swing.
 */
#include "motion/CatPose.h"

// Only segments 0 to 3 get a share of the root yaw and pitch, and segment 0 gets nothing else. For
// example, tailForm(1, 0, 1.1, 0.6, 0.5) gives segment 0 (0.30, 0), segment 1 (0.38, 0.1) and
// segment 7 (0.1, 0.1).
CatTail CatPose::tailForm(float yaw, float pitch, float curl, float mid, float tip) {
    CatTail tail{};
    for (int i = 0; i < TAIL_SEGMENTS; ++i) {
        const float share = i < 4 ? tailRootShare[static_cast<std::size_t>(i)] : 0.0f;
        float x = yaw * share;
        float y = pitch * share;
        if (i >= 1) x += curl / 11.0f;
        if (i >= 1 && i <= 6) y += mid / 6.0f;
        if (i >= 7) y += tip / 5.0f;
        tail[static_cast<std::size_t>(i)] = glm::vec2(x, y);
    }
    return tail;
}

// Every argument is linear in height. At height 1 the root pitch is 1.0, mid 0.25 and tip -0.5; at
// height 0 they are -0.55, 0.1 and 0.85. Raising the tail therefore lifts the root and bends the
// tip down.
CatTail CatPose::carriedTail(float height, float yaw, float yawCurl) {
    const float h = height;
    return tailForm(yaw, 1.55f * h - 0.55f, yawCurl, 0.15f * h + 0.1f, 0.85f - 1.35f * h);
}

// Computed once, on the first call. Since carriedTail is linear in height, the delta scaled by a
// height change gives that change's pitch. For example, segment 0 gets 1.55 * 0.30 = 0.465, and
// segments 7 to 11 each get -1.35 / 5 = -0.27.
const std::array<float, TAIL_SEGMENTS>& CatPose::tailHeightDelta() {
    static const std::array<float, TAIL_SEGMENTS> delta = [] {
        const CatTail high = carriedTail(1.0f, 0.0f, 0.0f);
        const CatTail low = carriedTail(0.0f, 0.0f, 0.0f);
        std::array<float, TAIL_SEGMENTS> d{};
        for (std::size_t i = 0; i < d.size(); ++i) d[i] = high[i].y - low[i].y;
        return d;
    }();
    return delta;
}

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }

glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }

// The blended leg is always marked planted (-1), whatever the swing of either input.
CatLeg lerp(const CatLeg& a, const CatLeg& b, float t) {
    return CatLeg{lerp(a.foot, b.foot, t), lerp(a.pawPitch, b.pawPitch, t), lerp(a.fold, b.fold, t), -1.0f};
}

}  // namespace

CatPose CatPose::mix(const CatPose& a, const CatPose& b, float t) {
    CatPose p;
    p.pelvis = lerp(a.pelvis, b.pelvis, t);
    p.pelvisPitch = lerp(a.pelvisPitch, b.pelvisPitch, t);
    p.pelvisRoll = lerp(a.pelvisRoll, b.pelvisRoll, t);
    p.pelvisYaw = lerp(a.pelvisYaw, b.pelvisYaw, t);
    p.chest = lerp(a.chest, b.chest, t);
    p.chestPitch = lerp(a.chestPitch, b.chestPitch, t);
    p.chestRoll = lerp(a.chestRoll, b.chestRoll, t);
    p.chestYaw = lerp(a.chestYaw, b.chestYaw, t);
    p.head = lerp(a.head, b.head, t);
    p.headPitch = lerp(a.headPitch, b.headPitch, t);
    p.headYaw = lerp(a.headYaw, b.headYaw, t);
    p.headRoll = lerp(a.headRoll, b.headRoll, t);
    p.lf = lerp(a.lf, b.lf, t);
    p.rf = lerp(a.rf, b.rf, t);
    p.lh = lerp(a.lh, b.lh, t);
    p.rh = lerp(a.rh, b.rh, t);
    for (std::size_t i = 0; i < p.tail.size(); ++i) p.tail[i] = a.tail[i] + (b.tail[i] - a.tail[i]) * t;
    p.earL = lerp(a.earL, b.earL, t);
    p.earR = lerp(a.earR, b.earR, t);
    p.eyeOpen = lerp(a.eyeOpen, b.eyeOpen, t);
    p.pupil = lerp(a.pupil, b.pupil, t);
    p.gazeX = lerp(a.gazeX, b.gazeX, t);
    p.gazeY = lerp(a.gazeY, b.gazeY, t);
    p.mouth = lerp(a.mouth, b.mouth, t);
    p.furPuff = lerp(a.furPuff, b.furPuff, t);
    p.breath = lerp(a.breath, b.breath, t);
    p.rootPitch = lerp(a.rootPitch, b.rootPitch, t);
    p.rootLift = lerp(a.rootLift, b.rootLift, t);
    // Not interpolated: the result keeps a's floor contact even at t = 1.
    p.floorContact = a.floorContact;
    p.bodyRoll = lerp(a.bodyRoll, b.bodyRoll, t);
    p.rollAxis = lerp(a.rollAxis, b.rollAxis, t);
    p.rollRest = lerp(a.rollRest, b.rollRest, t);
    return p;
}
