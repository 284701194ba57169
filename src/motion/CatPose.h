#pragma once

#include <array>

#include <glm/glm.hpp>

#include "motion/CatBind.h"
#include "motion/CatBones.h"

// Twelve bend pairs of the tail segments, root first. x turns a segment about the vertical
// (positive towards the cat's right, +z), y bends it in the vertical plane (positive raises
// it); each pair is relative to the segment before.
using CatTail = std::array<glm::vec2, TAIL_SEGMENTS>;

// Where one paw should be and how it is held.
struct CatLeg {
    glm::vec3 foot{0.0f};  // paw target in model space; y = 0 is the ground
    float pawPitch = 0.0f;  // about z, absolute (does not follow the body's pitch)
    float fold = 0.0f;      // hind legs: pitch of the metatarsus, absolute; fore legs ignore it
    float swing = -1.0f;    // -1 planted or standing, else how far through its swing (0..1)

    bool operator==(const CatLeg&) const = default;
};

// A complete pose as the clips make it and the animator blends it. The field order is part
// of the interface: the trace output and the blend follow it.
struct CatPose {
    glm::vec3 pelvis = CatBind::pelvis;
    float pelvisPitch = 0.0f;  // positive raises the front
    float pelvisRoll = 0.0f;
    float pelvisYaw = 0.0f;
    glm::vec3 chest = CatBind::chest;
    float chestPitch = 0.0f;
    float chestRoll = 0.0f;
    float chestYaw = 0.0f;
    glm::vec3 head = CatBind::headJoint;  // the head joint, not the head's centre
    float headPitch = 0.0f;
    float headYaw = 0.0f;
    float headRoll = 0.0f;
    // Paws stand square with their sideways spread narrowed by 0.95.
    CatLeg lf{{CatBind::frontContact.x, 0.0f, -0.95f * CatBind::frontContact.z}};
    CatLeg rf{{CatBind::frontContact.x, 0.0f, 0.95f * CatBind::frontContact.z}};
    CatLeg lh{{CatBind::hindContact.x, 0.0f, -0.95f * CatBind::hindContact.z}};
    CatLeg rh{{CatBind::hindContact.x, 0.0f, 0.95f * CatBind::hindContact.z}};
    CatTail tail = carriedTail(0.3f, 0.0f, 0.0f);
    float earL = 0.0f;  // positive pricks the ear forward, negative lays it back
    float earR = 0.0f;
    float eyeOpen = 1.0f;
    float pupil = 0.42f;
    float gazeX = 0.0f;
    float gazeY = 0.0f;
    float mouth = 0.0f;
    float furPuff = 1.0f;
    float breath = 0.0f;
    float rootPitch = 0.0f;  // whole body about the model origin
    float rootLift = 0.0f;
    float floorContact = 1.0f;  // how strongly feet and tail hold to the floor
    float bodyRoll = 0.0f;      // whole body about a line parallel to x ...
    float rollAxis = 0.0f;      // ... at this height before the roll ...
    float rollRest = 0.0f;      // ... and set at this height after it

    bool operator==(const CatPose&) const = default;

    // Shares of the root bend taken by tail segments 0 to 3; they sum to 1.
    static constexpr std::array<float, 4> tailRootShare{0.30f, 0.28f, 0.24f, 0.18f};

    // The tail shape every clip writes: the root swung by yaw and pitch over the first four
    // segments, curl spread evenly over the 11 outer segments, mid over segments 1 to 6 and
    // tip over the last five.
    static CatTail tailForm(float yaw, float pitch, float curl, float mid, float tip);

    // A tail carried at a height (0 low, 1 high), turned at its root by yaw and curled
    // sideways along its length by yawCurl.
    static CatTail carriedTail(float height, float yaw, float yawCurl);

    // Per segment, the pitch that carrying the tail one unit higher adds (carriedTail at
    // height 1 minus height 0).
    static const std::array<float, TAIL_SEGMENTS>& tailHeightDelta();

    // Blend from a (t = 0) to b (t = 1); t is not clamped, angles do not wrap. floorContact
    // stays a's and every swing becomes -1.
    static CatPose mix(const CatPose& a, const CatPose& b, float t);
};

// The body build of a life stage. The rig reads headScale and tailScale, the renderer
// headScale and girth. (1, 1, 1) is the neutral build.
struct CatBuild {
    float headScale = 1.0f;  // head and ears about CatBind::headJoint
    float tailScale = 1.0f;  // length of the tail segments
    float girth = 1.0f;      // body girth

    bool operator==(const CatBuild&) const = default;

    // The builds of the life stages; the cat's girth is the stage's times its DNA's
    // chubbiness.
    static constexpr CatBuild baby() { return {1.42f, 0.62f, 1.08f}; }
    static constexpr CatBuild child() { return {1.24f, 0.78f, 1.02f}; }
    static constexpr CatBuild teen() { return {1.09f, 0.92f, 0.97f}; }
    static constexpr CatBuild adult() { return {1.0f, 1.0f, 1.0f}; }
};
