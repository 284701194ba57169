#include "motion/CatBind.h"

namespace CatBind {

glm::vec3 spine(float s) {
    // The handle length is recomputed rather than read from spineLength so that spine() is
    // safe to call from any static initialiser.
    const float m = 0.36f * glm::length(chest - pelvis);
    const glm::vec3 p0 = pelvis;
    const glm::vec3 p1 = pelvis + glm::vec3(m, 0.0f, 0.0f);
    const glm::vec3 p2 = chest - glm::vec3(m, 0.0f, 0.0f);
    const glm::vec3 p3 = chest;
    const float r = 1.0f - s;
    return r * r * r * p0 + 3.0f * r * r * s * p1 + 3.0f * r * s * s * p2 + s * s * s * p3;
}

glm::vec3 head(glm::vec3 p) { return (p - headDesignCenter) * headDesignScale + headCenter; }

}  // namespace CatBind
