/*
 * Turns each bone's pose-space joint and rotation, carried through root, into a dual-quaternion
 * pair, and appends paw points to four fixed slots.
 */
#include "motion/RigFrame.h"

#include <glm/gtc/matrix_transform.hpp>

#include "motion/DualQuat.h"

void RigFrame::setBone(int bone, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& bind) {
    const glm::mat4 posed = root * glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    const DualQuat::Pair pair = DualQuat::encode(posed, bind);
    skeleton.dual[static_cast<std::size_t>(2 * bone)] = pair.real;
    skeleton.dual[static_cast<std::size_t>(2 * bone + 1)] = pair.dual;
}

void RigFrame::addFoot(const glm::vec3& modelPoint) {
    // A fifth or later foot is dropped.
    if (skeleton.feetCount < skeleton.feet.size()) {
        skeleton.feet[skeleton.feetCount++] = modelPoint;
    }
}
