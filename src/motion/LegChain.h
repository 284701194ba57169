#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "motion/CatPose.h"
#include "motion/RigFrame.h"

// The four legs of the rig: a fore leg hangs from a shoulder blade gliding on the chest, a
// hind leg from a hip fixed to the pelvis; each places its two long bones by analytic
// two-bone inverse kinematics and keeps its paw at the pose's absolute pitch.
namespace LegChain {

// Bone lengths, from the rest landmarks with their full (unsided) z.
struct Lengths {
    float lenHum;  // shoulder to elbow
    float lenRad;  // elbow to wrist
    float lenFem;  // hip to knee
    float lenTib;  // knee to hock
};
const Lengths& lengths();

// A rest landmark of the side -1 (left) or +1 (right): the paws of the rest pose stand
// 0.95 as wide as the landmarks' z.
glm::vec3 sided(const glm::vec3& landmark, float side);

// What distinguishes a fore-leg chain from a hind-leg chain.
struct ChainParams {
    float l1 = 0.0f;          // upper bone length
    float l2 = 0.0f;          // lower bone length
    float near = 0.0f;        // targets nearer than this are pushed away...
    glm::vec2 push{0.0f};     // ...along this (x, y) direction
    glm::vec3 sideAxis{0.0f};      // its cross product with the reach gives the bend direction
    glm::vec3 outwardTilt{0.0f};   // added to the bend; also says which way is outwards
    glm::vec3 fallbackPole{0.0f};  // added while the reach lies close to the side axis
    float floorLevel = 0.0f;       // lowest middle-joint height with full floor contact
    glm::vec3 upperRest{0.0f};     // rest vector of the upper bone
    glm::vec3 lowerRest{0.0f};     // rest vector of the lower bone
};

struct ChainResult {
    glm::quat upper{};         // rotation of the upper bone
    glm::vec3 middle{0.0f};    // the elbow or knee actually used
    glm::vec3 end{0.0f};       // the wrist or hock actually reached
    glm::quat lower{};         // rotation of the lower bone
    float firstDistance = 0.0f;  // upper joint to target before any near push
};

// Two-bone solve from upper joint `upper` towards `target`, the upper bone hanging from
// frame `base`; `floor` is the floor factor (0 lets the middle joint pass below the floor).
ChainResult twoBone(const ChainParams& params, const glm::vec3& upper, const glm::vec3& target,
                    const glm::quat& base, float floor);

// `dir` clamped to the cone of half-angle `limit` radians about `ref`, as a unit vector.
glm::vec3 withinReach(const glm::vec3& ref, const glm::vec3& dir, float limit);

// Fill a fore leg's scapula, humerus, radius and paw bones and append its foot.
void frontLeg(RigFrame& frame, const CatLeg& leg, float side, int scap, int hum, int rad, int paw);

// Fill a hind leg's femur, tibia, metatarsus and paw bones and append its foot.
void hindLeg(RigFrame& frame, const CatLeg& leg, float side, int fem, int tib, int met, int paw);

}  // namespace LegChain
