#include "motion/TailChain.h"

#include <cstddef>

#include <glm/geometric.hpp>

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/Quat.h"

namespace TailChain {

glm::vec3 bindPoint(int segment) {
    return CatBind::tailBase + CatBind::tailDirection * (segmentLength * static_cast<float>(segment));
}

glm::quat floorStep(const glm::quat& rotation, const glm::vec3& segment, const glm::vec3& start, float low) {
    const glm::vec3 d = rotation * segment;
    if (!(low > start.y + d.y)) {
        return rotation;
    }
    const glm::vec3 raised(d.x, low - start.y, d.z);
    const float raisedLength = glm::length(raised);
    // A segment hanging plumb from exactly the lowest height has no direction to turn
    // towards; leave it rather than normalise a zero vector.
    if (raisedLength < 1e-8f) {
        return rotation;
    }
    const glm::vec3 target = raised * (glm::length(d) / raisedLength);
    return Quat::aim(d, target) * rotation;
}

void solve(RigFrame& frame, float tailScale) {
    using Quat::Ry;
    using Quat::Rz;
    const CatPose& pose = frame.pose;
    const float f = frame.floor;

    glm::vec3 start = pose.pelvis + frame.qP * (CatBind::tailBase - CatBind::pelvis);
    // In the tail frame the rest tail points along -x.
    const glm::quat tailFrame = frame.qP * Rz(0.5f);
    const glm::vec3 segment = CatBind::tailDirection * (segmentLength * tailScale);
    const float low = 0.035f * f - 0.6f * (1.0f - f);

    float yaw = 0.0f;
    float pitch = 0.0f;
    for (int i = 0; i < TAIL_SEGMENTS; ++i) {
        yaw += pose.tail[static_cast<std::size_t>(i)].x;
        pitch += pose.tail[static_cast<std::size_t>(i)].y;
        // Each segment's rotation is built afresh from the running angles; a floor correction
        // moves where the next segment starts, never how it is turned.
        glm::quat rotation = tailFrame * Rz(-pitch) * Ry(yaw) * Rz(-0.5f);
        if (f > 0.0f) {
            rotation = floorStep(rotation, segment, start, low);
        }
        frame.setBone(BONE_TAIL + i, start, rotation, bindPoint(i));
        start = start + rotation * segment;
    }
    frame.skeleton.tailTip = frame.toModel(start);
}

}  // namespace TailChain
