/*
 * Holds the animator's per-clip tables and decisions. These are the angle each clip is viewed
 * from, the cross-fade length between two clips, the time a resting clip needs to rise, the
 * priority chain that picks a clip, and the dispatch that builds a clip's pose. chooseClip reads
 * the state's turn, rise, land and idle timers, and clipPose reads its stride phase, gait speed
 * and clip time.
 */
#include "motion/AnimatorClips.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "motion/CatClips.h"
#include "motion/MotionMath.h"

namespace AnimatorClips {

namespace {

using C = CatClip;

// View angles in clip order.
constexpr std::array<float, kCatClipCount> kViewAngle{
    0.36f,  // stand
    0.66f,  // sit
    0.5f,   // loaf
    0.3f,   // sleep
    0.2f,   // gait
    0.1f,   // gallop
    0.14f,  // stalk
    0.13f,  // crouch
    0.13f,  // air
    0.3f,   // fall
    0.13f,  // land
    0.5f,   // dangle
    0.0f,   // climb
    0.13f,  // flying
    0.26f,  // eat
    0.66f,  // groom
    0.16f,  // stretch
    0.66f,  // yawn
    0.32f,  // knead
    0.88f,  // groove
    1.22f,  // rear
    0.26f,  // dig
    0.26f,  // squat
    0.26f,  // sniff
    0.05f,  // hiss
    0.66f,  // bat
    1.02f,  // attentive
    0.46f,  // dizzy
    0.66f,  // sulk
    0.13f,  // wiggle
    0.14f,  // arch
    0.14f,  // sprawl
    0.14f,  // roll
    0.66f,  // scratch
    0.42f,  // shake
};

}  // namespace

// Indexes by raw value, so kViewAngle must hold one entry per clip in enum order.
float viewAngle(CatClip clip) { return kViewAngle[static_cast<std::size_t>(clip)]; }

float targetYaw(CatClip clip, float facing) {
    const float a = viewAngle(clip);
    // Facing 0 counts as right. A left-facing cat mirrors the angle: sit stands at 0.66 facing
    // right or π − 0.66 ≈ 2.48 facing left.
    return facing >= 0.0f ? a : kPi - a;
}

// Mostly set by the target clip. Stand, gait, stalk, air, flying and fall also look at the source:
// rising from sleep to stand takes 0.82 s, against 0.4 s from a gallop.
float blendDuration(CatClip to, CatClip from) {
    switch (to) {
    case C::stand:
        if (isOneOf(from, {C::sit, C::groom, C::yawn, C::groove, C::attentive, C::sulk, C::scratch})) return 0.5f;
        if (isOneOf(from, {C::loaf, C::knead})) return 0.62f;
        if (isOneOf(from, {C::sleep, C::sprawl, C::roll})) return 0.82f;
        if (from == C::gait) return 0.42f;
        return 0.4f;
    case C::sit: return 0.8f;
    case C::loaf: return 1.0f;
    case C::sleep: return 1.3f;
    case C::gait:
    case C::stalk:
        if (isOneOf(from, {C::sit, C::loaf, C::sleep})) return 0.55f;
        if (from == C::gallop) return 0.3f;
        return 0.28f;
    case C::gallop: return 0.3f;
    case C::crouch: return 0.28f;
    case C::air:
    case C::flying: return from == C::climb ? 0.45f : 0.16f;
    case C::fall: return from == C::dangle ? 0.5f : 0.2f;
    case C::land: return 0.08f;
    case C::climb:
    case C::shake: return 0.2f;
    case C::hiss: return 0.18f;
    case C::wiggle: return 0.34f;
    case C::rear: return 0.45f;
    case C::groom: return 0.55f;
    case C::stretch:
    case C::yawn:
    case C::arch:
    case C::scratch: return 0.5f;
    case C::attentive:
    case C::sulk:
    case C::roll: return 0.8f;
    case C::sprawl: return 0.95f;
    case C::dangle:
    case C::eat:
    case C::knead:
    case C::groove:
    case C::dig:
    case C::squat:
    case C::sniff:
    case C::bat:
    case C::dizzy: return 0.4f;
    }
    // Reached only for a value outside the enum.
    return 0.4f;
}

float riseTime(CatClip clip) {
    if (isOneOf(clip, {C::sit, C::groom, C::yawn, C::groove, C::attentive, C::sulk, C::scratch})) return 0.5f;
    if (isOneOf(clip, {C::sleep, C::sprawl, C::roll})) return 0.85f;
    if (isOneOf(clip, {C::loaf, C::knead})) return 0.65f;
    // Any clip not in these groups rises at once.
    return 0.0f;
}

// Stretch and arch count as slow risers even though their riseTime is 0.
bool risesSlowly(CatClip clip) { return riseTime(clip) > 0.0f || clip == C::stretch || clip == C::arch; }

// Tests run in priority order and the first match wins.
CatClip chooseClip(const AnimatorState& s, const CatInputs& in) {
    const bool grounded = in.motion == Motion::grounded;
    // Being held beats everything, including a requested clip.
    if (in.motion == Motion::held) return C::dangle;
    // A grounded cat mid-turn or still rising stays standing unless it is crouching, even over a
    // requested clip.
    if (grounded && (s.turnRunning() || s.riseLeft > 0.0f) && !in.crouch) return C::stand;
    if (in.requestedClip) {
        // A stalk requested while nearly still, below speed 0.03, plays as wiggle.
        if (*in.requestedClip == C::stalk && in.speed < 0.03f) return C::wiggle;
        return *in.requestedClip;
    }
    if (in.motion == Motion::clinging) return C::sit;
    if (in.motion == Motion::airborne) return in.leaping ? C::air : C::fall;
    if (in.crouch || in.halfCrouch) return C::crouch;
    // The landing clip lasts 0.34 s plus 0.26 s per unit of landStrength. For example, strength 1
    // holds land until landTime reaches 0.6.
    if (s.landTime < 0.26f * s.landStrength + 0.34f) return C::land;
    // Speed bands: above 1.85 the cat gallops, above 0.05 it walks, otherwise it stands while
    // moving.
    if (in.speed > 1.85f) return C::gallop;
    if (in.speed > 0.05f) return C::gait;
    if (in.moving) return C::stand;
    // After 9 s idle, a meh or loaf-preferring cat loafs. Sad moods sulk after 1 s idle. Other
    // cats sit after 2.2 s plus 2·variation s.
    if (s.idleTime > 9.0f && (in.mood == Mood::meh || in.prefersLoaf)) return C::loaf;
    if (in.mood == Mood::sad || in.mood == Mood::miserable) return s.idleTime > 1.0f ? C::sulk : C::stand;
    return s.idleTime > 2.2f + 2.0f * s.variation ? C::sit : C::stand;
}

// Each case builds its pose fresh. Yawn, attentive and sulk start from sit and override head,
// ears, eyes or mouth.
CatPose clipPose(CatClip clip, const CatInputs& in, const AnimatorState& s, float t) {
    switch (clip) {
    case C::stand: return CatClips::stand(t);
    case C::sit: return CatClips::sit(t);
    case C::loaf: return CatClips::loaf(t);
    case C::sleep: return CatClips::sleep(t);
    // Walk and stalk floor the gait speed at 0.35 and 0.25 so a nearly still cat still strides.
    // The last argument is 1 for stalk.
    case C::gait: return CatClips::gait(s.phase, std::max(0.35f, s.gaitSpeed), t, 0.0f);
    case C::gallop: return CatClips::gallop(s.phase, s.gaitSpeed, t);
    case C::stalk: return CatClips::gait(s.phase, std::max(0.25f, s.gaitSpeed), t, 1.0f);
    case C::crouch: return CatClips::crouch(in.halfCrouch ? 0.4f : 1.0f, t);
    // Vertical speed over 3.4, held to ±1, drives the air pose; for example, velY 1.7 gives 0.5.
    case C::air: return CatClips::air(MotionMath::clamp(in.velY / 3.4f, -1.0f, 1.0f), t);
    case C::fall: return CatClips::fall(t);
    case C::land:
        // Landing progress runs from 0 to 1 over the same duration that chooseClip holds land for.
        return CatClips::land(std::min(s.landTime / (0.26f * s.landStrength + 0.34f), 1.0f), s.landStrength, t);
    case C::dangle: return CatClips::dangle(t, in.sway);
    case C::climb: return CatClips::climb(s.phase, t);
    case C::flying: return CatClips::flying(t);
    case C::eat: return CatClips::eat(t);
    case C::groom: return CatClips::groom(t);
    case C::stretch: return CatClips::stretch(t, s.clipTime);
    case C::yawn: {
        CatPose p = CatClips::sit(t);
        p.head += glm::vec3(-0.02f, 0.02f, 0.0f);
        p.headPitch = 0.34f;
        p.earL = -0.35f;
        p.earR = -0.35f;
        p.eyeOpen = 0.08f;
        p.mouth = 1.0f;
        return p;
    }
    case C::knead: return CatClips::knead(t);
    case C::groove: return CatClips::groove(t);
    case C::rear: return CatClips::rear(t, in.tap);
    case C::dig: return CatClips::dig(t);
    case C::squat: return CatClips::squat(t);
    case C::sniff: return CatClips::sniff(t);
    case C::hiss: return CatClips::hiss(t);
    case C::bat: return CatClips::bat(t);
    case C::attentive: {
        CatPose p = CatClips::sit(t);
        p.head += glm::vec3(0.01f, 0.02f, 0.0f);
        p.earL = 0.3f;
        p.earR = 0.3f;
        p.pupil = 0.55f;
        return p;
    }
    case C::dizzy: return CatClips::dizzy(t);
    case C::sulk: {
        CatPose p = CatClips::sit(t);
        p.chest.y -= 0.03f;
        p.head = glm::vec3(0.17f, 0.53f, 0.0f);
        p.headPitch = -0.34f;
        p.earL = -0.5f;
        p.earR = -0.5f;
        p.eyeOpen = 0.62f;
        return p;
    }
    case C::wiggle: return CatClips::wiggle(t);
    case C::arch: return CatClips::arch(t, s.clipTime);
    case C::sprawl: return CatClips::sprawl(t);
    case C::roll: return CatClips::roll(t, s.clipTime);
    // Scratch gets the facing sign as ±1, with facing 0 counting as right.
    case C::scratch: return CatClips::scratch(t, s.clipTime, in.facing >= 0.0f ? 1.0f : -1.0f);
    case C::shake: return CatClips::shake(t, s.clipTime);
    }
    // Fallback for a value outside the enum.
    return CatClips::stand(t);
}

}  // namespace AnimatorClips
