#include "motion/CatRig.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/DualQuat.h"
#include "motion/LegChain.h"
#include "motion/MotionMath.h"
#include "motion/Quat.h"
#include "motion/RigFrame.h"
#include "motion/TailChain.h"

namespace CatRig {

using Quat::aim;
using Quat::quatFromMatrix;
using Quat::Rx;
using Quat::Ry;
using Quat::Rz;

namespace {

// Cubic Bezier of four control points and its derivative.
struct Bezier {
    glm::vec3 p0, p1, p2, p3;

    glm::vec3 point(float t) const {
        const float r = 1.0f - t;
        return r * r * r * p0 + 3.0f * r * r * t * p1 + 3.0f * r * t * t * p2 + t * t * t * p3;
    }

    glm::vec3 tangent(float t) const {
        const float r = 1.0f - t;
        return 3.0f * r * r * (p1 - p0) + 6.0f * r * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
    }
};

// A curve tangent normalised, or `fallback` when it is too short to have a direction.
glm::vec3 directionOr(const glm::vec3& tangent, const glm::vec3& fallback) {
    const float length = glm::length(tangent);
    return length <= 0.0001f ? fallback : tangent / length;
}

glm::mat4 translation(const glm::vec3& v) { return glm::translate(glm::mat4(1.0f), v); }

// Pitch about z, then roll about x, then yaw about the vertical with its sign reversed so a
// positive yaw turns the front towards +z.
glm::quat bodyRotation(float pitch, float roll, float yaw) { return Ry(-yaw) * Rz(pitch) * Rx(roll); }

struct SpineBone {
    int bone;
    float t;
    const glm::vec3& bind;
};

void solveSpine(RigFrame& frame) {
    const CatPose& pose = frame.pose;
    const float handle = 0.36f * CatBind::spineLength;
    const Bezier posed{pose.pelvis, pose.pelvis + handle * (frame.qP * glm::vec3(1.0f, 0.0f, 0.0f)),
                       pose.chest - handle * (frame.qC * glm::vec3(1.0f, 0.0f, 0.0f)), pose.chest};
    const Bezier rest{CatBind::pelvis, CatBind::pelvis + glm::vec3(handle, 0.0f, 0.0f),
                      CatBind::chest - glm::vec3(handle, 0.0f, 0.0f), CatBind::chest};
    const SpineBone bones[] = {
        {BONE_PELVIS, 0.0f, CatBind::pelvis},      {BONE_LUMBAR_A, 0.19f, CatBind::lumbarA},
        {BONE_LUMBAR_B, 0.39f, CatBind::lumbarB},  {BONE_THORAX_A, 0.59f, CatBind::thoraxA},
        {BONE_THORAX_B, 0.79f, CatBind::thoraxB},  {BONE_CHEST, 1.0f, CatBind::chest},
    };
    for (const SpineBone& b : bones) {
        const glm::vec3 tangent = directionOr(posed.tangent(b.t), glm::vec3(1.0f, 0.0f, 0.0f));
        const float roll = pose.pelvisRoll + (pose.chestRoll - pose.pelvisRoll) * b.t;
        // The roll turns about the bone's own rest x axis, after the bend.
        const glm::quat rotation = aim(rest.tangent(b.t), tangent) * Rx(roll);
        frame.setBone(b.bone, posed.point(b.t), rotation, b.bind);
    }
}

// The neck curve from the base riding on the chest up to the head joint.
Bezier neckCurve(const RigFrame& frame) {
    const CatPose& pose = frame.pose;
    const float handle = 0.34f * glm::length(CatBind::headJoint - CatBind::neckBase);
    const glm::vec3 base = pose.chest + frame.qC * (CatBind::neckBase - CatBind::chest);
    const glm::vec3 leave = frame.qC * glm::normalize(CatBind::neckMid - CatBind::neckBase);
    const glm::vec3 arrive = frame.qH * glm::normalize(CatBind::headJoint - CatBind::neckMid);
    return Bezier{base, base + handle * leave, pose.head - handle * arrive, pose.head};
}

void solveNeck(RigFrame& frame, const Bezier& neck) {
    const glm::vec3 restDirection = glm::normalize(CatBind::headJoint - CatBind::neckBase);
    const SpineBone bones[] = {{BONE_NECK_A, 0.0f, CatBind::neckBase}, {BONE_NECK_B, 0.52f, CatBind::neckMid}};
    for (const SpineBone& b : bones) {
        const glm::vec3 tangent = directionOr(neck.tangent(b.t), restDirection);
        frame.setBone(b.bone, neck.point(b.t), aim(restDirection, tangent), b.bind);
    }
}

void solveHeadLandmarks(RigFrame& frame, const Bezier& neck, float headScale) {
    const CatPose& pose = frame.pose;
    CatSkeleton& skeleton = frame.skeleton;
    const auto headPoint = [&](const glm::vec3& rest) {
        return frame.toModel(pose.head + frame.qH * ((rest - CatBind::headJoint) * headScale));
    };
    skeleton.headCenter = headPoint(CatBind::headCenter);
    skeleton.headTop = headPoint(CatBind::head(glm::vec3(0.6f, 0.888f, 0.0f)));
    skeleton.eyeLeft = headPoint(CatBind::head(glm::vec3(0.674f, 0.798f, -0.047f)));
    skeleton.eyeRight = headPoint(CatBind::head(glm::vec3(0.674f, 0.798f, 0.047f)));
    skeleton.mouth = headPoint(CatBind::head(glm::vec3(0.745f, 0.71f, 0.0f)));
    skeleton.neck = frame.toModel(neck.point(0.35f));
    skeleton.pelvis = frame.toModel(pose.pelvis);
    skeleton.chest = frame.toModel(pose.chest);
    skeleton.headUp = frame.rootRotation * (frame.qH * glm::vec3(0.0f, 1.0f, 0.0f));
    skeleton.headRight = frame.rootRotation * (frame.qH * glm::vec3(0.0f, 0.0f, 1.0f));
    skeleton.headForward = frame.rootRotation * (frame.qH * glm::vec3(1.0f, 0.0f, 0.0f));
}

void solveEar(RigFrame& frame, int bone, float side, float value, float headScale) {
    const glm::vec3 root = earRoot(side, headScale);
    const glm::vec3 position = frame.pose.head + frame.qH * (root - CatBind::headJoint);
    const float pricked = std::max(value, 0.0f);
    const float laidBack = std::max(-value, 0.0f);
    const glm::quat rotation = frame.qH * Ry(side * (1.05f * laidBack - 0.28f * pricked)) *
                               Rx(0.85f * laidBack * side) * Rz(0.65f * laidBack + 0.12f * pricked);
    frame.setBone(bone, position, rotation, root);
}

}  // namespace

float floorFactor(float floorContact, float bodyRoll) {
    const float c = MotionMath::clamp01((std::abs(bodyRoll) - 0.1f) / 0.3f);
    return floorContact * (1.0f - MotionMath::smooth(c));
}

glm::mat4 rootTransform(const CatPose& pose, float yaw, float lean) {
    glm::mat4 root = glm::mat4_cast(Ry(-yaw));
    // Each factor is left out entirely when its angles are exactly 0, translations included,
    // so an unrolled pose is not moved by its roll heights.
    if (lean != 0.0f || pose.bodyRoll != 0.0f) {
        // Roll about the line parallel to x at height rollAxis, then set that line at rollRest.
        root = root * glm::mat4_cast(Rz(lean)) * translation(glm::vec3(0.0f, pose.rollRest, 0.0f)) *
               glm::mat4_cast(Rx(pose.bodyRoll)) * translation(glm::vec3(0.0f, -pose.rollAxis, 0.0f));
    }
    if (pose.rootPitch != 0.0f || pose.rootLift != 0.0f) {
        // Pitch about the model origin on the ground, then lift.
        root = root * translation(glm::vec3(0.0f, pose.rootLift, 0.0f)) * glm::mat4_cast(Rz(pose.rootPitch));
    }
    return root;
}

glm::vec3 earRoot(float side, float headScale) {
    const glm::vec3 rest = CatBind::head(glm::vec3(0.58f, 0.852f, 0.062f * side));
    return CatBind::headJoint + (rest - CatBind::headJoint) * headScale;
}

glm::vec3 bonePoint(const CatSkeleton& skeleton, int bone, const glm::vec3& restPoint) {
    const std::size_t b = static_cast<std::size_t>(bone);
    return DualQuat::apply(skeleton.dual[2 * b], skeleton.dual[2 * b + 1], restPoint);
}

CatSkeleton solve(const CatPose& pose, float yaw, float lean, const CatBuild& build) {
    CatSkeleton skeleton;
    RigFrame frame{pose, skeleton};
    frame.floor = floorFactor(pose.floorContact, pose.bodyRoll);
    frame.root = rootTransform(pose, yaw, lean);
    frame.rootRotation = quatFromMatrix(frame.root);
    frame.qP = bodyRotation(pose.pelvisPitch, pose.pelvisRoll, pose.pelvisYaw);
    frame.qC = bodyRotation(pose.chestPitch, pose.chestRoll, pose.chestYaw);

    solveSpine(frame);

    frame.qH = bodyRotation(pose.headPitch, pose.headRoll, pose.headYaw);
    const Bezier neck = neckCurve(frame);
    solveNeck(frame, neck);
    // The head's size is not in its bone: the renderer scales the head's rest vertices about
    // the head joint before skinning, and the landmarks and ear roots are scaled the same way.
    frame.setBone(BONE_HEAD, pose.head, frame.qH, CatBind::headJoint);
    solveHeadLandmarks(frame, neck, build.headScale);
    solveEar(frame, BONE_EAR_L, -1.0f, pose.earL, build.headScale);
    solveEar(frame, BONE_EAR_R, 1.0f, pose.earR, build.headScale);

    LegChain::frontLeg(frame, pose.lf, -1.0f, BONE_SCAP_L, BONE_HUM_L, BONE_RAD_L, BONE_FORE_PAW_L);
    LegChain::frontLeg(frame, pose.rf, 1.0f, BONE_SCAP_R, BONE_HUM_R, BONE_RAD_R, BONE_FORE_PAW_R);
    LegChain::hindLeg(frame, pose.lh, -1.0f, BONE_FEM_L, BONE_TIB_L, BONE_MET_L, BONE_HIND_PAW_L);
    LegChain::hindLeg(frame, pose.rh, 1.0f, BONE_FEM_R, BONE_TIB_R, BONE_MET_R, BONE_HIND_PAW_R);

    TailChain::solve(frame, build.tailScale);
    return skeleton;
}

}  // namespace CatRig
