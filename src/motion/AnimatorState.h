#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "model/SeededRNG.h"
#include "motion/CatBind.h"
#include "motion/CatClip.h"
#include "motion/CatPose.h"
#include "motion/Spring3.h"

// The whole state of one cat's animator as a plain record, so that each layer of the update
// is a small function of (state, pose) that a test can drive on its own. CatAnimator wraps
// it; nothing outside motion/ and its tests should need this header.

// A foot held on the ground in the ground frame (the body frame turned by the body yaw),
// stepping on its own when it falls behind its goal.
struct PlantedFoot {
    glm::vec3 pos{0.0f};
    glm::vec3 stepFrom{0.0f};
    glm::vec3 stepGoal{0.0f};
    float stepT = -1.0f;     // -1 standing, else 0..1 through a step
    float stepTime = 0.2f;   // seconds the step takes

    bool operator==(const PlantedFoot&) const = default;
};

// A foot of the walk cycle, in the body frame.
struct CycleFoot {
    bool down = true;        // stands on the ground at (x, 0, z)
    float x = 0.0f;
    float z = 0.0f;
    float liftX = 0.0f;      // where its swing or quick step began
    float liftY = 0.0f;
    float liftZ = 0.0f;
    float swingFrom = 0.0f;  // the clip's swing fraction when it lifted
    float clock = 0.0f;      // seconds since it lifted
    float hurried = -1.0f;   // -1, or 0..1 through a quick catch-up step

    bool operator==(const CycleFoot&) const = default;
};

enum class FootMode { cycle, planted, free };

struct AnimatorState {
    // Seeds the generator and makes the random starting values in their fixed order.
    explicit AnimatorState(std::uint64_t seed);

    SeededRNG rng;

    // Output and clip.
    CatPose pose;
    float yaw = 0.42f;
    CatClip clip = CatClip::stand;
    float yawVelocity = 0.0f;

    // Body turn: shoulders and hips.
    float yawFront = 0.42f;
    float yawHind = 0.42f;
    float rateFront = 0.0f;
    float rateHind = 0.0f;
    float lastFacing = 1.0f;
    float turnElapsed = 100.0f;
    float turnDuration = 0.9f;
    float turnLag = 0.27f;
    float turnFromFront = 0.0f;
    float turnFromHind = 0.0f;
    bool quickTurn = false;
    float riseLeft = 0.0f;

    // Feet, order lf, rf, lh, rh.
    std::array<PlantedFoot, 4> feet{};
    bool feetActive = false;
    float feetTimer = 0.0f;
    float feetRelease = 0.0f;
    std::array<CatLeg, 4> releaseLegs{CatLeg{glm::vec3(0.0f)}, CatLeg{glm::vec3(0.0f)}, CatLeg{glm::vec3(0.0f)},
                                      CatLeg{glm::vec3(0.0f)}};
    FootMode footMode = FootMode::planted;
    std::array<CycleFoot, 4> cycleFeet{};
    std::array<Spring3, 4> freeFeet{};
    std::array<glm::vec3, 4> lastFeet{};
    std::array<glm::vec3, 4> lastFeetVelocity{};

    // Cross-fade and clocks.
    bool clipChanged = false;
    CatPose from;
    float blend = 1.0f;
    float blendTime = 0.3f;
    float blendElapsed = 0.0f;
    float phase = 0.0f;
    float clipTime = 0.0f;
    // The running clock only grows, so it is a double; the clips see it wrapped (clipClock).
    double time = 0.0;
    float idleTime = 0.0f;
    float landTime = 10.0f;
    float landStrength = 0.0f;
    float mouthTalk = 0.0f;
    float leadBias = 0.0f;
    float lastSignedSpeed = 0.0f;
    float fidgetTimer = 0.0f;
    int fidgetLeg = 0;
    float fidgetTime = 10.0f;
    float fidgetDir = 0.0f;
    float variation = 0.0f;
    float variationTarget = 0.0f;
    int lastStrideIndex = 0;
    float gaitSpeed = 0.5f;
    float floorContact = 1.0f;

    // Springy body: positions, and rotations as (pitch, roll, yaw).
    Spring3 pelvisP{CatBind::pelvis, glm::vec3(0.0f)};
    Spring3 chestP{CatBind::chest, glm::vec3(0.0f)};
    Spring3 headP{CatBind::headJoint, glm::vec3(0.0f)};
    Spring3 pelvisR{};
    Spring3 chestR{};
    Spring3 headR{};
    bool springsReady = false;

    // Tail.
    CatTail tailAngles = CatPose().tail;
    std::array<glm::vec2, TAIL_SEGMENTS> tailRates{};
    float tailFlick = 0.0f;
    float flickTimer = 0.0f;
    float tailMood = 0.0f;

    // Face and ears.
    float blink = 0.0f;
    float blinkTimer = 0.0f;
    float slowBlink = 0.0f;
    float slowBlinkTimer = 0.0f;
    Spring3 earL{};
    Spring3 earR{};
    float earBiasL = 0.0f;
    float earBiasR = 0.0f;
    float earTimer = 0.0f;

    // Look.
    float lookYaw = 0.0f;
    float lookPitch = 0.0f;
    glm::vec3 wander{0.4f, 0.05f, 1.0f};
    float wanderTimer = 0.0f;
    float gazeX = 0.0f;
    float gazeY = 0.0f;
    float eyeOpen = 1.0f;
    float pupil = 0.42f;
    float puff = 1.0f;
    float pettedEase = 0.0f;

    bool turnRunning() const { return turnElapsed < turnDuration + turnLag; }

    // Draws: a closed range of 64-bit floats cast to float, a closed integer range, a bit.
    float random(double a, double b);
    int randomInt(int lo, int hi);
    bool randomBit();
};

// One update's step sizes: dt once, and the springs' n substeps of h. t is the clock as the
// clips and the idle layers see it.
struct AnimatorTick {
    float dt = 0.0f;
    int steps = 1;
    float h = 0.0f;
    float t = 0.0f;

    static AnimatorTick make(float dt, double time);
};

// The running clock as a float for the clips: wrapped every 4096 s, below which a float
// still resolves half a millisecond. The idle motion jumps once a wrap, and the springs
// smooth the jump.
float clipClock(double time);
