#pragma once

#include <glm/vec3.hpp>

// A damped spring in three components: position x and velocity v.
struct Spring3 {
    glm::vec3 x{0.0f};
    glm::vec3 v{0.0f};

    // One backward-Euler step of length h towards target, with angular frequency omega and
    // damping ratio zeta. Stable for any h >= 0.
    void step(glm::vec3 target, float omega, float zeta, float h) {
        const float k = omega * omega * h;
        const float d = 1.0f + 2.0f * zeta * omega * h + omega * omega * h * h;
        v = (v + k * (target - x)) / d;
        x = x + v * h;
    }

    bool operator==(const Spring3&) const = default;
};
