#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "model/Draw.h"
#include "model/SeededRNG.h"
#include "render/CatSculpt.h"

// Finds points on the sculpted surface for tests.
namespace SculptProbe {

inline float uniform(SeededRNG& rng, float lo, float hi) {
    return static_cast<float>(Draw::halfOpen(rng, lo, hi));
}

// Bisects between a point inside and a point outside the body until they are within 1e-6.
inline glm::vec3 bisect(glm::vec3 inside, glm::vec3 outside) {
    for (int i = 0; i < 40 && glm::length(outside - inside) > 1e-6f; ++i) {
        const glm::vec3 mid = 0.5f * (inside + outside);
        (CatSculpt::distance(mid) < 0.0f ? inside : outside) = mid;
    }
    return 0.5f * (inside + outside);
}

// The first surface crossing walking from `inside` along dir (unit), in steps of 0.01.
inline glm::vec3 surfaceFrom(glm::vec3 inside, glm::vec3 dir) {
    glm::vec3 p = inside;
    while (CatSculpt::distance(p + 0.01f * dir) < 0.0f) p += 0.01f * dir;
    return bisect(p, p + 0.01f * dir);
}

// Surface points spread over the body: rays in random directions from random interior points.
inline std::vector<glm::vec3> randomSurfacePoints(int count, std::uint64_t seed) {
    SeededRNG rng(seed);
    std::vector<glm::vec3> points;
    points.reserve(static_cast<std::size_t>(count));
    while (static_cast<int>(points.size()) < count) {
        const glm::vec3 start(uniform(rng, -1.1f, 0.75f), uniform(rng, 0.0f, 0.8f), uniform(rng, -0.15f, 0.15f));
        if (CatSculpt::distance(start) > -0.002f) continue;
        const glm::vec3 d(uniform(rng, -1.0f, 1.0f), uniform(rng, -1.0f, 1.0f), uniform(rng, -1.0f, 1.0f));
        const float len = glm::length(d);
        if (len < 0.1f || len > 1.0f) continue;
        points.push_back(surfaceFrom(start, d / len));
    }
    return points;
}

}  // namespace SculptProbe
